/*
 * Gives the wallet its dialogs: the registered implementation if there is one, else a built-in one
 * that forwards to the scene's dialog system. The registered pointer is not owned, so its owner
 * must unregister before it is destroyed.
 */
#include "shell/IWalletDialogs.h"

#include <utility>

#include "ui/DialogSystem.h"
#include "ui/Shop.h"

namespace Kivvy {
namespace {

// The scene's dialog system; without one it logs what it would have shown.
class DialogSystemWalletDialogs final : public IWalletDialogs {
public:
    void TextDialog(const std::string& header, const std::string& text) override {
        DialogSystem::TextDialog(header, text);
    }
    void ZindoShortDialog() override {
        // With no shop to show the offer, the player is still told of the shortage in a plain
        // dialog that can only be cancelled.
        if (Shop* shop = Shop::Current()) {
            shop->ShowZindoShortDialog();
            return;
        }
        DialogSystem::TextDialog("Not enough zindo!", "You need more <sprite=1> zindo", {DialogSystem::CANCEL_BUTTON});
    }
    void ConversionDialog(const std::string& header, const std::string& text, const std::string& priceLabel,
                          std::function<void()> onConfirm) override {
        ButtonData pay{false,
                       priceLabel,
                       ButtonColor::Green,
                       std::move(onConfirm),
                       {0, 0},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::None};
        DialogSystem::TextDialog(header, text, {DialogSystem::CANCEL_BUTTON, std::move(pay)});
    }
    void ClearStack() override { DialogSystem::ClearStack(); }
};

IWalletDialogs* registered = nullptr;

} // namespace

IWalletDialogs* IWalletDialogs::Registered() {
    // Built on the first call and kept until the program ends, so the fallback pointer stays valid
    // for callers.
    static DialogSystemWalletDialogs dialogSystem;
    return registered != nullptr ? registered : &dialogSystem;
}

void IWalletDialogs::Register(IWalletDialogs* dialogs) {
    registered = dialogs;
}

void IWalletDialogs::Unregister(IWalletDialogs* dialogs) {
    // If A registers, then B, A's later unregistration leaves B in place.
    if (registered == dialogs) {
        registered = nullptr;
    }
}

} // namespace Kivvy
