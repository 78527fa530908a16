#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "ui/ButtonData.h"

namespace Kivvy {

// A button of a dialog window: its label, colour and minimum size from its record, whether it takes clicks,
// and the click listeners, which run in the order they were added.
class ButtonSettings : public Engine::Node {
public:
    explicit ButtonSettings(std::string name = "Button");

    void Load(const ButtonData& data);
    void SetLabel(std::string text);
    // Blue, green and yellow have their own background; any other value shows gray.
    void SetColor(ButtonColor color);
    // Raises each dimension of the rect to the given value when it is smaller; never shrinks it.
    void SetMinSize(Engine::Vector2 size);
    void SetInteractable(bool value);

    const std::string& Label() const { return label; }
    ButtonColor Color() const { return color; }
    bool Interactable() const { return interactable; }

    // A press: the listeners run when the button takes clicks.
    void Click();

    Engine::Event<> onClick;
    // The label, colour, size or interactable flag changed; the look redraws.
    Engine::Event<ButtonSettings&> onChanged;

private:
    std::string label;
    ButtonColor color = ButtonColor::Gray;
    bool interactable = true;
};

} // namespace Kivvy
