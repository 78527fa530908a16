#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Image.h"

namespace Engine {

class Text;

// A one-line text box. Pressing it gives it the keyboard focus; typed text is added at the end and Backspace
// takes the last character off; Enter submits and lets the focus go. A length limit (in characters, 0 for
// none) cuts typed and set text alike. The text child ("Text") shows the value, the placeholder child
// ("Placeholder") shows while the value is empty and the field is not focused, and a caret blinks after the
// text while focused.
class InputField : public Image, public IFocusHandler {
public:
    static constexpr double CARET_BLINK_SECONDS = 0.5;

    explicit InputField(std::string name = "InputField", const Sprite* frame = nullptr);
    InputField(const InputField& other);
    ~InputField() override;

    const std::string& GetText() const { return text; }
    // Raises onValueChanged when the text changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    int CharacterLimit() const { return characterLimit; }
    void SetCharacterLimit(int limit);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool IsFocused() const { return focused; }
    Text& TextComponent() const { return *textView; }
    Text& Placeholder() const { return *placeholder; }

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;
    // The focus went, by Enter or by a press elsewhere.
    Event<const std::string&> onEndEdit;

    void OnFocus() override;
    void OnFocusLost() override;
    void OnKeyDown(Key key) override;
    void OnTextInput(std::string_view typed) override;
    bool HoldsFocus() const override { return focused && interactable; }

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<InputField>(*this); }
    void RemapClonedReferences(const CloneMap& map) override;
    void Draw(DrawContext& context) const override;

private:
    void Change(std::string value, bool notify);
    void Refresh();

    Text* textView = nullptr;
    Text* placeholder = nullptr;
    std::string text;
    int characterLimit = 0;
    bool interactable = true;
    bool focused = false;
    double focusTime = 0;
};

// The first `limit` characters of UTF-8 text (all of it for a limit of 0 or less).
std::string LimitCharacters(std::string_view text, int limit);

} // namespace Engine
