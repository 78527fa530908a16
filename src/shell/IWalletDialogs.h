#pragma once

#include <functional>
#include <string>

namespace Kivvy {

// The dialogs that the wallet and currencies show. By default they open in the scene's dialog system (which logs
// what it would have shown while there is none); tests register their own.
class IWalletDialogs {
public:
    virtual ~IWalletDialogs() = default;

    // A text dialog with one OK button.
    virtual void TextDialog(const std::string& header, const std::string& text) = 0;
    // The shop's dialog for missing Zindo.
    virtual void ZindoShortDialog() = 0;
    // A text dialog with the CANCEL preset and then a green confirming button labelled with the price, whose
    // click runs onConfirm and leaves the dialogs to it (post action None).
    virtual void ConversionDialog(const std::string& header, const std::string& text, const std::string& priceLabel,
                                  std::function<void()> onConfirm) = 0;
    // Closes every dialog that does not ignore the back key.
    virtual void ClearStack() = 0;

    // The registered dialogs, or the dialog system's; never none.
    static IWalletDialogs* Registered();
    static void Register(IWalletDialogs* dialogs);
    // Unregisters only when the given one is the registered one.
    static void Unregister(IWalletDialogs* dialogs);
};

} // namespace Kivvy
