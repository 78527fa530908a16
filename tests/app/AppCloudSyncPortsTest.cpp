/*
 * Checks the callbacks that AppCloudSync puts into CloudSyncPorts, and the adapter the settings
 * screen uses, against a game run by the scene harness. The fixture starts the game and fills the
 * ports; the tests then call them and read the effect from the backup file, the dialog stack, the
 * analytics events, the fake services or the preference store. The dialog stack and
 * Game::SaveConflictPending are static, so what one test leaves behind could reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppCloudSync.h"
#include "cloud/SaveConflictBackup.h"
#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/json/JsonText.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeAdMediationService.h"
#include "platform/FakeConsentService.h"
#include "services/AdsManager.h"
#include "services/GDPRConsent.h"
#include "shell/CloudSync.h"
#include "shell/Game.h"
#include "support/DataFolderVariable.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "support/TemporaryFolder.h"
#include "ui/DialogSystem.h"

namespace {

using Kivvy::AppCloudSync;
using Kivvy::DialogSystem;
using Kivvy::Game;

// Gives "none" when the file cannot be opened, "unreadable" when it does not parse to an object
// with a text Source, and otherwise that text, such as "device".
std::string BackupSource(const std::filesystem::path& folder) {
    std::ifstream file(folder / Kivvy::SaveConflictBackup::FILE_NAME);
    if (!file) {
        return "none";
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto backup = Engine::Json::Parse(text);
    return backup && backup->is_object() && (*backup)["Source"].is_string() ? (*backup)["Source"].get<std::string>()
                                                                             : "unreadable";
}

class AppCloudSyncPortsTest : public testing::Test {
protected:
    // The stack is cleared before the start for dialogs of earlier tests, and after it for those
    // the start itself may open. The account id has to be set before Start.
    AppCloudSyncPortsTest() {
        DialogSystem::ClearStack();
        harness.accountId = "owner";
        harness.Start();
        DialogSystem::ClearStack();
        // Set before FillPorts, which keeps this callback as the login step and puts the consent
        // and ad retries ahead of it.
        ports.reconnectServices = [this] { calls.push_back("login"); };
        AppCloudSync::FillPorts(harness.Game(), ports);
    }
    ~AppCloudSyncPortsTest() override { DialogSystem::ClearStack(); }

    // The order of these members matters: the folder exists before the variable that points to it,
    // and both before the harness starts. Destruction runs the other way, so the folder goes after
    // its users.
    KivvyTest::TemporaryFolder folder;
    KivvyTest::DataFolderVariable data{folder.path};
    KivvyTest::GameSceneHarness harness{{.screen = {1280, 720}, .gameScreens = true}};
    Kivvy::CloudSyncPorts ports;
    std::vector<std::string> calls;
};

// The losing side goes to the one backup file of the data folder; no cloud document read keeps nothing.
TEST_F(AppCloudSyncPortsTest, TheBackupPortsKeepTheLosingSideInTheDataFolder) {
    // The device backup is taken from the stored save, so a small document under the save key is
    // enough.
    harness.store->SetString(Game::SAVE_DATA_KEY, R"({"username":"device"})");
    ports.backupDevice();
    EXPECT_EQ(BackupSource(folder.path), "device");
    ports.backupCloud();
    EXPECT_EQ(BackupSource(folder.path), "device") << "no cloud document was read: the earlier backup stays";
    ports.clearBackup();
    EXPECT_EQ(BackupSource(folder.path), "none");
}

// The dialogs the sync asks for, and the report of a decided conflict.
TEST_F(AppCloudSyncPortsTest, TheDialogPortsOpenTheWaitTheFailureAndTheChoiceAndTheReportIsSent) {
    ports.showWait();
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Please wait");
    EXPECT_EQ(KivvyTest::TopDialogText(), "Contacting server, please wait...");
    ports.closeWait();
    // An empty header means that no dialog is open.
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "");
    ports.closeWait(); // twice, as after its own timeout

    ports.showSaveChoice();
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Which progress to keep?");
    ports.showCloudReadFailed();
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Cloud save") << "over the choice, which stays open";
    EXPECT_EQ(KivvyTest::TopDialogText(),
              "Your cloud save could not be loaded. Please check your connection and try again.");

    ports.reportResolved("device", "player_choice");
    // Asserted first, because back() on an empty vector is undefined.
    ASSERT_FALSE(harness.analytics.events.empty());
    EXPECT_EQ(harness.analytics.events.back().name, "save_conflict_resolved");
}

// The minute's retry opens the consent flow while the player has no choice, retries a failed ad start, then
// logs in.
TEST_F(AppCloudSyncPortsTest, TheServiceRetryAsksForConsentAndRetriesTheAdsBeforeTheLogin) {
    // The fakes, the queue and the clock are declared before the two scopes that point to them, so
    // they are destroyed after them.
    Engine::MainThreadQueue mainThread;
    Engine::FrameClock clock;
    Platform::FakeConsentService consent{harness.store.get()};
    Platform::FakeAdMediationService mediation;
    Crestavel::Ads::GDPRConsent::ScopedServices consentScope{{&consent, &mediation, harness.store.get(), &mainThread}};
    Kivvy::AdsManager::ScopedServices adsScope{{&mediation, nullptr, &clock, "kivvydesk", "kivvyrewarded001", nullptr}};
    consent.status = Platform::ConsentStatus::Unknown;
    // The update leaves the status Unknown too, so the request itself does not count as a choice
    // by the player.
    consent.statusAfterUpdate = Platform::ConsentStatus::Unknown;

    ports.reconnectServices();
    EXPECT_EQ(std::count(consent.calls.begin(), consent.calls.end(), "RequestInfoUpdate"), 1);
    EXPECT_EQ(std::count(mediation.calls.begin(), mediation.calls.end(), "Start"), 1) << "never started: retried";
    EXPECT_EQ(calls, std::vector<std::string>{"login"});

    consent.status = Platform::ConsentStatus::Obtained;
    ports.reconnectServices();
    // The counts run over the whole test: still 1 after the second call means that no new request
    // was made, while the login list has grown to two.
    EXPECT_EQ(std::count(consent.calls.begin(), consent.calls.end(), "RequestInfoUpdate"), 1) << "a choice was made";
    EXPECT_EQ(calls, (std::vector<std::string>{"login", "login"}));
}

// The settings screen's view of the sync reaches the active game's, and is safe without one.
TEST_F(AppCloudSyncPortsTest, TheSettingsAdapterForwardsToTheActiveGameAndIsSafeWithoutOne) {
    Game* active = &harness.Game();
    // The adapter asks this function for the game, so clearing the pointer later takes the game
    // away from the same adapter.
    AppCloudSync sync([&active] { return active; });
    sync.HoldSaveChoice();
    EXPECT_TRUE(sync.SaveChoicePending());
    // The stored value is the account id the fixture set, which ties the pending choice to that
    // account.
    EXPECT_EQ(harness.store->GetString(Game::SAVE_CHOICE_KEY), "owner");
    EXPECT_TRUE(Game::SaveConflictPending);
    sync.ForgetCloudSyncState();
    EXPECT_FALSE(sync.SaveChoicePending());
    EXPECT_FALSE(Game::SaveConflictPending);

    active = nullptr;
    sync.HoldSaveChoice();
    sync.ApplySaveChoice(true);
    sync.ForgetLocalProgress();
    EXPECT_FALSE(sync.SaveChoicePending());
    EXPECT_FALSE(sync.UploadInProgress());
    EXPECT_FALSE(sync.ClaimLinkRewardIfPending());
    EXPECT_EQ(sync.LastCloudSave(), nullptr);
    // Collecting the answers in a list shows that the callback ran exactly once, and before
    // ReadCloud returned.
    std::vector<Kivvy::CloudReadResult> answers;
    sync.ReadCloud([&answers](Kivvy::CloudReadResult result) { answers.push_back(result); });
    EXPECT_EQ(answers, std::vector<Kivvy::CloudReadResult>{Kivvy::CloudReadResult::Failed});
    // The key was written in the first half, so this also relies on ForgetCloudSyncState having
    // removed it.
    EXPECT_FALSE(harness.store->HasKey(Game::SAVE_CHOICE_KEY)) << "nothing reached the game";
}

} // namespace
