/*
 * Asks which test account to use by building a text dialog whose buttons report the choice through
 * a callback.
 */
#include "ui/IdentityPickerDialog.h"

#include <string>

#include "platform/LocalCloudClient.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

void IdentityPickerDialog::Show(const std::vector<Platform::TestIdentity>& identities,
                                std::function<void(std::optional<std::size_t>)> answer) {
    std::vector<ButtonData> buttons;
    ButtonData cancel = DialogSystem::CANCEL_BUTTON;
    // Each button holds its own copy of the callback, which therefore outlives this call.
    cancel.action = [answer] { answer(std::nullopt); };
    buttons.push_back(cancel);
    // Numbered buttons, named in the text: four names side by side do not fit the dialog.
    std::string text = "A test account of this machine's local cloud file:";
    // With no identities only Cancel is offered; past the third, the rest are left out.
    for (std::size_t i = 0; i < identities.size() && i < MAX_SHOWN; ++i) {
        // The label counts from 1 while the answer is the index from 0: button 2 answers 1.
        const std::string number = std::to_string(i + 1);
        text += "\n" + number + ". " + identities[i].displayName;
        buttons.push_back(ButtonData{false,
                                     number,
                                     ButtonColor::Green,
                                     [answer, i] { answer(i); },
                                     {0, 0},
                                     DialogButtonType::Confirm,
                                     DialogButtonPostAction::Close});
    }
    DialogSystem::TextDialog("CHOOSE AN ACCOUNT", text, buttons);
}

} // namespace Kivvy
