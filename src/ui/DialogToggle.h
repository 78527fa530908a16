#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "ui/DialogContentData.h"

namespace Kivvy {

// One labelled switch inside a toggle dialog.
class DialogToggle : public Engine::Node {
public:
    explicit DialogToggle(const ToggleData& data);

    const std::string& Label() const { return label; }
    bool IsOn() const { return isOn; }
    // A change of value calls the toggle's action with the new value.
    void SetIsOn(bool value);
    void Toggle() { SetIsOn(!isOn); }

    // Every change, after the action; the look redraws the box.
    Engine::Event<bool> onValueChanged;

private:
    std::string label;
    bool isOn = false;
    std::function<void(bool)> action;
};

} // namespace Kivvy
