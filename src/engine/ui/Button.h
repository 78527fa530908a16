#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Image.h"

namespace Engine {

class Text;

// The pictures of a button's states; a missing one falls back to the normal picture.
struct ButtonSprites {
    const Sprite* normal = nullptr;
    const Sprite* pressed = nullptr;
    const Sprite* disabled = nullptr;
};

// A pressable picture: it is its own background and catches the pointer over its rect. A press and a release
// over it make a click, which raises onClick when the button is interactable; handlers run in the order they
// were added and are removed by their connection. While pressed it shows its pressed picture and its children
// (the label) sit one art pixel lower. A non-interactable button still covers what lies below it.
class Button : public Image,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IFocusForwarder {
public:
    explicit Button(std::string name = "Button", const Sprite* sprite = nullptr);
    Button(const Button& other);
    ~Button() override;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    bool IsPressed() const { return pressed; }

    void SetSprites(ButtonSprites value);
    const ButtonSprites& Sprites() const { return sprites; }
    Image& Background() { return *this; }
    // The text child named "Label", if any; SetLabel makes one, centred over the button, when there is none.
    Text* Label() const;
    Text& SetLabel(std::string text);

    // A click as the player's: raises onClick when interactable.
    void Click();

    Event<> onClick;
    // Where a press of this button puts the keyboard focus; none: nowhere.
    Weak<Node> focusOnPress;

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;
    Node* FocusTarget() const override { return focusOnPress.Get(); }

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Button>(*this); }
    void OnDisable() override;

private:
    void SetPressed(bool value);
    void RefreshSprite();

    ButtonSprites sprites;
    std::vector<Weak<Node>> sunk; // the children moved down while pressed
    bool interactable = true;
    bool pressed = false;
};

} // namespace Engine
