/*
 * Builds the inside of one dialog. The constructor makes the content and button containers, and
 * Load then fills in the header and turns each record into a button. A click runs the record's own
 * action first, then asks the owning system to close this window or clear the stack; the window
 * does not remove itself.
 */
#include "ui/DialogWindow.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/IUiSoundPlayer.h"

namespace Kivvy {

DialogWindow::DialogWindow(DialogSystem& owner, std::string name) : Node(std::move(name)), system(&owner) {
    Rect().Stretch();
    contentContainer = &AddChild<Engine::Node>("Content");
    buttonsContainer = &AddChild<Engine::Node>("Buttons");
}

// Expects a fresh window: buttons from an earlier call are not cleared, while the indices below
// count from the start of the new records.
void DialogWindow::Load(std::string headerText, const Engine::Sprite* decoration,
                        const std::vector<ButtonData>& records) {
    header = std::move(headerText);
    headerDecoration = decoration;
    headerDecorationSize = {};
    // Each axis is capped on its own: with the default 160 by 32, a 200 by 20 sprite gets 160 by
    // 20.
    if (decoration != nullptr) {
        headerDecorationSize = {std::min(decoration->Size().x, static_cast<float>(maxHeaderSize.x)),
                                std::min(decoration->Size().y, static_cast<float>(maxHeaderSize.y))};
    }
    buttonsContainer->SetActive(!records.empty());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The last record of a type wins, so Cancel then Confirm gives 0 and 1. Without a record
        // of a type its index keeps its old value, so 0 does not prove that such a button exists.
        if (records[i].buttonType == DialogButtonType::Cancel) {
            CancelationButtonIndex = static_cast<int>(i);
        } else if (records[i].buttonType == DialogButtonType::Confirm) {
            ConfirmationButtonIndex = static_cast<int>(i);
        }
        CreateDialogButton(records[i]);
    }
}

ButtonSettings* DialogWindow::ButtonAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= buttons.size()) {
        return nullptr;
    }
    return buttons[static_cast<std::size_t>(index)].Get();
}

void DialogWindow::CreateDialogButton(const ButtonData& record) {
    ButtonSettings& button = buttonsContainer->AddChild<ButtonSettings>("Button");
    button.Load(record);
    if (record.disabledByDefault) {
        button.SetInteractable(false);
    }
    // Listeners run in the order added: the record's action, then its post action, then the click sound.
    if (record.action) {
        (void)button.onClick.Add(record.action);
    }
    // The record's action may already have closed this window when the post action runs, so the
    // listeners hold weak references and look them up at the click.
    const Engine::Weak<DialogWindow> self(this);
    switch (record.postAction) {
    case DialogButtonPostAction::Clear:
        (void)button.onClick.Add([owner = system] {
            if (DialogSystem* dialogs = owner.Get()) {
                dialogs->ClearWindows();
            }
        });
        break;
    case DialogButtonPostAction::Close:
        (void)button.onClick.Add([owner = system, self] {
            if (DialogSystem* dialogs = owner.Get()) {
                dialogs->CloseWindow(self.Get());
            }
        });
        break;
    case DialogButtonPostAction::None:
        break;
    }
    (void)button.onClick.Add([] { IUiSoundPlayer::Play("MenuClick"); });
    buttons.emplace_back(&button);
    if (DialogSystem* dialogs = system.Get()) {
        dialogs->DressButton(button);
    }
}

} // namespace Kivvy
