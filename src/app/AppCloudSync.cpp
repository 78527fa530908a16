/*
 * Connects the game scene's cloud sync with the cloud store, the dialogs, the analytics and the
 * ads. FillPorts hands the sync a set of callbacks, while the member functions pass the settings
 * screen's questions and orders on to the sync of whichever game is active. That game is asked for
 * anew at each call, since it can come and go while this object stays. The outcome and document of
 * the last read live in FirebaseHandler, so some answers are available without a game.
 */
#include "app/AppCloudSync.h"

#include <memory>
#include <utility>

#include "cloud/SaveConflictBackup.h"
#include "engine/core/Paths.h"
#include "engine/scene/Weak.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/FirebaseHandler.h"
#include "services/GDPRConsent.h"
#include "shell/CloudSync.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/Settings.h"

namespace Kivvy {
namespace {

// The cast carries the outcome across by its number, so both sides must number the outcomes alike.
CloudReadResult LastReadResult() {
    return static_cast<CloudReadResult>(FirebaseHandler::CloudReadResult());
}

// Built afresh for each use, so nothing can be remembered in the object between a store and a
// later clear.
SaveConflictBackup BackupOf(Game& game) {
    return SaveConflictBackup(Engine::Paths::DataFolder(), game.Context().preferences, game.Context().Clock());
}

// Points into the handler's document rather than at a copy, and is null while there is no
// document.
const FirestoreSaveData* LastReadSaveRecord() {
    const PlayerData* document = FirebaseHandler::PlayerData();
    return document != nullptr ? &document->SaveData : nullptr;
}

} // namespace

AppCloudSync::AppCloudSync(std::function<Game*()> activeGame) : activeGame(std::move(activeGame)) {}

CloudSaveState AppCloudSync::StateOfLastRead() {
    CloudSaveState state;
    state.readResult = LastReadResult();
    state.document = FirebaseHandler::SharedPlayerData();
    return state;
}

void AppCloudSync::FillPorts(Game& game, CloudSyncPorts& ports) {
    // The callbacks keep this plain pointer, so the ports must not outlive the game.
    Game* controller = &game;
    ports.backupDevice = [controller] { BackupOf(*controller).StoreDevice(); };
    ports.backupCloud = [controller] { BackupOf(*controller).StoreCloud(LastReadSaveRecord()); };
    ports.clearBackup = [controller] { BackupOf(*controller).Clear(); };
    ports.reportResolved = [](std::string_view side, std::string_view reason) {
        Analytics::LogSaveConflictResolved(side, reason);
    };
    ports.showSaveChoice = [controller] {
        if (Settings* settings = controller->GetScreen<Settings>()) {
            settings->ShowSaveConflict();
        } else {
            ExtensionMethods::ThisObjectLogError(*controller, "No settings screen to ask which save to keep");
        }
    };
    // The keep-cloud read's wait; the sync itself gives up on the read after the same time.
    auto wait = std::make_shared<Engine::Weak<DialogWindow>>();
    // Both callbacks share the one slot behind the shared pointer. An earlier wait window is
    // closed before the slot is overwritten, or closeWait could no longer reach it.
    ports.showWait = [wait] {
        DialogSystem::Close(wait->Get());
        *wait = Engine::Weak<DialogWindow>(
            DialogSystem::ContactingServerDialog(CloudSync::CLOUD_REREAD_TIMEOUT_SECONDS, [] {}));
    };
    ports.closeWait = [wait] {
        DialogSystem::Close(wait->Get());
        wait->Reset();
    };
    ports.showCloudReadFailed = [] {
        DialogSystem::TextDialog("Cloud save",
                                 "Your cloud save could not be loaded. Please check your connection and try again.");
    };
    // The minute's retry: the consent choice and the ad client first, then the login.
    ports.reconnectServices = [login = std::move(ports.reconnectServices)] {
        if (!Crestavel::Ads::GDPRConsent::HasChoice()) {
            Crestavel::Ads::GDPRConsent::ShowConsentDialog();
        }
        AdsManager::RetryInitIfFailed();
        AdsManager::RetryRewardedLoadIfFailed();
        // This is what the port held before FillPorts wrapped it, so a login has to be set
        // beforehand. An empty one is skipped, because calling an empty std::function throws.
        if (login) {
            login();
        }
    };
}

// Without a game the handler's own flag answers, where the other yes-or-no questions fall back to
// false.
bool AppCloudSync::LinkRewardClaimed() const {
    Game* game = activeGame();
    return game != nullptr ? game->CloudSync().LinkRewardClaimed() : FirebaseHandler::LinkRewardClaimed();
}

bool AppCloudSync::SaveChoicePending() const {
    Game* game = activeGame();
    return game != nullptr && game->CloudSync().SaveChoicePending();
}

bool AppCloudSync::UploadInProgress() const {
    Game* game = activeGame();
    return game != nullptr && game->CloudSync().cloudSaveInProgress;
}

void AppCloudSync::HoldSaveChoice() {
    if (Game* game = activeGame()) {
        game->CloudSync().HoldSaveChoice();
    }
}

void AppCloudSync::ForgetCloudSyncState() {
    if (Game* game = activeGame()) {
        game->CloudSync().ForgetCloudSyncState();
    }
}

// With no game, done runs before this function returns; otherwise it runs later from the routine,
// and the result is looked up at that moment. Callers have to cope with both orders.
void AppCloudSync::ReadCloud(std::function<void(CloudReadResult)> done) {
    Game* game = activeGame();
    if (game == nullptr) {
        // Nothing to run the read on: answered as a read that could not be made.
        done(CloudReadResult::Failed);
        return;
    }
    // On the controller, so the read ends with the scene that asked for it.
    game->StartRoutine(FirebaseHandler::TryLoadFromCloud([done = std::move(done)] { done(LastReadResult()); }));
}

bool AppCloudSync::ClaimLinkRewardIfPending() {
    Game* game = activeGame();
    return game != nullptr && game->CloudSync().ClaimLinkRewardIfPending();
}

void AppCloudSync::ForgetLocalProgress() {
    if (Game* game = activeGame()) {
        game->CloudSync().ForgetLocalProgress();
    }
}

const FirestoreSaveData* AppCloudSync::LastCloudSave() const {
    return LastReadSaveRecord();
}

// With no document the answer is the earliest date there is, so it does not sort after a real
// save.
Engine::DateTime AppCloudSync::LastCloudSaveTime() const {
    const PlayerData* document = FirebaseHandler::PlayerData();
    return document != nullptr ? document->LastSavedTime : Engine::DateTime::MinValue();
}

void AppCloudSync::ApplySaveChoice(bool keepDevice) {
    if (Game* game = activeGame()) {
        game->CloudSync().ApplySaveChoice(keepDevice);
    }
}

} // namespace Kivvy
