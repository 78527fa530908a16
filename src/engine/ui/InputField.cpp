/*
 * Keeps an edited string and mirrors it in two text children. Typing, Backspace, a new limit and
 * the setters go through Change, which cuts the value, drops it if nothing changed, then stores
 * and shows it before raising the event. The focus callbacks set a flag that gates key and text
 * input and decides whether the placeholder or the caret shows. Enter clears that flag itself, so
 * the edit ends once whichever way the focus goes.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RichText.h"
#include "engine/render/Text.h"
#include "engine/render/Utf8.h"

namespace Engine {
namespace {
// Inside the frame: its outline and inner shade.
constexpr float PADDING_X = 3;
constexpr float PADDING_Y = 2;
} // namespace

std::string LimitCharacters(std::string_view text, int limit) {
    if (limit <= 0) {
        return std::string(text);
    }
    std::size_t i = 0;
    int count = 0;
    // Steps by whole characters, so the cut never splits one: "aéb" with a limit of 2 takes 1 + 2
    // bytes and gives "aé".
    while (i < text.size() && count < limit) {
        NextCodePoint(text, i);
        ++count;
    }
    return std::string(text.substr(0, i));
}

InputField::InputField(std::string name, const Sprite* frame) : Image(std::move(name), frame) {
    SetType(ImageType::Sliced);
    placeholder = &AddChild<Text>("Placeholder");
    textView = &AddChild<Text>("Text");
    for (Text* part : {placeholder, textView}) {
        part->Rect().Stretch(PADDING_X, PADDING_Y, PADDING_X, PADDING_Y);
        part->SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Middle);
        part->SetWrapping(TextWrapping::NoWrap);
        part->SetRaycastTarget(false);
    }
    Refresh();
}

// Until RemapClonedReferences runs, both part pointers still name the source's children. Focus and
// event handlers are not copied, so a clone starts unfocused and without listeners.
InputField::InputField(const InputField& other)
    : Image(other), IFocusHandler(other), textView(other.textView), placeholder(other.placeholder), text(other.text),
      characterLimit(other.characterLimit), interactable(other.interactable) {}

InputField::~InputField() = default;

void InputField::RemapClonedReferences(const CloneMap& map) {
    textView = map.Remap(textView);
    placeholder = map.Remap(placeholder);
}

void InputField::SetText(std::string value) {
    Change(std::move(value), true);
}

void InputField::SetTextWithoutNotify(std::string value) {
    Change(std::move(value), false);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit = limit < 0 ? 0 : limit;
    // Runs the present text through the new limit; the event is raised only if this shortens it.
    Change(text, true);
}

void InputField::Change(std::string value, bool notify) {
    std::string limited = LimitCharacters(value, characterLimit);
    // Compared after the cut: with a limit of 3, typing "d" after "abc" gives "abc" again and
    // raises nothing.
    if (limited == text) {
        return;
    }
    text = std::move(limited);
    Refresh();
    if (notify) {
        onValueChanged.Raise(text);
    }
}

void InputField::Refresh() {
    // Shown as typed: a "<" the player enters is not a tag.
    textView->SetText(EscapeRichText(text));
    placeholder->SetActive(text.empty() && !focused);
}

void InputField::OnFocus() {
    if (!interactable) {
        return;
    }
    focused = true;
    focusTime = Clock().UnscaledTime();
    Refresh();
}

void InputField::OnFocusLost() {
    // After Enter the flag is already down, so onEndEdit is not raised a second time.
    if (!focused) {
        return;
    }
    focused = false;
    Refresh();
    onEndEdit.Raise(text);
}

void InputField::OnKeyDown(Key key) {
    if (!focused || !interactable) {
        return;
    }
    if (key == Key::Backspace && !text.empty()) {
        // Back over the last character, however many bytes it takes.
        std::size_t start = text.size() - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx. For "aé" (61 C3 A9) start goes from 2
        // to 1, which leaves "a".
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        std::string shorter = text.substr(0, start);
        Change(std::move(shorter), true);
        // Restarts the blink, so the caret is visible right after an edit.
        focusTime = Clock().UnscaledTime();
    } else if (key == Key::Enter) {
        onSubmit.Raise(text);
        // Lets the focus go: the input system then calls OnFocusLost, which ends the edit.
        focused = false;
        Refresh();
        onEndEdit.Raise(text);
    }
}

void InputField::OnTextInput(std::string_view typed) {
    if (!focused || !interactable) {
        return;
    }
    Change(text + std::string(typed), true);
    focusTime = Clock().UnscaledTime();
}

void InputField::Draw(DrawContext& context) const {
    Image::Draw(context);
    if (!focused) {
        return;
    }
    const double since = Clock().UnscaledTime() - focusTime;
    // The caret shows in the first half of each one-second cycle: 1.7 s after the last edit the
    // remainder is 0.7, so it is hidden.
    if (std::fmod(since, 2 * CARET_BLINK_SECONDS) >= CARET_BLINK_SECONDS) {
        return;
    }
    const FloatRect area = context.localRect;
    const float x = area.x + PADDING_X + (text.empty() ? 0 : textView->PreferredWidth());
    const FloatRect caret{x, area.y + PADDING_Y + 1, 1, area.height - 2 * PADDING_Y - 2};
    context.renderer.FillRect(context.ToScreen(caret), textView->GetColor());
}

} // namespace Engine
