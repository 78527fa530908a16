/*
 * Turns the dialog port's requests into calls on the static dialog system, choosing the buttons
 * for each kind. The currency shortage goes to the current shop when there is one.
 */
#include "ui/SceneDialogPort.h"

#include <utility>

#include "ui/DialogSystem.h"
#include "ui/Shop.h"

namespace Kivvy {

void SceneDialogPort::TextDialog(const std::string& header, const std::string& text) {
    DialogSystem::TextDialog(header, text);
}

void SceneDialogPort::CenteredTextDialog(const std::string& header, const std::string& text) {
    DialogSystem::CenteredTextDialog(header, nullptr, text, {DialogSystem::OK_BUTTON});
}

void SceneDialogPort::ZindoShortDialog() {
    // The shop's own dialog takes precedence; the plain text dialog is the fallback, so one call
    // never asks for both.
    if (Shop* shop = Shop::Current()) {
        shop->ShowZindoShortDialog();
        return;
    }
    DialogSystem::TextDialog("Not enough zindo!", "You need more <sprite=1> zindo", {DialogSystem::CANCEL_BUTTON});
}

void SceneDialogPort::ConversionDialog(const std::string& header, const std::string& text,
                                       const std::string& priceLabel, std::function<void()> onConfirm) {
    // The confirm button carries the price as its label and the caller's action, which is moved
    // in. Cancel is listed before it.
    ButtonData pay{false,
                   priceLabel,
                   ButtonColor::Green,
                   std::move(onConfirm),
                   {0, 0},
                   DialogButtonType::Confirm,
                   DialogButtonPostAction::None};
    DialogSystem::TextDialog(header, text, {DialogSystem::CANCEL_BUTTON, std::move(pay)});
}

void SceneDialogPort::ClearStack() {
    DialogSystem::ClearStack();
}

} // namespace Kivvy
