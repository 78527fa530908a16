/*
 * Holds the label, colour, size and interactable state of a dialog button and raises onChanged for
 * whoever draws it, while Click passes a press on.
 */
#include "ui/ButtonSettings.h"

#include <algorithm>

namespace Kivvy {

ButtonSettings::ButtonSettings(std::string name) : Node(std::move(name)) {}

void ButtonSettings::Load(const ButtonData& data) {
    SetLabel(data.label);
    SetColor(data.color);
    SetMinSize(data.minSize);
}

void ButtonSettings::SetLabel(std::string text) {
    label = std::move(text);
    onChanged.Raise(*this);
}

void ButtonSettings::SetColor(ButtonColor value) {
    switch (value) {
    case ButtonColor::Blue:
    case ButtonColor::Green:
    case ButtonColor::Yellow:
        color = value;
        break;
    // Gray, and any number cast to the enum that names no colour, ends up as Gray.
    default:
        color = ButtonColor::Gray;
        break;
    }
    onChanged.Raise(*this);
}

void ButtonSettings::SetMinSize(Engine::Vector2 size) {
    const Engine::Vector2 current = Size();
    // Each axis can only grow: 40 x 12 asked for 60 x 10 becomes 60 x 12, and (0, 0) changes
    // nothing and raises no event.
    const Engine::Vector2 raised{std::max(current.x, size.x), std::max(current.y, size.y)};
    if (raised != current) {
        SetSize(raised);
        onChanged.Raise(*this);
    }
}

void ButtonSettings::SetInteractable(bool value) {
    if (value != interactable) {
        interactable = value;
        onChanged.Raise(*this);
    }
}

void ButtonSettings::Click() {
    if (interactable && ActiveInHierarchy() && !Destroyed()) {
        onClick.Raise();
    }
}

} // namespace Kivvy
