/*
 * Routes fleet dialogs to a registered implementation, or to the scene's dialog system when none
 * is registered.
 */
#include "fleet/IFleetDialogs.h"

#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// The scene's dialog system; without one it logs what it would have shown.
class DialogSystemDialogs final : public IFleetDialogs {
public:
    void TextDialog(const std::string& header, const std::string& text) override {
        DialogSystem::TextDialog(header, text);
    }
    void CenteredTextDialog(const std::string& header, const std::string& text) override {
        DialogSystem::CenteredTextDialog(header, nullptr, text, {DialogSystem::OK_BUTTON});
    }
};

IFleetDialogs* registered = nullptr;

} // namespace

IFleetDialogs& IFleetDialogs::Current() {
    // Built on the first call and kept, so the returned reference stays valid.
    static DialogSystemDialogs dialogSystem;
    return registered != nullptr ? *registered : dialogSystem;
}

// Only the pointer is stored: the caller keeps ownership and must unregister before destroying the
// object. A second Register replaces the first without remembering it.
void IFleetDialogs::Register(IFleetDialogs* dialogs) {
    registered = dialogs;
}

void IFleetDialogs::Unregister(IFleetDialogs* dialogs) {
    if (registered == dialogs) {
        registered = nullptr;
    }
}

} // namespace Kivvy
