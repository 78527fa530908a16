#pragma once

#include <functional>
#include <string>

#include "engine/scene/Geometry.h"

namespace Kivvy {

// Marks the confirming or cancelling button of a dialog window (tutorials force one of them).
enum class DialogButtonType : int { Generic = 0, Cancel = 1, Confirm = 2 };
// What happens to the dialogs after a button's own action.
enum class DialogButtonPostAction : int { None = 0, Close = 1, Clear = 2 };
enum class ButtonColor : int { Gray = 0, Blue = 1, Green = 2, Yellow = 3 };

// One button of a dialog window; a value, copied on use.
struct ButtonData {
    bool disabledByDefault = false;
    std::string label;
    ButtonColor color = ButtonColor::Gray;
    std::function<void()> action; // may be empty
    Engine::Vector2 minSize;      // (0, 0) keeps the template's size
    DialogButtonType buttonType = DialogButtonType::Generic;
    DialogButtonPostAction postAction = DialogButtonPostAction::None;
};

} // namespace Kivvy
