/*
 * Plays the whole path of linking to an account that already has a cloud save, in a headless
 * application. A separate game copy first writes that save into a cloud file; the application then
 * runs with its own data folder on the same file, links, is offered the choice and keeps the
 * cloud. The balance the first copy reported has to be the one the restarted game holds. Progress
 * depends on stepping frames by hand, since both the wall clock and the game move only through
 * Step.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PreferenceStore.h"
#include "progression/ForcedTutorial.h"
#include "progression/ForcedTutorialView.h"
#include "services/FirebaseHandler.h"
#include "shell/Currency.h"
#include "shell/Game.h"
#include "support/BootDriver.h"
#include "support/DataFolderVariable.h"
#include "support/DialogReading.h"
#include "support/GameCopyProcess.h"
#include "support/TemporaryFolder.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/Settings.h"

namespace {

using KivvyTest::GameCopyProcess;

class AppCloudSyncTest : public testing::Test {
protected:
    void Step(Engine::Application& application, int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            // The wall clock and the frame advance by the same sixtieth of a second, so the two
            // stay in step.
            wall.Advance(Engine::TimeSpan::FromSeconds(1.0 / 60.0));
            application.StepFrame(1.0 / 60.0);
            // The cloud file's worker answers in real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool StepUntilDialog(Engine::Application& application, const std::string& header) {
        // At most 1800 frames, which is 30 seconds of game time and at least 3.6 seconds of real
        // time at 2 ms a frame. A dialog that is already open costs no frame.
        for (int frame = 0; frame < 1800 && KivvyTest::TopDialogHeader() != header; ++frame) {
            Step(application);
        }
        return KivvyTest::TopDialogHeader() == header;
    }
    static std::int64_t Zindo(Kivvy::Game& game) {
        const Kivvy::Currency* held = game.saveData.playerWallet.currencies.Find(Kivvy::CurrencyType::Zindo);
        // -1 tells a wallet without this currency from one that holds 0.
        return held != nullptr ? held->Amount : -1;
    }

    KivvyTest::TemporaryFolder folder;
    // A fixed start keeps the date independent of the machine. As a fixture member the clock
    // outlives the application that refers to it.
    Engine::ManualWallClock wall{Engine::DateTime(2026, 6, 1, 12, 10, 0, 0, Engine::DateTimeKind::Utc)};
};

// The window app's own wiring: the settings screen's link reads the linked account's cloud through the app's
// sync adapter, offers the choice with the cloud save's figures, and keeping the cloud restarts the game scene
// on the copy the keep-cloud read found.
TEST_F(AppCloudSyncTest, LinkingToAnAccountWithACloudSaveOffersTheChoiceAndKeepingTheCloudPlaysIt) {
    // The one path both sides share: the other copy and the device have separate data folders and
    // meet in this cloud file.
    const auto cloud = folder.path / "cloud.sqlite";
    const std::string other =
        GameCopyProcess(cloud, folder.path / "other").Run(0, "boot tutorial-done link 0 press AWESOME earn 100 zindo quit");
    // The expected balance is read from the other copy's output instead of being written down
    // here, and that output is printed if the check fails.
    const long long played = GameCopyProcess::ZindoIn(other);
    ASSERT_GT(played, 100) << other;

    // Set before the app is created, so that its start already finds the device's folder and the
    // cloud file.
    KivvyTest::DataFolderVariable data(folder.path / "device", cloud);
    // Declared ahead of the application, which takes it by reference and so has to be destroyed
    // first.
    Kivvy::KivvyApp host;
    Engine::AppOptions options;
    options.headless = true;
    Engine::Application application(options, host, wall);
    ASSERT_TRUE(application.Initialize());
    ASSERT_TRUE(KivvyTest::BootIntoGame(host, application));
    Kivvy::Game* device = host.ActiveGame();
    // The player is past the forced tutorial: its tint and pointer go.
    device->saveData.tutorialFinished = true;
    if (auto* tutorial = device->FindInChildren<Kivvy::ForcedTutorial>(Engine::IncludeInactive::Yes)) {
        if (Kivvy::ForcedTutorialView* view = tutorial->tutorialView.Get()) {
            view->SetActive(false);
        }
        tutorial->SetActive(false);
    }
    Kivvy::Settings* settings = device->GetScreen<Kivvy::Settings>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(device->Context().cloudSync, nullptr) << "the app gives the settings screen the game's sync";

    settings->OnLinkAccountClick();
    ASSERT_TRUE(StepUntilDialog(application, "CHOOSE AN ACCOUNT"));
    // Picks the account by its button; the Loaded outcome checked below proves that its cloud save
    // was found.
    ASSERT_TRUE(KivvyTest::PressTopDialogButton("1"));
    ASSERT_TRUE(StepUntilDialog(application, "Account linked"));
    EXPECT_EQ(KivvyTest::TopDialogText(), "Your account was successfully linked!") << "no reward while a save waits";
    EXPECT_EQ(Kivvy::FirebaseHandler::CloudReadResult(), Kivvy::FirebaseHandler::CloudReadOutcome::Loaded);
    EXPECT_TRUE(Kivvy::Game::SaveConflictPending);
    EXPECT_FALSE(device->CanUploadToCloud()) << "nothing is uploaded over the cloud save while the choice waits";

    ASSERT_TRUE(KivvyTest::PressTopDialogButton("AWESOME"));
    // The choice is not expected at once: it gets two frames to open after the reward dialog
    // closes.
    Step(application, 2);
    ASSERT_EQ(KivvyTest::TopDialogHeader(), "Which progress to keep?");
    const Kivvy::FirestoreSaveData* offered = device->Context().cloudSync->LastCloudSave();
    ASSERT_NE(offered, nullptr) << "the dialog compares the read cloud record";
    // The picture is taken just when the variable names a folder; other runs skip it.
    if (const char* shots = std::getenv("KIVVY_SCREENSHOT_DIR")) {
        EXPECT_TRUE(application.SaveScreenshot(std::filesystem::path(shots) / "app_link_save_choice.png"));
    }

    int loads = 0;
    // Connected after the boot, so the first scene load is not counted and the restart alone has
    // to bring the number to 1. The connection ends before the counter it refers to.
    Engine::ScopedConnection loaded = host.Scenes()->onSceneLoaded.Add([&loads](Engine::Scene&) { ++loads; });
    ASSERT_TRUE(KivvyTest::PressTopDialogButton("KEEP CLOUD"));
    // Both conditions are needed: Initialized is static and may still be true from the first game,
    // so a load has to be seen before it says anything about the new one.
    for (int frame = 0; frame < 1800 && !(loads > 0 && Kivvy::Game::Initialized); ++frame) {
        Step(application);
    }
    ASSERT_EQ(loads, 1) << "keeping the cloud restarts the game scene";
    // The game is fetched again because the earlier pointer belongs to the scene that was
    // replaced.
    Kivvy::Game* restarted = host.ActiveGame();
    ASSERT_NE(restarted, nullptr);
    // Equal to the other copy's figure, so the balance came from the cloud save and not from the
    // device's own progress.
    EXPECT_EQ(Zindo(*restarted), played) << "the restart loaded the copy the keep-cloud read found";
    EXPECT_FALSE(Kivvy::Game::SaveConflictPending);
    const Engine::PreferenceStore& store = restarted->Context().preferences;
    EXPECT_FALSE(store.HasKey(Kivvy::Game::KEEP_CLOUD_KEY)) << "the adopted copy was written to the device";
    EXPECT_FALSE(store.HasKey(Kivvy::Game::SAVE_CHOICE_KEY));
}

} // namespace
