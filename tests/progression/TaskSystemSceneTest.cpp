/*
 * Runs the task system inside a started game scene, together with start-up, the world tick, the
 * wallet, analytics and the notification badges. The fixture starts the scene before a test body
 * runs, so the first daily and weekly sets already exist. Tests then move time on, raise the
 * static game events or claim rewards, and watch which set is active, what it counts and which
 * badges are lit. Task sets are lists of shared pointers, so a test that keeps a copy also keeps
 * replaced tasks alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/scene/Weak.h"
#include "fleet/Truck.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/InGameNotificationSystem.h"

using namespace Kivvy;

namespace {

bool Lit(NotifiableNodeType type) {
    return InGameNotificationSystem::IsNotificationActive(type);
}

// Persistent notifications are read from a set of their own, so a badge made during play is
// checked both here and with Lit.
bool Persistent(NotifiableNodeType type) {
    return InGameNotificationSystem::ActivePersistentNotifications().contains(type);
}

class TaskSystemSceneTest : public testing::Test {
protected:
    TaskSystemSceneTest() { harness.Start(); }

    Game& TheGame() { return harness.Game(); }
    TaskSystem& Tasks() { return *TheGame().saveData.taskSystem; }
    std::int64_t Zindo() { return TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo); }

    KivvyTest::GameSceneHarness harness;
};

} // namespace

TEST_F(TaskSystemSceneTest, StartUpMakesBothSetsQuietlyAndTheTickRenewsTheDailiesAfterTwoOClock) {
    TaskSystem& tasks = Tasks();
    ASSERT_EQ(tasks.DailyTaskPool().size(), 4u);
    ASSERT_EQ(tasks.WeeklyTaskPool().size(), 5u);
    EXPECT_EQ(tasks.dailyTaskEnd, Engine::DateTime(2026, 1, 2, 2, 0, 0, Engine::DateTimeKind::Utc));
    EXPECT_FALSE(Lit(NotifiableNodeType::Tasks)) << "sets made at start-up light no badge";
    EXPECT_FALSE(Persistent(NotifiableNodeType::DailyTasks));
    std::vector<std::string> started;
    for (const auto& event : harness.analytics.events) {
        // std::get throws when the variant holds another type, so the parameter's name is compared
        // before its value is read.
        for (const auto& parameter : event.parameters) {
            // The pass's own tasks are drawn by the world tick too; this test follows the ordinary ones.
            if (event.name == "mission_started" && parameter.name == "mission_id" &&
                !std::get<std::string>(parameter.value).starts_with("kp_")) {
                started.push_back(std::get<std::string>(parameter.value));
            }
        }
    }
    // Four dailies, five weeklies and one campaign task: indexes 0 to 3, 4 to 8, and 9.
    ASSERT_EQ(started.size(), 10u);
    EXPECT_EQ(started[4], "weekly_0");
    EXPECT_EQ(started[9], "campaign_0");

    // The sets count from the start: every weekly set hunts what the fleet can carry and counts deliveries.
    const GameTask& trail = *tasks.WeeklyTaskPool()[0];
    Vehicle::onCargoDelivered.Raise();
    EXPECT_EQ(trail.Progress(), 1);

    // The copy keeps the old tasks alive for the check at the end. The comparisons below are by
    // pointer, so a redrawn set differs even if the same ids come up.
    const std::vector<std::shared_ptr<GameTask>> before = tasks.DailyTaskPool();
    // The scene's clock starts at 12:00 UTC, as 13 hours lead to 01:00; the next step ends at
    // 02:00:01, one second after the set's end.
    harness.Advance(13 * 3600.0);
    EXPECT_EQ(tasks.DailyTaskPool(), before) << "01:00: the set still runs";
    harness.Advance(3600.0 + 1);
    EXPECT_NE(tasks.DailyTaskPool(), before);
    EXPECT_EQ(tasks.dailyTaskEnd, Engine::DateTime(2026, 1, 3, 2, 0, 0, Engine::DateTimeKind::Utc));
    EXPECT_TRUE(Lit(NotifiableNodeType::DailyTasks));
    EXPECT_TRUE(Persistent(NotifiableNodeType::DailyTasks));
    const int progress = before.front()->Progress();
    Truck::onRouteStart.Raise();
    Truck::onRefuel.Raise();
    Truck::onIncidentRoadExit.Raise();
    Game::onExtraRewardEarned.Raise();
    EXPECT_EQ(before.front()->Progress(), progress) << "the replaced set no longer counts";
}

TEST_F(TaskSystemSceneTest, ACompleteDailyLightsItsBadgeUntilItIsClaimed) {
    TaskSystem& tasks = Tasks();
    GameTask& task = *tasks.DailyTaskPool()[0];
    task.InstantCompleteTask();
    EXPECT_TRUE(Lit(NotifiableNodeType::DailyTasks));
    EXPECT_TRUE(Lit(NotifiableNodeType::Tasks));
    EXPECT_EQ(tasks.CompletedDailyTasks().size(), 1u);
    task.ClaimReward(TheGame());
    EXPECT_FALSE(Lit(NotifiableNodeType::DailyTasks));
    EXPECT_EQ(tasks.UnclaimedDailyTasks().size(), 3u);
}

TEST_F(TaskSystemSceneTest, ClaimingTheFifthWeeklyBuildsTheNextWeekWhileItsOwnClaimRuns) {
    TaskSystem& tasks = Tasks();
    int rebuilt = 0;
    Engine::ScopedConnection link = tasks.onAllWeeklyTasksRewardClaim.Add([&rebuilt] { ++rebuilt; });
    std::vector<std::shared_ptr<GameTask>> week = tasks.WeeklyTaskPool();
    // Weak handles do not own the tasks, so they can tell at the end whether the old set was
    // really destroyed.
    std::vector<Engine::Weak<GameTask>> handles;
    for (const auto& task : week) {
        task->OverrideProgress(task->Target(), false);
        handles.emplace_back(task.get());
    }
    const std::int64_t zindo = Zindo();
    for (std::size_t i = 0; i < 4; ++i) {
        week[i]->ClaimReward(TheGame());
    }
    EXPECT_EQ(tasks.WeeklyTaskPool(), week) << "four claimed: the set stays";
    EXPECT_EQ(tasks.weekIndex, 0);

    GameTask* last = week[4].get();
    week.clear(); // only the system owns the set now
    // A listener after the system's, as a task row would be, still gets a live task.
    std::string claimedId;
    Engine::ScopedConnection row = last->onRewardClaim.Add([&claimedId](GameTask& task) { claimedId = task.Id(); });
    // The system's own listener runs first and replaces the set. The pointer must not be used
    // after this call, since the set that owned the task is gone; the later checks use the copied
    // id and the weak handles.
    last->ClaimReward(TheGame());
    EXPECT_EQ(claimedId, "weekly_4");

    EXPECT_EQ(Zindo(), zindo + 5 * 20);
    EXPECT_EQ(tasks.weekIndex, 1);
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(tasks.WeeklyTaskPool().size(), 5u);
    EXPECT_EQ(tasks.UnclaimedWeeklyTasks().size(), 5u);
    // 50 jobs is the target of week index 1; the first week asks for 20.
    EXPECT_EQ(tasks.WeeklyTaskPool()[0]->Body, "Deliver 50 jobs");
    EXPECT_TRUE(Persistent(NotifiableNodeType::WeeklyTasks));
    EXPECT_TRUE(Lit(NotifiableNodeType::WeeklyTasks));
    for (const auto& handle : handles) {
        EXPECT_FALSE(handle) << "the old set is gone, and its handles say so";
    }
}
