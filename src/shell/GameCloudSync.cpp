/*
 * Connects the save sync to the running game. MakeCloudSync fills a table of callbacks, some
 * working on this Game's save and scene and others on the static FirebaseHandler, and gives it to
 * a new CloudSync. Control later comes back through those callbacks, so the ones that capture this
 * need the Game to be alive whenever they run.
 */
#include "cloud/FirestoreSaveData.h"
#include "engine/core/Clock.h"
#include "services/Analytics.h"
#include "services/FirebaseHandler.h"
#include "services/FirebaseLoginAuth.h"
#include "shell/CloudSync.h"
#include "shell/Currency.h"
#include "shell/Game.h"
#include "ui/Settings.h"

namespace Kivvy {
namespace {

// The result is carried over by number, so the handler's values must match those of
// CloudReadResult. When no player data was read, cloudTime keeps its default, so documentRead has
// to be checked first.
CloudSnapshot CloudSnapshotOfLastRead() {
    CloudSnapshot snapshot;
    snapshot.result = static_cast<CloudReadResult>(FirebaseHandler::CloudReadResult());
    snapshot.documentRead = FirebaseHandler::PlayerData() != nullptr;
    if (snapshot.documentRead) {
        snapshot.cloudTime = FirebaseHandler::PlayerData()->LastSavedTime;
    }
    return snapshot;
}

} // namespace

void Game::MakeCloudSync() {
    CloudSyncPorts ports;
    ports.preferences = &context.preferences;
    ports.utcClock = &context.Clock();
    ports.realSeconds = [this] { return Clock().RealtimeSinceStartup(); };
    ports.saveLocally = [this](Engine::DateTime& utcNow) { return TrySaveLocally(utcNow); };
    ports.loadDevice = [this] { LoadFromLocal(); };
    ports.adoptCloud = [this] { return AdoptCloudCopy(); };
    ports.accountId = [this] { return context.signedInAccountId ? context.signedInAccountId() : std::string(); };
    ports.restartScene = [this] { RestartScene(); };
    ports.recordLinkRewardClaimed = [this] { return saveData.linkRewardClaimed; };
    // Pays on each call without looking at linkRewardClaimed; the flag set here is what
    // recordLinkRewardClaimed reports afterwards.
    ports.grantLinkReward = [this](const std::string& accountId) {
        saveData.playerWallet.AddCurrency(Currency(CurrencyType::Zindo, Kivvy::CloudSync::LINK_REWARD_ZINDO),
                                          Analytics::Source::LinkingAccount, accountId);
        saveData.linkRewardClaimed = true;
    };
    // The cloud store: the signed-in account's one document.
    ports.accountLinked = [] { return FirebaseHandler::IsLoggedIn() && !FirebaseHandler::IsAnonymous(); };
    ports.cloudStateKnown = [] { return FirebaseHandler::CloudStateIsKnown(); };
    ports.accountActionRunning = [] { return Settings::AccountActionInProgress; };
    ports.upload = [this](Engine::DateTime utcNow) {
        // The device save just written refreshed the jobs, trucks, badges and road rewards in the record.
        FirestoreSaveData data;
        data.InitializeData(saveData);
        return FirebaseHandler::SaveToCloud(data.ToDocument(), utcNow);
    };
    ports.readCloud = [this](std::function<void(CloudSnapshot)> done) {
        // The snapshot is taken when the load calls back, not when it starts, so it shows what
        // that read found.
        StartRoutine(FirebaseHandler::TryLoadFromCloud([done] { done(CloudSnapshotOfLastRead()); }));
    };
    ports.rereadForKeepCloud = [this](std::function<void(bool)> done) {
        StartRoutine(FirebaseHandler::TryRefreshCloudSave(std::move(done)));
    };
    ports.forgetCloudRead = [] { FirebaseHandler::ForgetCloudSave(); };
    ports.reconnectServices = [this] {
        // A login already under way is left to finish instead of starting a second one beside it.
        if (!FirebaseHandler::loginInProgress) {
            StartRoutine(FirebaseHandler::TryLogin());
        }
    };
    // Runs after the defaults are set, so the hook can replace any port, and before the move below
    // empties the table.
    if (context.cloudSyncPorts) {
        context.cloudSyncPorts(*this, ports);
    }
    cloudSync = std::make_unique<Kivvy::CloudSync>(std::move(ports), SaveConflictPending, localProgressDeleted,
                                                   AccountDeletionInProgress);
    FirebaseLoginAuth::forgetCloudSyncState = cloudSync->ForgetCloudSyncStateCallback();
}

} // namespace Kivvy
