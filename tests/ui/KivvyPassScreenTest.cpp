/*
 * Drives the pass screen inside a full headless game: opening it, claiming rewards, buying levels,
 * scrolling the track, working the quest panel and closing at the season's end. The fixture fixes
 * the clock, season and player level, and the tests then act through presses, clicks or direct
 * calls and read back labels, balances and save data. Dialogs live on a static stack shared by the
 * whole process, so it is cleared around each test and between steps that look at the top dialog.
 * State changed through the data objects reaches the widgets when the screen loads or updates its
 * view.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "progression/GameTask.h"
#include "progression/KivvyPassData.h"
#include "progression/KivvyPassTaskSystem.h"
#include "progression/KivvyPassTestSupport.h"
#include "progression/TruckReward.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "support/TimeZoneScope.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogToggle.h"
#include "ui/DialogWindow.h"
#include "ui/GameMenu.h"
#include "ui/KivvyPass.h"
#include "ui/KivvyPassLevelView.h"
#include "ui/KivvyPassTask.h"
#include "ui/ProgressBar.h"
#include "world/City.h"
#include "world/EnRoute.h"

using namespace Kivvy;
using Engine::DateTime;
using Engine::DateTimeKind;
using KivvyTest::TopDialogHeader;
using KivvyTest::TopDialogText;

namespace {

// A missing node counts as not shown, and a node that is active itself still counts as hidden
// while one of its ancestors is inactive.
bool Shown(const Engine::Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

// A label that is gone reads as an empty string, so a comparison with expected text fails in the
// report instead of crashing on a null pointer.
std::string TextOf(const Engine::Weak<Engine::Text>& label) {
    return label.Get() != nullptr ? label.Get()->GetText() : "";
}

// The game scene with its screens at 1280 x 720 (scale 4) on 2026-01-01 12:00 UTC, a January season running
// and the player at level 3.
class KivvyPassScreenTest : public testing::Test {
protected:
    // The season is set before the game is built and started, so the game finds it running from
    // its first tick. The stack is cleared a second time after Start because starting the game may
    // leave dialogs of its own, which would otherwise be read as the test's result.
    KivvyPassScreenTest() {
        DialogSystem::ClearStack();
        season.Set(1, DateTime(2025, 12, 31, 0, 0, 0, DateTimeKind::Utc), SeasonEnd);
        harness = std::make_unique<KivvyTest::GameSceneHarness>(
            KivvyTest::GameSceneHarness::Options{.screen = {1280, 720}, .gameScreens = true});
        harness->Start();
        DialogSystem::ClearStack();
        TheGame().XP()->SetPoints(200); // level 3
    }
    // The game goes first, while the season and the time zone it ran under still exist, and the
    // stack is cleared afterwards so that the next test starts with no dialogs.
    ~KivvyPassScreenTest() override {
        harness.reset();
        DialogSystem::ClearStack();
    }

    Game& TheGame() { return harness->Game(); }
    KivvyPass& Screen() { return *TheGame().GetScreen<KivvyPass>(); }
    KivvyPassData& Pass() { return TheGame().saveData.kivvyPassData; }
    ProgressionPoints& PassXp() { return *TheGame().KivvyPassXP(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
    // Levels count from 1 and the views from 0, so Row(1) is element 0. The index is not checked:
    // the level must lie between 1 and the number of views, and the screen must have built its
    // rows.
    KivvyPassLevelView& Row(int level) { return *Screen().LevelViews()[static_cast<std::size_t>(level - 1)].Get(); }
    // Sets the points to the threshold stored for that level, the lowest total that reaches it.
    // The same shift by one applies, so level 1 uses element 0.
    void SetLevel(int level) { PassXp().SetPoints(PassXp().Levels()[static_cast<std::size_t>(level - 1)]); }

    // The pass button of the menu on the screen that is open, pressed as the player does.
    void OpenThroughMenu() {
        Kivvy::Screen* shown = TheGame().activeScreen.Get();
        GameMenu* menu = nullptr;
        if (auto* city = dynamic_cast<City*>(shown)) {
            menu = city->gameMenu.Get();
        } else if (auto* road = dynamic_cast<EnRoute*>(shown)) {
            menu = road->gameMenu.Get();
        }
        ASSERT_NE(menu, nullptr);
        Engine::Node* button = menu->Find("Bar/KivvyPass");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(harness->Press(*button));
        harness->Advance(1.0 / 60.0);
    }
    // Skips the menu and its level and season checks, so a test can start from the open screen.
    // Load is called by hand here, and one frame then runs before the widgets are read.
    void Open() {
        ASSERT_EQ(TheGame().ShowScreen<KivvyPass>(), &Screen());
        Screen().Load();
        harness->Advance(1.0 / 60.0);
    }
    // Writes an image when KIVVY_SCREENSHOTS names a folder and otherwise does nothing. The result
    // of the save is dropped, so a failed write does not fail the test.
    void KeepScreenshot(const char* file) {
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness->Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }
    // The index follows the order of the buttons in that dialog, which differs between dialogs:
    // button 0 confirms the premium offer but cancels a level purchase.
    static void ClickTop(int index) { DialogSystem::TopDialog()->ButtonAt(index)->Click(); }

    static inline const DateTime SeasonEnd = DateTime(2026, 1, 31, 0, 0, 0, DateTimeKind::Utc);

    // Members are built in this order and destroyed in reverse, so the zone and the season outlast
    // the harness. Keep the harness last.
    KivvyTest::TimeZoneScope zone{"UTC"};
    KivvyTest::PassSeason season;
    std::unique_ptr<KivvyTest::GameSceneHarness> harness;
};

} // namespace

TEST_F(KivvyPassScreenTest, ThePassRefusesBelowLevelThreeAndOutsideASeason) {
    struct Case {
        const char* name;
        std::int64_t playerPoints;
        bool seasonRuns;
        const char* text;
    };
    // Each case breaks one condition alone: 100 points leave the player at level 2 in a running
    // season, while 200 points reach level 3 with no season. The season case must stay last,
    // because clearing the season is not undone within the loop.
    const Case cases[] = {
        {"level 2", 100, true, "Keep playing! You must reach level 3 to unlock Kivvy Pass."},
        {"no season", 200, false, "New Kivvy Pass season coming soon! Please return when the new season starts."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSystem::ClearStack();
        harness->Advance(1.0 / 60.0);
        TheGame().XP()->SetPoints(c.playerPoints);
        if (!c.seasonRuns) {
            season.Clear();
        }
        // Taken before the press, so the check below compares with the screen the player really
        // came from.
        Kivvy::Screen* before = TheGame().activeScreen.Get();
        OpenThroughMenu();
        EXPECT_EQ(TopDialogHeader(), "Kivvy Pass unavailable");
        EXPECT_EQ(TopDialogText(), c.text);
        EXPECT_EQ(TheGame().activeScreen.Get(), before) << "navigated back";
        // A refused opening must stop before the level rows are created.
        EXPECT_FALSE(Screen().LevelsBuilt());
    }
}

TEST_F(KivvyPassScreenTest, TheMenuOpensTheTrackAtItsStartAndTheBackKeyLeavesIt) {
    Kivvy::Screen* before = TheGame().activeScreen.Get();
    OpenThroughMenu();
    ASSERT_EQ(TheGame().activeScreen.Get(), &Screen());
    ASSERT_TRUE(Screen().LevelsBuilt());
    ASSERT_EQ(Screen().LevelViews().size(), static_cast<std::size_t>(PassXp().MaxLevel()));
    EXPECT_EQ(TextOf(Screen().levelLabel), "1");
    // With no points yet, progress is counted towards the second entry's requirement, the step
    // from level 1 to level 2.
    EXPECT_EQ(TextOf(Screen().progressLabel),
              "0/" + std::to_string(TheGame().kivvyPassRewardData->Rewards[1].pointsRequired));
    // From 1 January 12:00 to 31 January 00:00 is 29 days and 12 hours, so the countdown starts
    // with 29.
    EXPECT_TRUE(TextOf(Screen().timerLabel).starts_with("Season ends in:\n<color=#ff00fd>29:"));
    // The first and last rows use the bar made for the ends of the track, and row 2 stands for
    // those in between.
    EXPECT_TRUE(Shown(Row(1).startEndProgressBar.Get()));
    EXPECT_FALSE(Shown(Row(2).startEndProgressBar.Get()));
    EXPECT_TRUE(Shown(Row(PassXp().MaxLevel()).startEndProgressBar.Get()));
    EXPECT_FALSE(Shown(Row(1).progressBar.Get()));
    EXPECT_FALSE(Shown(Row(1).levelUpButton.Get()));
    EXPECT_TRUE(Shown(Row(2).levelUpButton.Get())) << "the next level offers its purchase";
    EXPECT_FALSE(Shown(Row(3).levelUpButton.Get()));
    // Premium tiles are locked until the premium track is granted; free tiles carry no lock at all.
    EXPECT_TRUE(Shown(Row(1).PremiumTile()->lockIcon.Get()));
    EXPECT_EQ(Row(1).FreeTile()->lockIcon.Get(), nullptr);
    EXPECT_EQ(Row(1).FreeTile()->State(), KivvyPassRewardState::Unclaimed);
    EXPECT_EQ(Row(2).FreeTile()->State(), KivvyPassRewardState::Unreached);
    EXPECT_EQ(Screen().scrollViewContent.Get()->Rect().anchoredPosition.x, 0) << "held at the start";
    harness->Advance(1);
    KeepScreenshot("kivvy_pass_track_start.png");

    harness->PressBack();
    EXPECT_EQ(TheGame().activeScreen.Get(), before);
    EXPECT_FALSE(Screen().ActiveSelf());
}

TEST_F(KivvyPassScreenTest, EachTrackClaimsItsRewardAndThePremiumOneGoesThroughTheStore) {
    Open();
    // Balances are compared with a reading taken just before the claim, so the starting amounts of
    // a new game do not matter.
    const std::int64_t coins = Balance(CurrencyType::Coins);
    KivvyPassRewardView& free = *Row(1).FreeTile();
    EXPECT_TRUE(harness->Press(*free.rewardButton.Get()));
    EXPECT_EQ(Balance(CurrencyType::Coins), coins + 500);
    EXPECT_EQ(free.State(), KivvyPassRewardState::Claimed);
    EXPECT_EQ(TopDialogHeader(), "Free kivvy pass level <color=#00ff00>(1)</color> reward");
    DialogSystem::ClearStack();
    EXPECT_FALSE(free.rewardButton.Get()->Interactable()) << "a claimed tile takes no more clicks";

    // Without premium a premium tile opens the offer, whose confirm asks the store.
    KivvyPassRewardView& premium = *Row(1).PremiumTile();
    premium.rewardButton.Get()->Click();
    EXPECT_EQ(TopDialogHeader(), "Get kivvy pass");
    // Opening the offer must not contact the store yet; the request appears after the confirm
    // click.
    EXPECT_TRUE(harness->inAppStore.requests.empty());
    harness->Advance(0.5);
    KeepScreenshot("kivvy_pass_offer.png");
    ClickTop(0);
    // Comparing the whole list also proves that the store was asked exactly once.
    EXPECT_EQ(harness->inAppStore.requests, std::vector<std::string>{"kivvy_pass_premium"});
    EXPECT_TRUE(Pass().unlocked);
    // The label moves from level 1 to level 6, so the premium grant brings five levels along with
    // the unlock.
    EXPECT_EQ(TextOf(Screen().levelLabel), "6") << "the grant redrew the screen";
    EXPECT_TRUE(Shown(Screen().activeRibbon.Get()));
    EXPECT_FALSE(Shown(Screen().activateButton.Get()));
    EXPECT_FALSE(Shown(premium.lockIcon.Get()));
    // With the pass already unlocked, the same call gives a notice in place of a second offer.
    Screen().OpenKivvyPassDialog();
    EXPECT_EQ(TopDialogHeader(), "Ooops");
    DialogSystem::ClearStack();

    // Read after the premium grant, so the difference below is this one reward and nothing the
    // grant itself may have paid.
    const std::int64_t zindo = Balance(CurrencyType::Zindo);
    // The tile that opened the offer earlier now claims its reward, because its click depends on
    // whether the premium track is unlocked.
    premium.rewardButton.Get()->Click();
    EXPECT_EQ(Balance(CurrencyType::Zindo), zindo + 20);
    EXPECT_EQ(premium.State(), KivvyPassRewardState::Claimed);
    EXPECT_EQ(TopDialogHeader(), "Premium kivvy pass level <color=#00ff00>(1)</color> reward");
}

TEST_F(KivvyPassScreenTest, ALevelPurchaseAsksUntilToldNotTo) {
    // Each level costs 99, so 500 covers the four purchases here: 401 is left after the first, 203
    // after the third and 104 after the fourth.
    TheGame().PlayerWallet().currencies[CurrencyType::Zindo] = Currency(CurrencyType::Zindo, 500);
    Open();
    Row(2).levelUpButton.Get()->Click();
    EXPECT_EQ(TopDialogHeader(), "Level purchase");
    EXPECT_EQ(TopDialogText(), "Are you sure you want to spend " + KivvyPass::KIVVY_PASS_LEVELUP_COST.ToString() +
                                   " to gain Kivvy pass level?");
    ClickTop(0); // cancel
    EXPECT_EQ(PassXp().CurrentLevel(), 1);
    EXPECT_FALSE(DialogSystem::IsDialogVisible());

    Row(2).levelUpButton.Get()->Click();
    ClickTop(1); // confirm, asking again next time
    EXPECT_EQ(PassXp().CurrentLevel(), 2);
    EXPECT_EQ(Balance(CurrencyType::Zindo), 401);
    EXPECT_FALSE(Pass().doNotShowLevelUpDialog);
    // The purchase button moves on with the level: it sits on the row just above the current one
    // and leaves the row that was bought.
    EXPECT_TRUE(Shown(Row(3).levelUpButton.Get()));
    EXPECT_FALSE(Shown(Row(2).levelUpButton.Get()));

    Row(3).levelUpButton.Get()->Click();
    // The toggle is reached by position, as the first child of the dialog content's second child.
    // A change to the dialog's layout breaks this path, and the cast to a reference then throws if
    // it finds another type.
    Engine::Node& group = DialogSystem::TopDialog()->ContentContainer().Child(1);
    dynamic_cast<DialogToggle&>(group.Child(0)).Toggle();
    ClickTop(1);
    // The choice is kept in the pass's save data once the purchase is confirmed, and the next
    // click reads it to skip the dialog.
    EXPECT_TRUE(Pass().doNotShowLevelUpDialog);
    EXPECT_EQ(PassXp().CurrentLevel(), 3);

    Row(4).levelUpButton.Get()->Click();
    EXPECT_FALSE(DialogSystem::IsDialogVisible()) << "bought at once";
    EXPECT_EQ(PassXp().CurrentLevel(), 4);
    EXPECT_EQ(Balance(CurrencyType::Zindo), 203);

    // One second before the end a purchase still goes through and raises the level from 4 to 5.
    // With the clock at the end itself, InstantLevelUp is called directly and must refuse, so the
    // level stays at 5.
    harness->wall.Set(SeasonEnd.AddSeconds(-1));
    Row(5).levelUpButton.Get()->Click(); // the season ends after the click's tick
    harness->wall.Set(SeasonEnd);
    Screen().InstantLevelUp();
    EXPECT_EQ(TopDialogHeader(), "Season over");
    EXPECT_EQ(PassXp().CurrentLevel(), 5) << "the click before the end still bought its level";
}

TEST_F(KivvyPassScreenTest, TheTrackScrollsToALevelHeldInsideBothEnds) {
    Open();
    Engine::Node& content = *Screen().scrollViewContent.Get();
    const float view = Screen().scrollView.Get()->Size().x;
    const float track = Screen().columnWidth * static_cast<float>(Screen().LevelViews().size());
    // The expected end position, view - track, is negative only when the track is wider than the
    // view. Without that there would be nothing to scroll and the cases below would make no sense.
    ASSERT_GT(track, view);
    struct Case {
        int level;
        float x;
    };
    const float width = Screen().columnWidth;
    // A level's column is centred where the ends allow it. The middle of column 15 lies 14.5
    // widths from the start, so the content moves to view / 2 - 14.5 widths. Levels near or beyond
    // an end stop at 0 or at view - track, which is why -3 lands with 1 and the top level plus 10
    // lands with the top level.
    const Case cases[] = {
        {-3, 0},
        {1, 0},
        {15, view / 2 - 14.5f * width},
        {PassXp().MaxLevel(), view - track},
        {PassXp().MaxLevel() + 10, view - track},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Screen().ScrollToLevel(c.level);
        EXPECT_FLOAT_EQ(content.Rect().anchoredPosition.x, c.x);
    }

    // Near the top: the track opens at its end, claimed and unclaimed tiles side by side.
    DialogSystem::ClearStack();
    // The screen is left first, so that Open shows and loads it afresh with the changed save data.
    harness->PressBack();
    Pass().unlocked = true;
    SetLevel(PassXp().MaxLevel() - 1);
    // Claims run up to three below the top. The two levels after that are reached but unclaimed,
    // and the top level is not reached yet.
    for (int level = 1; level < PassXp().MaxLevel() - 2; ++level) {
        Pass().freeRewardsClaimed.Set(level, true);
        Pass().premiumRewardsClaimed.Set(level, true);
    }
    Open();
    EXPECT_FLOAT_EQ(content.Rect().anchoredPosition.x, view - track);
    EXPECT_TRUE(Shown(Row(PassXp().MaxLevel()).levelUpButton.Get()));
    harness->Advance(1);
    KeepScreenshot("kivvy_pass_track_end.png");

    SetLevel(PassXp().MaxLevel());
    // The points were changed directly, so the view is told to redraw before its widgets are read.
    Screen().UpdateView();
    EXPECT_FALSE(Shown(Screen().dailyTask1.Get())) << "no quests at the top level";
    // ActiveSelf looks at the label's own flag, so the check does not depend on whether the panel
    // around it is open.
    EXPECT_TRUE(Screen().maxLevelReachedLabel.Get()->ActiveSelf());
    for (const auto& row : Screen().LevelViews()) {
        EXPECT_FALSE(Shown(row.Get()->levelUpButton.Get()));
    }
}

TEST_F(KivvyPassScreenTest, TheQuestPanelShowsTheFourTasksAndAChainRowRebindsAfterItsClaim) {
    Open();
    // The task rows sit in a panel opened by this toggle. Until it is on, Shown and a press on a
    // row would be judged by the closed panel.
    Screen().questsToggle.Get()->SetIsOn(true);
    harness->Advance(1);
    KivvyPassTask& region = *Screen().regionExplorerTask.Get();
    KivvyPassTaskSystem& tasks = *TheGame().KivvyPassTaskSystem();
    // Rows point at the task system's own task objects, so identity is compared here and not just
    // equal content.
    ASSERT_EQ(region.Task(), tasks.ActiveRegionExplorerTask.get());
    EXPECT_EQ(Screen().dailyTask1.Get()->Task(), tasks.ActiveDailyTasks[0].get());
    EXPECT_EQ(Screen().dailyTruckRunTask.Get()->Task(), tasks.ActiveDailyTruckRunTask.get());
    EXPECT_TRUE(TextOf(Screen().dailyTask1.Get()->timerLabel).starts_with("Daily task ends in: <color=#30ff00>"));
    EXPECT_TRUE(TextOf(region.timerLabel).starts_with("Region explorer 1/15 <color=#30ff00>"));
    EXPECT_EQ(TextOf(region.rewardLabel), "15 XP");
    EXPECT_FALSE(Shown(region.rewardButton.Get()));
    // Seven events against a target of 5 overshoot by two, which the claim below has to carry into
    // the next step.
    for (int i = 0; i < 7; ++i) {
        Truck::onDifferentRegionEnterWithCargo.Raise();
    }
    harness->Advance(1);
    EXPECT_TRUE(Shown(region.rewardButton.Get()));
    EXPECT_EQ(TextOf(region.progressBarLabel), "7/5");
    KeepScreenshot("kivvy_pass_quests.png");

    const std::int64_t points = PassXp().Points();
    EXPECT_TRUE(harness->Press(*region.rewardButton.Get())) << "the third row, in view";
    // The gain equals the 15 XP that the row's reward label promised.
    EXPECT_EQ(PassXp().Points(), points + 15);
    ASSERT_EQ(region.Task(), tasks.ActiveRegionExplorerTask.get()) << "rebound to the next step";
    EXPECT_EQ(region.Task()->Id(), "kp_region_explorer_1");
    // Of the 7 counted, 5 were spent on the finished step, which leaves 2.
    EXPECT_EQ(TextOf(region.progressBarLabel), "2/5") << "with the progress carried over";
    EXPECT_EQ(TextOf(region.taskDescriptionLabel), "Travel with purpose! Send a job 5 more times between regions");

    // A daily shown as a percentage, and a row whose task is gone is hidden rather than read.
    GameTask& first = *tasks.ActiveDailyTasks[0];
    // Half the target should read as 50%. Not every daily task has to be shown in percent, so the
    // label is checked only for one that is.
    first.OverrideProgress(first.Target() / 2, false);
    Screen().dailyTask1.Get()->UpdateView();
    if (first.ProgressInPercent) {
        EXPECT_EQ(TextOf(Screen().dailyTask1.Get()->progressBarLabel), "50%");
    }
    // A tick runs between dropping the tasks and loading the screen again, so the rows must also
    // get through an update while their tasks are gone.
    tasks.ResetAllTasks();
    harness->Advance(0.1);
    Screen().Load();
    EXPECT_FALSE(Screen().dailyTask1.Get()->ActiveSelf());
    EXPECT_FALSE(Screen().regionExplorerTask.Get()->ActiveSelf());
}

TEST_F(KivvyPassScreenTest, UnclaimedRewardsCountOnlyWhatCouldBeGranted) {
    Open();
    const auto& rewards = Screen().Rewards();
    EXPECT_TRUE(Screen().HasUnclaimedRewards()) << "level 1's free reward";
    Pass().freeRewardsClaimed.Set(1, true);
    EXPECT_FALSE(Screen().HasUnclaimedRewards()) << "premium rewards wait for the premium track";

    // Reach the level of the premium truck with everything before it claimed.
    int truckLevel = 0;
    // Each entry holds the level, its premium reward and its free reward, in that order. The first
    // truck found wins, and 0 stands for not found since levels start at 1.
    for (const auto& [level, premium, free] : rewards) {
        if (dynamic_cast<TruckReward*>(premium.get()) != nullptr && truckLevel == 0) {
            truckLevel = level;
        }
    }
    ASSERT_GT(truckLevel, 0);
    Pass().unlocked = true;
    SetLevel(truckLevel);
    // Free rewards are claimed up to and including the truck's level but premium ones stop just
    // below it, which leaves the truck as the one candidate.
    for (int level = 1; level <= truckLevel; ++level) {
        Pass().freeRewardsClaimed.Set(level, true);
        if (level < truckLevel) {
            Pass().premiumRewardsClaimed.Set(level, true);
        }
    }
    auto* truck = dynamic_cast<TruckReward*>(std::get<1>(rewards[static_cast<std::size_t>(truckLevel - 1)]).get());
    EXPECT_TRUE(Screen().HasUnclaimedRewards()) << "the truck can still be granted";
    // The truck is granted outside the pass, so its claimed flag stays unset. The answer must
    // therefore change because the player owns the truck.
    ASSERT_TRUE(truck->Get()->GrantReward(TheGame(), Analytics::Source::BuyTruck, "test"));
    EXPECT_FALSE(Screen().HasUnclaimedRewards()) << "an owned truck is never claimable";

    // An empty slot is no reward to claim.
    int emptyLevel = 0;
    for (const auto& [level, premium, free] : rewards) {
        if (free == nullptr && emptyLevel == 0) {
            emptyLevel = level;
        }
    }
    // The empty slot has to lie above the truck's level, so that SetLevel below raises the player
    // further.
    ASSERT_GT(emptyLevel, truckLevel);
    // Locking the premium track takes its rewards out of the count. With every free reward below
    // claimed, the empty slot is all that remains at this level.
    Pass().unlocked = false;
    SetLevel(emptyLevel);
    for (int level = 1; level < emptyLevel; ++level) {
        Pass().freeRewardsClaimed.Set(level, true);
    }
    EXPECT_FALSE(Screen().HasUnclaimedRewards());
}

TEST_F(KivvyPassScreenTest, TheSeasonsEndClosesAnOpenPass) {
    Kivvy::Screen* before = TheGame().activeScreen.Get();
    Open();
    ASSERT_EQ(TheGame().activeScreen.Get(), &Screen());
    // Moving the clock alone closes nothing; the screen notices the end during the ticks that
    // follow.
    harness->wall.Set(SeasonEnd);
    harness->Advance(1);
    EXPECT_EQ(TheGame().activeScreen.Get(), before);
}
