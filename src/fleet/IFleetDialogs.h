#pragma once

#include <string>

namespace Kivvy {

// The dialogs that trucks, their upgrades and the part rewards show. By default they open in the scene's dialog
// system; tests register their own.
class IFleetDialogs {
public:
    virtual ~IFleetDialogs() = default;

    // A text dialog with one OK button.
    virtual void TextDialog(const std::string& header, const std::string& text) = 0;
    // A centred text dialog with one OK button.
    virtual void CenteredTextDialog(const std::string& header, const std::string& text) = 0;

    // The registered dialogs, or the dialog system.
    static IFleetDialogs& Current();
    static void Register(IFleetDialogs* dialogs);
    // Unregisters only when the given one is the registered one.
    static void Unregister(IFleetDialogs* dialogs);
};

} // namespace Kivvy
