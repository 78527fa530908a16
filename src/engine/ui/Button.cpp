/*
 * Turns pointer events into a pressed state and a click, and shows that state by swapping sprites
 * and lowering the children. The state changes go through SetPressed, which moves the children and
 * records them in sunk so that release raises the same ones. RefreshSprite then picks the sprite
 * from the interactable and pressed flags.
 */
#include "engine/ui/Button.h"

#include "engine/render/Text.h"

namespace Engine {
namespace {
// Art pixels the face sinks while pressed.
constexpr float PRESS_DEPTH = 1;
} // namespace

Button::Button(std::string name, const Sprite* sprite) : Image(std::move(name), sprite) {
    sprites.normal = sprite;
    SetType(ImageType::Sliced);
}

// A clone starts unpressed, with no handlers: listeners belong to the original's subscribers.
Button::Button(const Button& other)
    : Image(other), IPointerDownHandler(other), IPointerUpHandler(other), IPointerClickHandler(other),
      sprites(other.sprites), interactable(other.interactable) {
    // The copied image may be showing the original's pressed sprite, while this button is not
    // pressed.
    RefreshSprite();
}

Button::~Button() = default;

void Button::SetInteractable(bool value) {
    if (interactable == value) {
        return;
    }
    interactable = value;
    if (!interactable) {
        SetPressed(false);
    }
    // Still needed after SetPressed, which returns early without a refresh when the button was not
    // pressed.
    RefreshSprite();
}

void Button::SetSprites(ButtonSprites value) {
    sprites = value;
    RefreshSprite();
}

void Button::RefreshSprite() {
    const Sprite* chosen = sprites.normal;
    if (!interactable && sprites.disabled != nullptr) {
        chosen = sprites.disabled;
    } else if (pressed && sprites.pressed != nullptr) {
        chosen = sprites.pressed;
    }
    // With no sprite to choose, the image keeps the one it has.
    if (chosen != nullptr) {
        SetSprite(chosen);
    }
}

Text* Button::Label() const {
    // Null when there is no such child or when it is not a Text; SetLabel then adds a new one.
    return dynamic_cast<Text*>(FindChild("Label"));
}

Text& Button::SetLabel(std::string text) {
    Text* label = Label();
    if (label == nullptr) {
        label = &AddChild<Text>("Label");
        // Inside the frame: the outline and highlight above, the shade and lip below.
        label->Rect().Stretch(2, 3, 2, 2);
        label->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
        label->SetRaycastTarget(false);
        // A label made during a press is lowered and recorded like its siblings, or the release
        // would leave it out of line with them.
        if (pressed) {
            label->Rect().anchoredPosition.y -= PRESS_DEPTH;
            sunk.emplace_back(label);
        }
    }
    label->SetText(std::move(text));
    return *label;
}

void Button::Click() {
    if (interactable && ActiveInHierarchy()) {
        onClick.Raise();
    }
}

void Button::SetPressed(bool value) {
    // Repeated calls must not move the children twice: a child at y 10 goes to 9 on press and back
    // to 10 on release.
    if (pressed == value) {
        return;
    }
    pressed = value;
    if (pressed) {
        sunk.clear();
        for (std::size_t i = 0; i < ChildCount(); ++i) {
            Node& child = Child(i);
            child.Rect().anchoredPosition.y -= PRESS_DEPTH;
            sunk.emplace_back(child);
        }
    } else {
        for (const Weak<Node>& handle : sunk) {
            // Children destroyed or moved to another parent during the press are passed over.
            if (Node* child = handle.Get(); child != nullptr && child->Parent() == this) {
                child->Rect().anchoredPosition.y += PRESS_DEPTH;
            }
        }
        sunk.clear();
    }
    RefreshSprite();
}

void Button::OnPointerDown(PointerEvent&) {
    if (interactable) {
        SetPressed(true);
    }
}

void Button::OnPointerUp(PointerEvent&) {
    // Not tied to interactable, so a release can always undo a press.
    SetPressed(false);
}

void Button::OnPointerClick(PointerEvent&) {
    Click();
}

void Button::OnDisable() {
    // A button disabled in mid-press is released here, without waiting for a pointer-up event.
    SetPressed(false);
}

} // namespace Engine
