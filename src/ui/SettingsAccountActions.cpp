// The account actions of the settings screen: the guard, link, unlink, delete and the save choice.

#include "cloud/SaveConflictDialog.h"
#include "cloud/SaveSummary.h"
#include "engine/core/Routine.h"
#include "engine/store/PreferenceStore.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/IAccountActions.h"
#include "shell/ICloudSyncActions.h"
#include "shell/ProgressionPoints.h"
#include "shell/SaveTimestamps.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/Settings.h"

namespace Kivvy {
namespace {

// Shared by the link button, StartUnlink and DeleteAccountOnceUploadsSettle, so a missing account
// service and a player who is not logged in read the same on screen.
constexpr const char* NOT_SIGNED_IN = "You are not signed in right now. Please check your connection and try again.";

// Each button made here closes its dialog when pressed. An empty action is allowed for a button
// that should do nothing more, as KEEP PLAYING does.
ButtonData Button(std::string label, ButtonColor color, DialogButtonType type, std::function<void()> action) {
    return ButtonData{false, std::move(label), color, std::move(action), {}, type, DialogButtonPostAction::Close};
}

// Runs the screen's operation when the screen still exists.
template <class Action> std::function<void()> OnScreen(Settings& settings, Action action) {
    // The returned closure keeps a weak handle and its own copy of the action, because dialogs and
    // timeouts can run it long after the caller has returned. An action passed in must therefore
    // capture values, not references to the caller's locals.
    return [target = Engine::Weak<Settings>(&settings), action] {
        if (Settings* screen = target.Get()) {
            action(*screen);
        }
    };
}

} // namespace

// The guard.

int Settings::StartAccountAction(std::string header, std::string content) {
    // The id goes up before it is handed out, so an answer can be matched to the action that asked
    // for it. From 4, this action gets 5, finishing it moves the counter to 6, and the next action
    // gets 7.
    accountActionId += 1;
    const int actionId = accountActionId;
    AccountActionInProgress = true;
    // The timeout carries the id of its own action. If it fires after that action has ended,
    // FinishAccountAction turns it down, so it cannot close the progress dialog of a later one.
    progressDialog = Engine::Weak<DialogWindow>(DialogSystem::ProgressDialog(
        std::move(header), std::move(content), ACCOUNT_ACTION_TIMEOUT_SECONDS,
        OnScreen(*this, [actionId](Settings& s) { s.OnAccountActionTimedOut(actionId); })));
    return actionId;
}

// Ends an action once. The answer and the timeout both come through here, and whichever is first
// gets true; the other finds the flag cleared or the id moved on, gets false and must stay quiet
// on screen.
bool Settings::FinishAccountAction(int actionId) {
    if (!AccountActionInProgress || actionId != accountActionId) {
        return false;
    }
    AccountActionInProgress = false;
    accountActionId = actionId + 1; // any later answer for this id is ignored
    // The flag and the id have already changed at this point, so anything that comes back with the
    // old id while the dialog closes is refused.
    DialogSystem::Close(progressDialog.Get());
    progressDialog.Reset();
    return true;
}

// The timeout frees the screen but does not cancel the request. A late answer still arrives, and
// its handler decides what remains to be done: a link success goes on to read the cloud, an unlink
// answer is dropped, and a deletion is still carried through.
void Settings::OnAccountActionTimedOut(int actionId) {
    if (!FinishAccountAction(actionId)) {
        return;
    }
    // deletionActionId holds the id of the last deletion started here, so a link or unlink that
    // times out leaves the upload block alone.
    if (actionId == deletionActionId) {
        // A deletion that never answered blocks uploads no longer.
        Game::AccountDeletionInProgress = false;
    }
    ExtensionMethods::ThisObjectLogWarning(*this, "The account action never reported back, releasing the screen.");
    DialogSystem::TextDialog("Error", "That took too long. Please check your connection and try again.");
}

// Link and unlink.

void Settings::OnLinkAccountClick() {
    // One button serves both directions, and the login state picks the path: an anonymous login is
    // linked, another login is asked to confirm unlinking, and no login gets a message.
    if (AccountActionInProgress) {
        return;
    }
    IAccountActions* accounts = Accounts();
    const ICloudSyncActions* sync = CloudSync();
    // A missing account service counts as not logged in. The branches below may therefore use the
    // accounts pointer without a check whenever loggedIn is true.
    const bool loggedIn = accounts != nullptr && accounts->IsLoggedIn();
    if (loggedIn && accounts->IsAnonymous()) {
        // The action is registered before the request is sent, since the answer needs the id and
        // LinkAccount may call back at once.
        const int actionId = StartAccountAction("Please wait", "Contacting server, please wait...");
        accounts->LinkAccount([target = Engine::Weak<Settings>(this), actionId](const std::optional<std::string>& e) {
            if (Settings* screen = target.Get()) {
                screen->OnLinkAnswered(actionId, e);
            }
        });
        return;
    }
    // Unlinking deletes the cloud backup. It is refused while the choice between the two saves is
    // still open, as the player has not yet decided about the save stored there.
    if (loggedIn && sync != nullptr && sync->SaveChoicePending()) {
        DialogSystem::TextDialog("Unlink Account", "Your cloud save has not loaded yet. Please restart the game while "
                                                   "online, then try again.");
        return;
    }
    if (!loggedIn) {
        DialogSystem::TextDialog("Not signed in", NOT_SIGNED_IN);
        return;
    }
    DialogSystem::TextDialog("Unlink Account",
                             "Are you sure you want to unlink your account?\nALL your <color=red>backup data</color> "
                             "will be <color=red>deleted</color>!",
                             {DialogSystem::NO_BUTTON, Button("YES", ButtonColor::Yellow, DialogButtonType::Confirm,
                                                              OnScreen(*this, [](Settings& s) { s.StartUnlink(); }))});
}

// A successful link does not end the action: the progress dialog and its timeout go on through the
// cloud read, and OnDataReloaded finishes both. An error ends it at once through OnLinkError.
void Settings::OnLinkAnswered(int actionId, const std::optional<std::string>& error) {
    if (error) {
        OnLinkError(actionId, *error);
        return;
    }
    // A late success still reads the new account's cloud, unless the player has started another action since.
    if (NewerActionStarted(actionId)) {
        ExtensionMethods::ThisObjectLogWarning(*this, "A link answered after a newer account action started; "
                                                      "its answer is ignored.");
        return;
    }
    ICloudSyncActions* sync = CloudSync();
    // Without the sync service there is nothing to read from. Reporting a failed read still closes
    // the progress dialog and tells the player that the account was linked.
    if (sync == nullptr) {
        OnDataReloaded(actionId, CloudReadResult::Failed);
        return;
    }
    // The choice is held before the read starts, so it is already pending while the answer is
    // under way. OnDataReloaded holds it again, after forgetting the old sync state, for the
    // results that still need a choice.
    sync->HoldSaveChoice();
    sync->ReadCloud([target = Engine::Weak<Settings>(this), actionId](CloudReadResult readResult) {
        if (Settings* screen = target.Get()) {
            screen->OnDataReloaded(actionId, readResult);
        }
    });
}

// An error that comes after the timeout is dropped, because the player has already been told that
// the action took too long.
void Settings::OnLinkError(int actionId, const std::string& msg) {
    if (FinishAccountAction(actionId)) {
        DialogSystem::TextDialog("Error", msg);
    }
}

// Missing means there is no cloud save, Loaded leads to the save choice, and other results count
// as a failed read. The result of FinishAccountAction is ignored on purpose: after a timeout the
// account is linked all the same and its state must still be brought up to date.
void Settings::OnDataReloaded(int actionId, CloudReadResult readResult) {
    if (NewerActionStarted(actionId)) {
        ExtensionMethods::ThisObjectLogWarning(*this, "The linked account's cloud read ended after a newer account "
                                                      "action started; it is ignored.");
        return;
    }
    (void)FinishAccountAction(actionId);
    Game* controller = game.Get();
    ICloudSyncActions* sync = CloudSync();
    if (sync != nullptr) {
        sync->ForgetCloudSyncState();
    }
    const bool rewardClaimed = LinkRewardClaimed();
    // The reward is noted as pending before the player sees a dialog, and ClaimLinkRewardIfPending
    // pays it later. Flushing now keeps the note from depending on a later write if the game is
    // closed in between.
    if (!rewardClaimed && controller != nullptr) {
        Engine::PreferenceStore& preferences = controller->Context().preferences;
        preferences.SetInt(Kivvy::CloudSync::LINK_REWARD_PENDING_KEY, 1);
        if (!preferences.Flush()) {
            ExtensionMethods::ThisObjectLogWarning(*this, "The pending link reward could not be written yet");
        }
    }
    if (readResult != CloudReadResult::Missing && readResult != CloudReadResult::Loaded) {
        // The choice waits for a later start that can read the cloud.
        if (sync != nullptr) {
            sync->HoldSaveChoice();
        }
        Load();
        DialogSystem::TextDialog("Account linked", "Your account was linked, but we could not read your cloud save "
                                                   "right now.\nPlease restart the game while online to load it.");
        return;
    }
    const bool cloudSaveFound = readResult == CloudReadResult::Loaded;
    if (cloudSaveFound && sync != nullptr) {
        sync->HoldSaveChoice();
    }
    std::string content = "Your account was successfully linked!";
    // The reward is promised just for a first link without a cloud save. When a save was found the
    // pending note stays set, but the text leaves it out because the save choice comes first.
    if (!cloudSaveFound && !rewardClaimed) {
        content += " " + std::to_string(Kivvy::CloudSync::LINK_REWARD_ZINDO) + " zindo reward was granted!";
    }
    // This is a copy of the shared button, so giving it an action does not change the button in
    // other dialogs.
    ButtonData awesome = DialogSystem::AWESOME_BUTTON;
    awesome.action = OnScreen(*this, [cloudSaveFound](Settings& s) { s.OnLinkedDialogConfirmed(cloudSaveFound); });
    DialogSystem::TextDialog("Account linked", content, {awesome});
    // The next step hangs on the button of this dialog, so the back key must not skip it: the save
    // choice or the reward would not follow.
    DialogSystem::IgnoreBackOnTop();
}

void Settings::OnLinkedDialogConfirmed(bool cloudSaveFound) {
    if (cloudSaveFound) {
        // The reward waits until the player has chosen.
        ShowSaveConflict();
        return;
    }
    ICloudSyncActions* sync = CloudSync();
    const bool granted = sync != nullptr && sync->ClaimLinkRewardIfPending();
    // When no reward was granted, this method saves the game itself. Load comes last so that the
    // screen shows the state after either path.
    if (!granted) {
        if (Game* controller = game.Get()) {
            controller->SaveGame();
        }
    }
    Load();
}

void Settings::StartUnlink() {
    IAccountActions* accounts = Accounts();
    // The service is looked up again because the player may have left the confirmation open for a
    // while since the button was pressed.
    if (accounts == nullptr) {
        DialogSystem::TextDialog("Not signed in", NOT_SIGNED_IN);
        return;
    }
    const int actionId = StartAccountAction("Unlinking account", "Unlinking your account, please wait...");
    accounts->UnlinkAccount([target = Engine::Weak<Settings>(this), actionId](const std::optional<std::string>& e) {
        if (Settings* screen = target.Get()) {
            screen->OnUnlinkAnswered(actionId, e);
        }
    });
}

void Settings::OnUnlinkAnswered(int actionId, const std::optional<std::string>& error) {
    if (!FinishAccountAction(actionId)) {
        return;
    }
    if (error) {
        DialogSystem::TextDialog("Error", *error);
        return;
    }
    // Unlinking leaves the device's progress alone; just the captions of the button and the
    // displayed id have to follow the new state.
    SetLinkButtonLabels(true, LinkRewardClaimed());
    UpdateUserId();
    DialogSystem::TextDialog("Account unlinked", "Your account was unlinked and its cloud backup was deleted.\nYour "
                                                 "progress stays on this device.");
}

// Delete.

void Settings::OnDeleteAccountClick() {
    if (AccountActionInProgress) {
        return;
    }
    DialogSystem::TextDialog(
        "Delete account",
        "This permanently deletes your progress, your cloud backup and your account.\nIt <color=red>cannot be "
        "undone</color>.",
        {DialogSystem::CANCEL_BUTTON, Button("DELETE", ButtonColor::Yellow, DialogButtonType::Confirm,
                                             OnScreen(*this, [](Settings& s) { s.ConfirmAccountDeletion(); }))});
}

void Settings::ConfirmAccountDeletion() {
    // This is the second question of two. Nothing has been requested or blocked so far, so leaving
    // either dialog has no effect; the deletion begins with DELETE FOREVER.
    DialogSystem::TextDialog("Are you sure?",
                             "All trucks, cities and items in this game will be <color=red>lost for good</color>.",
                             {Button("KEEP PLAYING", ButtonColor::Gray, DialogButtonType::Cancel, {}),
                              Button("DELETE FOREVER", ButtonColor::Yellow, DialogButtonType::Confirm,
                                     OnScreen(*this, [](Settings& s) { s.StartAccountDeletion(); }))});
}

void Settings::StartAccountDeletion() {
    const int actionId = StartAccountAction("Deleting account", "Deleting your account, please wait...");
    deletionActionId = actionId;
    // The flag is static on Game, so it holds even if this screen goes away. A timeout or a failed
    // answer clears it. A success does not clear it here, as the game is about to restart without
    // its old progress.
    Game::AccountDeletionInProgress = true; // no new upload starts from now on
    // With no controller the routine cannot start, and the timeout of the progress dialog then
    // ends the action and lifts the block.
    if (Game* controller = game.Get()) {
        (void)controller->StartRoutine(DeleteAccountOnceUploadsSettle(actionId));
    }
}

Engine::Routine Settings::DeleteAccountOnceUploadsSettle(int actionId) {
    // The screen may be gone when the routine resumes: it is reached only through this handle.
    const Engine::Weak<Settings> target(this);
    const ICloudSyncActions* sync = CloudSync();
    // The wait is measured in real time and ends with the upload or at the deadline, whichever is
    // first. With no upload running the loop is skipped and the deletion is requested without
    // waiting a frame.
    const double deadline = Engine::RoutineRealtimeSinceStartup() + UPLOAD_SETTLE_SECONDS;
    // The upload is not cancelled: it is given the time to end.
    while (sync != nullptr && sync->UploadInProgress() && Engine::RoutineRealtimeSinceStartup() < deadline) {
        co_await Engine::NextFrame{};
    }
    Settings* screen = target.Get();
    if (screen == nullptr) {
        co_return;
    }
    IAccountActions* accounts = screen->Accounts();
    if (accounts == nullptr) {
        // The missing service is reported as an ordinary failed answer, which lifts the upload
        // block, closes the progress dialog and shows the message in one place.
        screen->OnDeletionAnswered(actionId, std::string(NOT_SIGNED_IN));
        co_return;
    }
    accounts->DeleteAccount([target, actionId](const std::optional<std::string>& error) {
        if (Settings* answered = target.Get()) {
            answered->OnDeletionAnswered(actionId, error);
        }
    });
}

// Success and failure treat a late answer differently. A success after the timeout still removes
// the local progress and restarts, while a late failure lifts the upload block without a second
// error dialog.
void Settings::OnDeletionAnswered(int actionId, const std::optional<std::string>& error) {
    if (!error) {
        // The account is gone whether or not the screen still waited: the device's progress goes with it.
        if (ICloudSyncActions* sync = CloudSync()) {
            sync->ForgetLocalProgress();
        }
        (void)FinishAccountAction(actionId);
        ButtonData ok = DialogSystem::OK_BUTTON;
        // The button holds the controller's handle rather than the screen's, since the restart
        // needs nothing from the screen.
        ok.action = [controller = game] {
            if (Game* shown = controller.Get()) {
                shown->RestartScene();
            }
        };
        DialogSystem::TextDialog("Account deleted",
                                 "Your account and your progress were deleted. The game will start over.", {ok});
        DialogSystem::IgnoreBackOnTop();
        return;
    }
    if (actionId == deletionActionId) {
        // Also for an answer after the timeout: a failed deletion blocks uploads no longer.
        Game::AccountDeletionInProgress = false;
    }
    if (FinishAccountAction(actionId)) {
        DialogSystem::TextDialog("Error", *error);
    }
}

// The save choice.

void Settings::ShowSaveConflict() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    ICloudSyncActions* sync = CloudSync();
    const Engine::PreferenceStore& preferences = controller->Context().preferences;
    // Without progression points the span stays empty, and both summaries are still built.
    std::span<const std::int64_t> levels;
    if (const ProgressionPoints* xp = controller->XP()) {
        levels = xp->Levels();
    }
    // The cloud record may be null. The summary is then made from a null record and the minimum
    // time, and the time is not asked of a sync service that may be missing.
    const FirestoreSaveData* cloudRecord = sync != nullptr ? sync->LastCloudSave() : nullptr;
    const Engine::DateTime cloudTime =
        cloudRecord != nullptr ? sync->LastCloudSaveTime() : Engine::DateTime::MinValue();
    const SaveSummary cloud = SaveSummary::FromCloud(cloudRecord, cloudTime, levels);
    const SaveSummary device = SaveSummary::FromLocalJson(
        preferences.GetString(Game::SAVE_DATA_KEY),
        SaveTimestamps::ReadUtc(preferences, Game::LAST_SAVED_TIME, controller->UtcNow()), levels);
    (void)SaveConflictDialog::Show(cloud, device, [target = Engine::Weak<Settings>(this), sync](SaveSide kept) {
        if (sync == nullptr) {
            return;
        }
        // The choice is applied before the screen is looked up, so it takes effect even if the
        // screen is gone. Reading the handle afterwards also covers a screen that went away while
        // the choice was applied.
        const bool keepDevice = kept == SaveSide::Device;
        sync->ApplySaveChoice(keepDevice);
        Settings* screen = target.Get();
        if (keepDevice && screen != nullptr) {
            screen->Load();
        }
    });
}

} // namespace Kivvy
