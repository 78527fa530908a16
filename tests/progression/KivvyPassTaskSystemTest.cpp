/*
 * Exercises the tasks of the pass: two dailies drawn each day, a truck-run chain that restarts
 * with the day, and a region-explorer chain that lasts the season. The system gets a hand-set
 * clock and a seeded random source, and the tests feed its registered tasks by raising the static
 * events of trucks and vehicles. Claiming a chain's step moves the chain on and carries the
 * progress above the target into the next step. The later tests send the state through JSON and
 * through a season reset, checking that the active step and the pool's entry remain one object and
 * that dropped tasks stop counting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "fleet/Truck.h"
#include "fleet/Vehicle.h"
#include "platform/FakeAnalyticsService.h"
#include "progression/FakeTaskGame.h"
#include "progression/GameTask.h"
#include "progression/KivvyPassTaskSystem.h"
#include "progression/KivvyPassTestSupport.h"
#include "services/Analytics.h"
#include "shell/ProgressionPointsAmount.h"
#include "support/TimeZoneScope.h"

using namespace Kivvy;
using Engine::DateTime;
using Engine::DateTimeKind;

namespace {

DateTime Utc(int year, int month, int day, int hour, int minute = 0) {
    return DateTime(year, month, day, hour, minute, 0, DateTimeKind::Utc);
}

std::vector<std::string> Ids(const KivvyPassTaskSystem::TaskList& tasks) {
    std::vector<std::string> ids;
    for (const auto& task : tasks) {
        ids.push_back(task->Id());
    }
    return ids;
}

// The claimed flag keeps its default, so these records differ only in id, progress and target.
GameTaskData Record(const char* id, int progress, int target) {
    GameTaskData data;
    data.id = id;
    data.progress = progress;
    data.target = target;
    return data;
}

// Checks that pass experience is the task's single reward and returns its amount. It uses EXPECT
// because a fatal assertion cannot be used in a function that returns a value; after a failure it
// returns 0.
int PassXpOf(const GameTask& task) {
    const auto* reward =
        task.Rewards.size() == 1 ? dynamic_cast<const ProgressionPointsAmount*>(task.Rewards[0].get()) : nullptr;
    EXPECT_TRUE(reward != nullptr && reward->progressType == ProgressType::KivvyPassXP) << task.Id();
    return reward != nullptr ? static_cast<int>(reward->points) : 0;
}

class KivvyPassTaskSystemTest : public testing::Test {
protected:
    // The system is built in the constructor's body, when the clock and the random source it is
    // given already exist.
    KivvyPassTaskSystemTest() { tasks = MakeSystem(42); }

    // Reseeds the one random source of the fixture, so the same seed gives the same draw, and a
    // second system made in a test shares the source with the first.
    std::unique_ptr<KivvyPassTaskSystem> MakeSystem(std::uint64_t seed) {
        random.Seed(seed);
        return std::make_unique<KivvyPassTaskSystem>(std::make_unique<KivvyTest::FakeTaskGame>(), clock, random);
    }

    std::vector<std::string> Missions(const char* name) const { return KivvyTest::Missions(analytics, name); }

    // Claims the task the game's way: a complete task's rewards without a game are not granted, but its claim
    // listeners run.
    static void Claim(GameTask& task) {
        // A fatal assertion leaves only this helper, not the test that called it, so an incomplete
        // task is reported and its listeners are not run.
        ASSERT_TRUE(task.Completed());
        // The flag goes up before the listeners run, so one that reads it finds the task claimed.
        task.SetRewardClaimed(true);
        task.onRewardClaim.Raise(task);
    }

    KivvyTest::TimeZoneScope zone{"UTC"};
    // Noon on the 10th, so the next 02:00 falls on the 11th.
    Engine::ManualWallClock clock{Utc(2026, 1, 10, 12)};
    Engine::Random random;
    Platform::FakeAnalyticsService analytics;
    Analytics::ScopedService analyticsScope{analytics};
    // Declared last and so destroyed first, while the clock, the random source and the analytics
    // service are still there.
    std::unique_ptr<KivvyPassTaskSystem> tasks;
};

} // namespace

TEST_F(KivvyPassTaskSystemTest, TwoDailiesAreDrawnEachDayWithTheIneligibleOnesLast) {
    // Without trucks no part can be equipped, upgraded or scrapped and no tank upgraded: kp_daily_8 to 11 fail.
    const std::set<std::string> conditional = {"kp_daily_8", "kp_daily_9", "kp_daily_10", "kp_daily_11"};
    std::set<std::string> drawn;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        tasks = MakeSystem(seed);
        // Cleared for each seed, so that the three starts counted below belong to this draw alone.
        analytics.events.clear();
        ASSERT_TRUE(tasks->GenerateKivvyPassDailyTasksIfNeeded()) << "a new system has no set yet";
        ASSERT_EQ(tasks->DailyTaskPool().size(), 14u);
        ASSERT_EQ(tasks->ActiveDailyTasks.size(), 2u);
        for (const auto& task : tasks->ActiveDailyTasks) {
            EXPECT_FALSE(conditional.contains(task->Id())) << task->Id();
            drawn.insert(task->Id());
        }
        const std::vector<std::string> pool = Ids(tasks->DailyTaskPool());
        // Fourteen tasks less the four conditional ones leave ten eligible, so indices 10 to 13
        // have to hold the conditional four.
        for (std::size_t i = 10; i < pool.size(); ++i) {
            EXPECT_TRUE(conditional.contains(pool[i])) << "the ineligible four close the pool";
        }
        EXPECT_EQ(tasks->dailyTaskEnd, Utc(2026, 1, 11, 2));
        const std::vector<std::string> started = Missions("mission_started");
        // Two dailies, then the first step of the truck-run chain, in this order.
        ASSERT_EQ(started.size(), 3u);
        EXPECT_EQ(started[0], tasks->ActiveDailyTasks[0]->Id());
        EXPECT_EQ(started[1], tasks->ActiveDailyTasks[1]->Id());
        EXPECT_EQ(started[2], "kp_daily_truck_run_0");
        EXPECT_FALSE(tasks->GenerateKivvyPassDailyTasksIfNeeded()) << "the set lives until 02:00";
    }
    // A draw adds at most two ids, so more than four takes at least three different draws among
    // the twenty seeds.
    EXPECT_GT(drawn.size(), 4u) << "the draw is a shuffle, not a fixed pair";

    // Every task pays pass experience, by the table.
    const auto find = [&](const std::string& id) -> GameTask& {
        const auto& pool = tasks->DailyTaskPool();
        return **std::find_if(pool.begin(), pool.end(), [&](const auto& task) { return task->Id() == id; });
    };
    // The pool still holds all fourteen tasks of the last seed, so a task can be looked up whether
    // or not it was drawn.
    EXPECT_EQ(PassXpOf(find("kp_daily_0")), 100);
    EXPECT_TRUE(find("kp_daily_0").ProgressInPercent);
    EXPECT_EQ(find("kp_daily_11").Body, "Scrap 2 parts");
    EXPECT_EQ(PassXpOf(find("kp_daily_4")), 110);
}

TEST_F(KivvyPassTaskSystemTest, TheTruckRunChainCarriesTheExcessOverAndRestartsWithTheNextDay) {
    ASSERT_TRUE(tasks->GenerateKivvyPassDailyTasksIfNeeded());
    // A shared pointer of the test's own, so the first step can still be read after the chain has
    // moved on.
    std::shared_ptr<GameTask> first = tasks->ActiveDailyTruckRunTask;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Header, "Country explorer 1/7");
    EXPECT_EQ(first->Body, "Send 3 trucks to deliver a job today!");
    for (int i = 0; i < 5; ++i) {
        Truck::onRouteStart.Raise();
    }
    EXPECT_EQ(first->Progress(), 5);
    // Only what the claim itself sends is left for the checks below.
    analytics.events.clear();
    Claim(*first);

    GameTask& second = *tasks->ActiveDailyTruckRunTask;
    EXPECT_EQ(second.Id(), "kp_daily_truck_run_1");
    EXPECT_EQ(second.Body, "Send 2 more trucks to deliver a job today!");
    EXPECT_EQ(second.Progress(), 2) << "five trips for a target of three carry two over";
    EXPECT_TRUE(second.Completed());
    // The two carried over already meet this step's target of 2, so its finish is reported
    // together with its start.
    EXPECT_EQ(Missions("mission_finished"), std::vector<std::string>{"kp_daily_truck_run_1"});
    EXPECT_EQ(Missions("mission_started"), std::vector<std::string>{"kp_daily_truck_run_1"});
    EXPECT_EQ(tasks->dailyTruckRunTaskIndex, 1);
    Truck::onRouteStart.Raise();
    EXPECT_EQ(first->Progress(), 5) << "the claimed step stopped counting";
    EXPECT_EQ(second.Progress(), 3);

    // Three trips for a target of two leave one for the third step.
    Claim(second);
    EXPECT_EQ(tasks->ActiveDailyTruckRunTask->Id(), "kp_daily_truck_run_2");
    EXPECT_EQ(tasks->ActiveDailyTruckRunTask->Progress(), 1);

    // The next 02:00 replaces the day's chain from its first step, claimed or not.
    clock.Set(Utc(2026, 1, 11, 2, 1));
    // One minute past the reset. The third step, at 1 and unclaimed, gives way to a new first step
    // at 0.
    tasks->Tick();
    EXPECT_EQ(tasks->dailyTruckRunTaskIndex, 0);
    EXPECT_EQ(tasks->ActiveDailyTruckRunTask->Id(), "kp_daily_truck_run_0");
    EXPECT_EQ(tasks->ActiveDailyTruckRunTask->Progress(), 0);
}

TEST_F(KivvyPassTaskSystemTest, TheRegionExplorerChainRunsForTheSeasonAndStopsOnItsLastStep) {
    tasks->RestartRegionExplorerTasks();
    tasks->RegisterRegionExplorerTask();
    ASSERT_EQ(tasks->RegionExplorerTaskPool().size(), 15u);
    GameTask& first = *tasks->ActiveRegionExplorerTask;
    EXPECT_EQ(first.Header, "Region explorer 1/15");
    EXPECT_EQ(first.Body, "Seek out new places! Send a job 5 times between regions!");
    EXPECT_EQ(tasks->RegionExplorerTaskPool()[1]->Body, "Travel with purpose! Send a job 5 more times between regions");
    // Twelve raises for a target of 5 carry 7 over, which is also enough for the second step's 5.
    for (int i = 0; i < 12; ++i) {
        Truck::onDifferentRegionEnterWithCargo.Raise();
    }
    Claim(first);
    EXPECT_EQ(tasks->ActiveRegionExplorerTask->Progress(), 7) << "twelve trips for five carry seven over";
    EXPECT_TRUE(tasks->ActiveRegionExplorerTask->Completed());

    // A rebuild of the chain (every season set-up) keeps the counting step itself in its place.
    const std::shared_ptr<GameTask> active = tasks->ActiveRegionExplorerTask;
    tasks->GenerateRegionExplorerTasks();
    // Compares the objects, not the ids: a new task with the same id would leave the pool showing
    // one task while another does the counting.
    EXPECT_EQ(tasks->RegionExplorerTaskPool()[1], active);
    Truck::onDifferentRegionEnterWithCargo.Raise();
    // From 7 to 8 by one raise, so the rebuild neither unregistered the step nor registered it
    // twice.
    EXPECT_EQ(active->Progress(), 8) << "still registered";

    // The daily reset does not touch the season's chain.
    clock.Set(Utc(2026, 1, 12, 3));
    tasks->Tick();
    EXPECT_EQ(tasks->ActiveRegionExplorerTask, active);

    // On the last step a claim changes nothing more.
    tasks->regionExplorerTaskIndex = 14;
    // The index and the active task are set together to keep them in step; 14 is the last index of
    // fifteen.
    tasks->ActiveRegionExplorerTask = tasks->RegionExplorerTaskPool()[14];
    GameTask& last = *tasks->ActiveRegionExplorerTask;
    // The claim helper insists on a complete task, so the progress is raised first, without
    // announcing a completion.
    last.OverrideProgress(60, false);
    Claim(last);
    EXPECT_EQ(tasks->ActiveRegionExplorerTask.get(), &last);
    EXPECT_EQ(tasks->regionExplorerTaskIndex, 14);
    EXPECT_EQ(PassXpOf(last), 240);
}

TEST_F(KivvyPassTaskSystemTest, ARoundTripThroughTheSaveRestoresTheActiveTasksAsThePoolsOwnSteps) {
    ASSERT_TRUE(tasks->GenerateKivvyPassDailyTasksIfNeeded());
    tasks->RestartRegionExplorerTasks();
    tasks->RegisterRegionExplorerTask();
    // Seven raises of each event: the region step needs five and leaves 2, the truck-run step
    // needs three and leaves 4.
    for (int i = 0; i < 7; ++i) {
        Truck::onDifferentRegionEnterWithCargo.Raise();
        Truck::onRouteStart.Raise();
    }
    Claim(*tasks->ActiveRegionExplorerTask); // step 2 at 2 of 5
    Claim(*tasks->ActiveDailyTruckRunTask);  // step 2 at 4 of 2
    const std::vector<std::string> dailies = Ids(tasks->ActiveDailyTasks);
    // Gives one daily a known progress, so that the load has more to bring back than its id.
    tasks->ActiveDailyTasks[1]->OverrideProgress(2, false);
    const std::string text = Engine::Json::Write(*tasks);
    EXPECT_NE(text.find("\"activeDailyRunTaskData\""), std::string::npos);

    // Another seed, so that equal dailies come from the saved text and not from repeating the
    // draw.
    std::unique_ptr<KivvyPassTaskSystem> loaded = MakeSystem(99);
    ASSERT_TRUE(Engine::Json::PopulateFromText(text, *loaded).HasValue());
    EXPECT_EQ(Ids(loaded->ActiveDailyTasks), dailies);
    EXPECT_EQ(loaded->ActiveDailyTasks[1]->Progress(), 2);
    EXPECT_EQ(loaded->dailyTaskEnd, tasks->dailyTaskEnd);
    ASSERT_NE(loaded->ActiveRegionExplorerTask, nullptr);
    EXPECT_EQ(loaded->ActiveRegionExplorerTask->Id(), "kp_region_explorer_1");
    EXPECT_EQ(loaded->ActiveRegionExplorerTask->Progress(), 2);
    EXPECT_EQ(loaded->regionExplorerTaskIndex, 1);
    EXPECT_EQ(loaded->RegionExplorerTaskPool()[1], loaded->ActiveRegionExplorerTask)
        << "the pool shows the restored step, not a fresh copy at 0";
    ASSERT_NE(loaded->ActiveDailyTruckRunTask, nullptr);
    EXPECT_EQ(loaded->ActiveDailyTruckRunTask->Id(), "kp_daily_truck_run_1");
    EXPECT_EQ(loaded->ActiveDailyTruckRunTask->Progress(), 4);
    EXPECT_EQ(loaded->TruckRunTaskPool()[1], loaded->ActiveDailyTruckRunTask);

    // The first system is still alive and counts this raise as well; only the loaded one is
    // checked.
    Truck::onDifferentRegionEnterWithCargo.Raise();
    EXPECT_EQ(loaded->ActiveRegionExplorerTask->Progress(), 2) << "nothing is registered by a read";
    loaded->RegisterRegionExplorerTask();
    // Rebuilding after the registration must keep the restored step in the pool; a new copy there
    // would show 0 instead of 3 after the raise.
    loaded->GenerateRegionExplorerTasks(); // as the season set-up does
    Truck::onDifferentRegionEnterWithCargo.Raise();
    EXPECT_EQ(loaded->RegionExplorerTaskPool()[1]->Progress(), 3);

    // Saved records that repeat a daily or name none of the pool.
    loaded->activeDailyTasksData = {Record("kp_daily_3", 4, 10), Record("kp_daily_3", 6, 10),
                                    Record("kp_daily_99", 1, 1)};
    loaded->FillGameTaskData();
    // The first record of a repeated id wins, so the progress is 4 and not 6, and the id unknown
    // to the pool is dropped. The dailies that were active before are replaced.
    ASSERT_EQ(Ids(loaded->ActiveDailyTasks), std::vector<std::string>{"kp_daily_3"});
    EXPECT_EQ(loaded->ActiveDailyTasks[0]->Progress(), 4);
}

TEST_F(KivvyPassTaskSystemTest, ANewSeasonClearsEverythingAndTheNextCheckDrawsAnew) {
    ASSERT_TRUE(tasks->GenerateKivvyPassDailyTasksIfNeeded());
    tasks->RestartRegionExplorerTasks();
    tasks->RegisterRegionExplorerTask();
    // This pointer and the next keep the old tasks readable after the reset, so a raise can show
    // whether they still count.
    const std::shared_ptr<GameTask> region = tasks->ActiveRegionExplorerTask;
    const std::shared_ptr<GameTask> daily = tasks->ActiveDailyTasks[0];
    // Set away from zero by hand, so that the zeros after the reset are proof of the reset.
    tasks->regionExplorerTaskIndex = 4;
    tasks->dailyTruckRunTaskIndex = 3;

    tasks->ResetAllTasks();
    EXPECT_TRUE(tasks->ActiveDailyTasks.empty());
    EXPECT_EQ(tasks->ActiveDailyTruckRunTask, nullptr);
    EXPECT_EQ(tasks->ActiveRegionExplorerTask, nullptr);
    // The earliest possible end counts as passed, so the next check draws at once although the
    // clock has not moved.
    EXPECT_EQ(tasks->dailyTaskEnd, DateTime::MinValue());
    EXPECT_EQ(tasks->regionExplorerTaskIndex, 0);
    EXPECT_EQ(tasks->dailyTruckRunTaskIndex, 0);
    Truck::onDifferentRegionEnterWithCargo.Raise();
    EXPECT_EQ(region->Progress(), 0) << "the old step was unregistered";

    EXPECT_TRUE(tasks->GenerateKivvyPassDailyTasksIfNeeded());
    EXPECT_EQ(tasks->ActiveDailyTasks.size(), 2u);
    // Compared with its own earlier value, since which daily was drawn depends on the seed.
    const int before = daily->Progress();
    Truck::onRefuel.Raise();
    Vehicle::onCargoDelivered.Raise();
    EXPECT_EQ(daily->Progress(), before) << "the old dailies were unregistered by the new draw";
}
