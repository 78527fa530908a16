#include "ui/DialogToggle.h"

namespace Kivvy {

DialogToggle::DialogToggle(const ToggleData& data)
    : Node("Toggle"), label(data.label), isOn(data.startingValue), action(data.action) {}

void DialogToggle::SetIsOn(bool value) {
    if (value == isOn) {
        return;
    }
    isOn = value;
    if (action) {
        // A copy: the action may close the dialog that owns this toggle.
        const std::function<void(bool)> call = action;
        call(value);
    }
    onValueChanged.Raise(value);
}

} // namespace Kivvy
