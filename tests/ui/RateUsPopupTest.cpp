/*
 * Tests when the rating popup is due, how it closes and what it leaves in the save. The fixture
 * runs a game with one plain root screen under the popup and puts the player at the lowest level
 * that may see it. Dismissing the popup starts a wait of a hundred hours, while accepting marks
 * the game as rated for good. Two of the tests read that state back through a real save to show
 * that it survives a restart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/scene/Scene.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/SaveData.h"
#include "support/GameSceneHarness.h"
#include "ui/RateUsPopup.h"

namespace {

using Kivvy::RateUsPopup;
using Kivvy::TopPanelFlags;
using KivvyTest::GameSceneHarness;
using Root = KivvyTest::NumberedScreen<1>;

class RateUsPopupTest : public ::testing::Test {
protected:
    // The root screen gives the popup something to close back to, and it is added while the
    // harness arranges the scene, ahead of Start.
    RateUsPopupTest()
        : harness({.screen = {1280, 720}, .arrange = [](GameSceneHarness& h) {
                       h.AddScreen<Root>("Root", TopPanelFlags::INFO, false, true);
                   }}) {
        harness.Start();
        SetLevel(RATING_LEVEL);
    }

    static constexpr int RATING_LEVEL = Kivvy::RateUsTrackerData::MIN_POPUP_LEVEL;

    Kivvy::Game& game() { return harness.Game(); }
    // One point per level.
    void SetLevel(int level) {
        // The thresholds run from 0 to 29, so level 5 needs 4 points and levels 1 to 30 can be
        // set.
        std::vector<std::int64_t> thresholds;
        for (int i = 0; i < 30; ++i) {
            thresholds.push_back(i);
        }
        // Replaces the whole points object, so a pointer to the old one must not be kept across
        // this call.
        game().saveData.xp = std::make_unique<Kivvy::ProgressionPoints>(thresholds);
        game().saveData.xp->SetPoints(level - 1);
    }
    RateUsPopup& ShowPopup() {
        RateUsPopup* popup = game().ShowScreen<RateUsPopup>();
        EXPECT_NE(popup, nullptr) << "registered by the scene";
        popup->Load();
        harness.Advance(1.0 / 60.0);
        return *popup;
    }
    // What a later run reads back from the device save.
    Kivvy::RateUsTrackerData Reloaded() {
        game().SaveGame();
        Kivvy::SaveData save(Engine::DateTime(2000, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc));
        EXPECT_TRUE(Engine::Json::PopulateFromText(harness.store->GetString(Kivvy::Game::SAVE_DATA_KEY), save));
        return save.rateUsData;
    }

    GameSceneHarness harness;
};

TEST_F(RateUsPopupTest, ItIsDueForPlayersFromLevelFifteenUntilShown) {
    const Engine::DateTime now = harness.wall.UtcNow();
    EXPECT_TRUE(RateUsPopup::IsDue(game(), now)) << "a new game's popup is due";
    SetLevel(RATING_LEVEL - 1);
    EXPECT_FALSE(RateUsPopup::IsDue(game(), now));
}

TEST_F(RateUsPopupTest, DismissedWithTheBackKeyItWaitsAHundredHoursAcrossAReload) {
    ShowPopup();
    harness.PressBack();
    EXPECT_NE(game().activeScreen.Get(), game().GetScreen<RateUsPopup>()) << "closed";
    const Engine::DateTime shown = harness.wall.UtcNow();

    const Kivvy::RateUsTrackerData rateUs = Reloaded();
    EXPECT_FALSE(rateUs.appRated);
    // The two probes sit 0.1 hours, or six minutes, on either side of the limit, which leaves room
    // for the frames that ran between showing the popup and reading the clock.
    EXPECT_FALSE(rateUs.ShouldShowRateUsScreen(shown.AddHours(99.9)));
    EXPECT_TRUE(rateUs.ShouldShowRateUsScreen(shown.AddHours(100.1)));
    EXPECT_TRUE(harness.os.openedUrls.empty());
}

TEST_F(RateUsPopupTest, YesOpensTheStorePageAndTheGameIsNeverAskedAgain) {
    RateUsPopup& popup = ShowPopup();
    // Yes is called directly below, so this makes sure that the window really has a node for that
    // button.
    ASSERT_TRUE(harness.Headless().Scene().Find(popup.Path() + "/Window/Yes") != nullptr);
    popup.Yes();
    EXPECT_EQ(harness.os.openedUrls, (std::vector<std::string>{"market://details?id=com.veltrano.kivvy"}));
    EXPECT_FALSE(popup.ActiveSelf()) << "closed as the back key would";
    EXPECT_EQ(game().activeScreen->Name(), "Root");

    const Kivvy::RateUsTrackerData rateUs = Reloaded();
    EXPECT_TRUE(rateUs.appRated);
    // A thousand days is far beyond the wait of a hundred hours, so the refusal must come from the
    // rated mark.
    EXPECT_FALSE(rateUs.ShouldShowRateUsScreen(harness.wall.UtcNow().AddDays(1000)));
}

TEST_F(RateUsPopupTest, AStorePageTheOsRefusesStillMarksTheGameRatedWithALogLine) {
    RateUsPopup& popup = ShowPopup();
    popup.applicationId = "";
    // The capture has to exist before Yes runs, or the line would be logged unseen.
    Engine::LogCapture log;
    popup.Yes();
    EXPECT_TRUE(log.Contains("[RateUsPopup] The store page did not open"));
    EXPECT_TRUE(game().saveData.rateUsData.appRated);
}

} // namespace
