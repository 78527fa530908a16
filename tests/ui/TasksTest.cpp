/*
 * Plays the task screen, its completion banner and its badges against the real task system in a
 * full game scene. Progress comes from static game events or from OverrideProgress; a task
 * completed through an event lights a badge and names its category on the banner, which opens the
 * matching tab. Load fills reused rows with the current tasks, and a claim pays the wallet and
 * hides its row, so rows have to be read again after each Load. The dialog stack is static and is
 * cleared around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "fleet/Truck.h"
#include "fleet/Vehicle.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/GameMenu.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/NotifiableNodeNotification.h"
#include "ui/ProgressBar.h"
#include "ui/SimpleNotification.h"
#include "ui/TaskItem.h"
#include "ui/TaskNotification.h"
#include "ui/Tasks.h"
#include "world/City.h"

using namespace Kivvy;

namespace {

bool Lit(NotifiableNodeType type) {
    return InGameNotificationSystem::IsNotificationActive(type);
}

bool Persistent(NotifiableNodeType type) {
    return InGameNotificationSystem::ActivePersistentNotifications().contains(type);
}

// A null node counts as not shown. The whole chain of parents is asked, so a row that is active
// inside a hidden tab does not count either.
bool Shown(const Engine::Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

// The game scene with its own screens at 1280 x 720 (scale 4), and a daily set chosen by the test.
class TasksTest : public ::testing::Test {
protected:
    TasksTest() {
        // The first clearing drops what an earlier test left, the second what the start of the
        // scene itself put up.
        DialogSystem::ClearStack();
        harness.Start();
        DialogSystem::ClearStack();
    }
    // The body runs before the members are destroyed, so the stack is emptied while the scene
    // still exists.
    ~TasksTest() override { DialogSystem::ClearStack(); }

    Game& TheGame() { return harness.Game(); }
    TaskSystem& System() { return *TheGame().saveData.taskSystem; }
    Tasks& Screen() { return *TheGame().GetScreen<Tasks>(); }
    TaskNotification& Banner() { return *TheGame().taskNotification.Get(); }
    std::int64_t Zindo() { return TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo); }

    // Replaces the drawn daily set with these tasks, as a save that named them would.
    void UseDailies(const std::vector<std::string>& ids) {
        TaskSystem& tasks = System();
        // Tasks are taken off their events before the records change, or the old set could go on
        // counting. OnDeserialized then makes tasks from the records, and both categories are
        // registered again because the first call took off both.
        tasks.UnregisterAllTasks();
        tasks.activeDailyTasksData.clear();
        for (const std::string& id : ids) {
            GameTaskData record;
            record.id = id;
            tasks.activeDailyTasksData.push_back(record);
        }
        tasks.activeWeeklyTasksData.clear();
        tasks.OnDeserialized();
        tasks.RegisterDailyTasks();
        tasks.RegisterWeeklyTasks();
        InGameNotificationSystem::EvaluateNotifications({&tasks});
    }
    GameTask& Daily(const std::string& id) {
        for (const auto& task : System().DailyTaskPool()) {
            if (task->Id() == id) {
                return *task;
            }
        }
        // Googletest turns the exception into a failure of the test, so a wrong id stops it here.
        // The reference returned above lasts as long as the pool keeps that task.
        throw std::logic_error("no daily " + id);
    }
    void Open() {
        // A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_EQ(TheGame().ShowScreen<Tasks>(), &Screen());
        Screen().Load();
        harness.Advance(1.0 / 60.0);
    }
    // The shown rows of a tab, top first.
    static std::vector<TaskItem*> Rows(Engine::Node* container) {
        std::vector<TaskItem*> rows;
        for (std::size_t i = 0; container != nullptr && i < container->ChildCount(); ++i) {
            // Rows no longer needed stay in the container as inactive children, so the active
            // check is what drops them.
            auto* row = dynamic_cast<TaskItem*>(&container->Child(i));
            if (row != nullptr && row->ActiveSelf()) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    void KeepScreenshot(const char* file) {
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    KivvyTest::GameSceneHarness harness{{.screen = {1280, 720}, .gameScreens = true}};
};

} // namespace

TEST_F(TasksTest, ADailyDoneThroughItsEventSlidesTheBannerDownWhichOpensTheDailyTab) {
    UseDailies({"daily_12", "daily_4", "daily_11", "daily_10"});
    Truck::onRouteStart.Raise();
    Truck::onRouteStart.Raise();
    Truck::onRouteStart.Raise(); // three of eight trips
    Engine::Node* menuBadge = TheGame().GetScreen<City>()->gameMenu.Get()->Find("Bar/Tasks/Icon/Badge/Dot");
    ASSERT_NE(menuBadge, nullptr);
    EXPECT_FALSE(Shown(menuBadge));

    Game::onExtraRewardEarned.Raise(); // the one extra reward a level-1 Collector needs
    EXPECT_TRUE(Lit(NotifiableNodeType::DailyTasks));
    EXPECT_TRUE(Shown(menuBadge)) << "the menu's tasks button carries the badge";
    EXPECT_EQ(Banner().notificationLabel.Get()->GetText(), "Daily task completed!");
    harness.Advance(0.1);
    harness.Advance(0.3);
    EXPECT_NEAR(Banner().Rect().anchoredPosition.y, -3, 0.01) << "slid down into view";
    KeepScreenshot("tasks_banner.png");
    for (int frame = 0; frame < 4 * 60; ++frame) {
        // Four seconds in single frames, long enough for the banner to wait and slide out by
        // itself; a position above 0 is out of view.
        harness.Advance(1.0 / 60.0);
    }
    EXPECT_GT(Banner().Rect().anchoredPosition.y, 0) << "and back up out of view";

    // The weekly tab is open when the banner is pressed: the banner switches to the daily one.
    Screen().Load(TaskSystem::TaskCategory::Weekly);
    // The banner has already gone, and no second completion is due, so the slide is played by hand
    // to bring it back for the press.
    Banner().animator.Get()->Play("SlideDown");
    harness.Advance(0.3);
    auto* bannerButton = dynamic_cast<Engine::Button*>(Banner().FindChild("Button"));
    ASSERT_NE(bannerButton, nullptr);
    bannerButton->Click();
    harness.Advance(1.0 / 60.0);
    ASSERT_EQ(TheGame().activeScreen.Get(), &Screen());
    EXPECT_TRUE(Screen().dailyToggle.Get()->IsOn());
    EXPECT_TRUE(Shown(Screen().dailyTasksScrollView.Get()));
    EXPECT_FALSE(Shown(Screen().weeklyTasksScrollView.Get()));
    EXPECT_EQ(Screen().taskTypeLabel.Get()->GetText(), "Daily");

    const std::vector<TaskItem*> rows = Rows(Screen().dailyTasksContainer.Get());
    ASSERT_EQ(rows.size(), 4u);
    TaskItem& done = *rows.front();
    EXPECT_EQ(done.Task()->Id(), "daily_4") << "the complete task on top";
    EXPECT_TRUE(done.notification.Get()->Icon()->ActiveSelf());
    EXPECT_TRUE(done.claimButton.Get()->ActiveSelf());
    EXPECT_TRUE(done.checkIcon.Get()->ActiveSelf());
    EXPECT_FALSE(done.progressLabel.Get()->ActiveSelf());
    EXPECT_EQ(done.rewardsLabel.Get()->GetText(), "reward: " + Currency(CurrencyType::Zindo, 1).ToString());
    TaskItem& trips = *rows[1];
    EXPECT_EQ(trips.Task()->Id(), "daily_12") << "the others in set order";
    EXPECT_EQ(trips.progressLabel.Get()->GetText(), "<color=#36d936>3</color>/8");
    // Three raised route starts out of the eight needed give 0.375 on the bar.
    EXPECT_FLOAT_EQ(trips.progressBar.Get()->Ratio(), 3.0f / 8.0f);
    EXPECT_FALSE(trips.claimButton.Get()->ActiveSelf());
    EXPECT_FALSE(trips.notification.Get()->Icon()->ActiveSelf());
    // The seconds are left out of the comparison because they depend on the frames advanced so
    // far.
    EXPECT_TRUE(Screen().resetLabel.Get()->GetText().starts_with("Resets in: <color=#36d936>13:59:"))
        << "a few seconds after noon, the dailies renew at 02:00";
    KeepScreenshot("tasks_daily.png");
}

TEST_F(TasksTest, AWeeklyCompletionBannerOpensTheWeeklyTab) {
    GameTask& trail = *System().WeeklyTaskPool()[0];
    // One short of the target, so the single delivery raised below completes it whatever the
    // target is.
    trail.OverrideProgress(trail.Target() - 1, false);
    // The first campaign step counts deliveries too; done already, it stays quiet.
    if (GameTask* step = System().ActiveCampaignTask()) {
        step->OverrideProgress(step->Target(), false);
    }
    Vehicle::onCargoDelivered.Raise();
    EXPECT_EQ(Banner().notificationLabel.Get()->GetText(), "Weekly task completed!");
    Banner().OpenTasks();
    ASSERT_EQ(TheGame().activeScreen.Get(), &Screen());
    EXPECT_TRUE(Screen().weeklyToggle.Get()->IsOn());
    EXPECT_EQ(Screen().taskTypeLabel.Get()->GetText(), "Weekly");
    EXPECT_FALSE(Shown(Screen().resetLabel.Get())) << "the countdown belongs to the daily tab";
}

TEST_F(TasksTest, AClaimThroughTheRowPaysOnceAndTheRowIsGone) {
    UseDailies({"daily_12", "daily_4", "daily_11", "daily_10"});
    GameTask& collector = Daily("daily_4");
    collector.OverrideProgress(7, false); // past its target of 1
    Open();
    TaskItem& row = *Rows(Screen().dailyTasksContainer.Get()).front();
    ASSERT_EQ(row.Task(), &collector);
    // Progress of 7 against a target of 1 would be a ratio of 7; the bar holds it at 1.
    EXPECT_FLOAT_EQ(row.progressBar.Get()->Ratio(), 1.0f);
    const std::int64_t before = Zindo();

    row.claimButton.Get()->Click();
    // The reference stays valid after the claim, because the row is hidden and kept for reuse.
    EXPECT_FALSE(row.ActiveSelf()) << "hidden at once";
    EXPECT_EQ(Zindo(), before + 1);
    EXPECT_TRUE(collector.RewardClaimed());
    // The other three dailies are incomplete, so with this claim nothing is left to light the
    // badge.
    EXPECT_FALSE(Lit(NotifiableNodeType::DailyTasks));
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);

    Open();
    std::vector<TaskItem*> rows = Rows(Screen().dailyTasksContainer.Get());
    ASSERT_EQ(rows.size(), 3u);
    for (const TaskItem* shown : rows) {
        EXPECT_NE(shown->Task(), &collector);
    }
    EXPECT_EQ(Screen().dailyTaskItems.size(), 4u) << "rows are reused, never destroyed";
    EXPECT_EQ(Zindo(), before + 1);
}

TEST_F(TasksTest, OpeningATabClearsItsPersistentBadge) {
    // The persistent flag lights the badge without any weekly being complete, and the Tasks badge
    // follows it.
    InGameNotificationSystem::SetNotification(NotifiableNodeType::WeeklyTasks, true, true);
    Open();
    EXPECT_TRUE(Lit(NotifiableNodeType::Tasks));
    Screen().weeklyToggle.Get()->SetIsOn(true);
    EXPECT_FALSE(Persistent(NotifiableNodeType::WeeklyTasks));
    EXPECT_FALSE(Lit(NotifiableNodeType::WeeklyTasks));
    EXPECT_FALSE(Lit(NotifiableNodeType::Tasks));
    EXPECT_TRUE(Shown(Screen().weeklyTasksScrollView.Get()));
    EXPECT_FALSE(Shown(Screen().dailyTasksScrollView.Get()));
    harness.Advance(1.0 / 60.0);
    KeepScreenshot("tasks_weekly.png");

    // A complete weekly keeps its badge: the tab's evaluation lights it again.
    GameTask& trail = *System().WeeklyTaskPool()[0];
    trail.OverrideProgress(trail.Target(), false);
    Screen().campaginToggle.Get()->SetIsOn(true);
    // Lit again by the completed but unclaimed task this time, not by the persistent flag, which
    // opening the weekly tab removed.
    EXPECT_TRUE(Lit(NotifiableNodeType::WeeklyTasks));
    EXPECT_EQ(Screen().taskTypeLabel.Get()->GetText(), "Campaign");
    harness.Advance(1.0 / 60.0);
    KeepScreenshot("tasks_campaign.png");
}

TEST_F(TasksTest, TheFifthWeeklyClaimShowsTheNextWeeksRows) {
    std::vector<Engine::Weak<GameTask>> oldWeek;
    for (const auto& task : System().WeeklyTaskPool()) {
        task->OverrideProgress(task->Target(), false);
        // Weak handles keep nothing alive, so they can show later that the old week's tasks were
        // destroyed.
        oldWeek.emplace_back(task.get());
    }
    Open();
    Screen().weeklyToggle.Get()->SetIsOn(true);
    const std::int64_t before = Zindo();
    // The next week's first task comes complete, so the row that took the claim is shown again with its badge.
    Engine::ScopedConnection ready = System().onAllWeeklyTasksRewardClaim.Add([this] {
        // This runs inside the fifth claim's click, when the pool already holds the new week;
        // loading here is what fills the rows for it.
        GameTask& next = *System().WeeklyTaskPool()[0];
        next.OverrideProgress(next.Target(), false);
        Screen().Load();
    });
    TaskItem* last = nullptr;
    for (int claimed = 0; claimed < 5; ++claimed) {
        std::vector<TaskItem*> rows = Rows(Screen().weeklyTasksContainer.Get());
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(5 - claimed));
        last = rows.front();
        last->claimButton.Get()->Click();
        // The fifth claim is left out, since the handler above has loaded the new week's rows by
        // then.
        if (claimed < 4) {
            Screen().Load();
        }
    }
    EXPECT_EQ(Zindo(), before + 5 * 20);
    EXPECT_EQ(System().weekIndex, 1);
    for (const auto& handle : oldWeek) {
        EXPECT_FALSE(handle) << "the old week is gone";
    }
    ASSERT_EQ(TheGame().activeScreen.Get(), &Screen()) << "the controller reopened the list";
    const std::vector<TaskItem*> rows = Rows(Screen().weeklyTasksContainer.Get());
    ASSERT_EQ(rows.size(), 5u);
    // The fifth claim found one row left, and that same row object, hidden by the click, now shows
    // the new week's first task.
    EXPECT_EQ(rows.front(), last);
    EXPECT_EQ(rows.front()->Task()->Body, "Deliver 50 jobs");
    EXPECT_TRUE(rows.front()->notification.Get()->Icon()->ActiveSelf());
    EXPECT_EQ(rows[1]->progressLabel.Get()->GetText(), "<color=#36d936>0</color>/20")
        << "Road Curse in its second week";
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);
}

TEST_F(TasksTest, TheCountdownAndTheTutorialHook) {
    Open();
    struct Case {
        double hoursLeft;
        const char* text;
    };
    // The three cases cover a day part, which appears at 26 hours as 1:02, its absence at half an
    // hour, and a time already past, held at zero.
    for (const Case& c : {Case{26, "1:02:00:00"}, Case{0.5, "00:30:00"}, Case{-1, "00:00:00"}}) {
        SCOPED_TRACE(c.text);
        System().dailyTaskEnd = TheGame().UtcNow() + Engine::TimeSpan::FromSeconds(c.hoursLeft * 3600);
        // End and tick use the same clock with no frame between them, so the text can be compared
        // in full.
        Screen().Tick(TheGame().UtcNow());
        EXPECT_EQ(Screen().resetLabel.Get()->GetText(),
                  std::string("Resets in: <color=#36d936>") + c.text + "</color>");
    }
    // No campaign row is complete: no button for a tutorial to point at.
    EXPECT_EQ(Screen().GetButton(), nullptr);
    EXPECT_EQ(Screen().GetOnClick(), nullptr);
    EXPECT_EQ(Screen().GetDeclineButton(), nullptr);
}
