/*
 * Ties two tutorial steps to the confirm and decline buttons of whichever dialog DialogSystem
 * reports. No button is stored: each getter asks again, so the answer follows the dialog of the
 * moment and can be null. Entering a step forces its action only while a dialog is visible, so the
 * dialog must be up before the step is entered.
 */
#include "progression/DynamicTutorialForcedButtons.h"

#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

namespace {
// Passes a missing button on as a null event, so callers of GetOnClick must check for null.
Engine::Event<>* PressOf(ButtonSettings* button) {
    return button != nullptr ? &button->onClick : nullptr;
}
} // namespace

void DynamicTutorialForcedConfirmButton::OnTutorialStepEnter() {
    if (forceActionOnEnter && DialogSystem::IsDialogVisible()) {
        DialogSystem::ForceConfirmAction();
    }
}

Engine::Event<>* DynamicTutorialForcedConfirmButton::GetOnClick() const {
    return PressOf(DialogSystem::ForcedConfirmButton());
}

Engine::Node* DynamicTutorialForcedConfirmButton::GetButton() const {
    return DialogSystem::ForcedConfirmButton();
}

ButtonSettings* DynamicTutorialForcedConfirmButton::GetDeclineButton() const {
    return DialogSystem::ForcedDeclineButton();
}

void DynamicTutorialForcedDeclineButton::OnTutorialStepEnter() {
    if (forceActionOnEnter && DialogSystem::IsDialogVisible()) {
        DialogSystem::ForceDeclineAction();
    }
}

Engine::Event<>* DynamicTutorialForcedDeclineButton::GetOnClick() const {
    return PressOf(DialogSystem::ForcedDeclineButton());
}

Engine::Node* DynamicTutorialForcedDeclineButton::GetButton() const {
    return DialogSystem::ForcedDeclineButton();
}

ButtonSettings* DynamicTutorialForcedDeclineButton::GetDeclineButton() const {
    return DialogSystem::ForcedDeclineButton();
}

} // namespace Kivvy
