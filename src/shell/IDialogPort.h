#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Kivvy {

// The dialogs the game's model code asks for: the wallet's shortages and conversions, the trucks' and the part
// rewards' notices. Whoever owns that code passes the port in; the game's opens them in the scene's dialog
// system, tests record them.
class IDialogPort {
public:
    virtual ~IDialogPort() = default;

    // A text dialog with one OK button.
    virtual void TextDialog(const std::string& header, const std::string& text) = 0;
    // A centred text dialog with one OK button.
    virtual void CenteredTextDialog(const std::string& header, const std::string& text) = 0;
    // The shop's dialog for missing Zindo.
    virtual void ZindoShortDialog() = 0;
    // A text dialog with the CANCEL preset and then a green confirming button labelled with the price, whose
    // click runs onConfirm and leaves the dialogs to it (post action None).
    virtual void ConversionDialog(const std::string& header, const std::string& text, const std::string& priceLabel,
                                  std::function<void()> onConfirm) = 0;
    // Closes every dialog that does not ignore the back key.
    virtual void ClearStack() = 0;

    // The text dialog on the port; without one, a warning in the owner's name says what was not shown.
    static void TextDialogOn(IDialogPort* port, std::string_view owner, const std::string& header,
                             const std::string& text);
};

} // namespace Kivvy
