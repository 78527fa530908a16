/*
 * Forwards button presses in dialog content to the dialog system's static calls.
 */
#include "ui/DialogButton.h"

#include "ui/DialogSystem.h"

namespace Kivvy {

void DialogButton::CloseDialog() {
    DialogSystem::RemoveFromTop();
}

void DialogButton::ClearDialogStack() {
    DialogSystem::ClearStack();
}

} // namespace Kivvy
