/*
 * Drives a task system on its own, with a fake game, a manual clock and a seeded random source.
 * Tests first put a fleet, level, season or saved records in place, then generate sets, read a
 * system back or start it, and look at ids, targets, rewards and progress. A system that was read
 * back counts nothing until StartUp connects its tasks to the static game events. The fixture
 * builds a new system for most scenarios, and its game pointer follows the newest one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "economy/CurrencyReward.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/TruckData.h"
#include "fleet/Vehicle.h"
#include "platform/FakeAnalyticsService.h"
#include "progression/FakeTaskGame.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "services/Analytics.h"
#include "shell/UtcWindow.h"
#include "support/TimeZoneScope.h"
#include "ui/InGameNotificationSystem.h"

using namespace Kivvy;
using Engine::DateTime;
using Engine::DateTimeKind;

namespace {

DateTime Utc(int year, int month, int day, int hour, int minute = 0) {
    return DateTime(year, month, day, hour, minute, 0, DateTimeKind::Utc);
}

std::vector<std::string> Ids(const TaskSystem::TaskList& tasks) {
    std::vector<std::string> ids;
    for (const auto& task : tasks) {
        ids.push_back(task->Id());
    }
    return ids;
}

const GameTask& Find(const TaskSystem::TaskList& tasks, const std::string& id) {
    const auto found = std::find_if(tasks.begin(), tasks.end(), [&id](const auto& task) { return task->Id() == id; });
    EXPECT_NE(found, tasks.end()) << id;
    return **found;
}

// Accepts exactly one currency reward. Anything else fails the test but yields a default Currency,
// so the remaining comparisons still run.
Currency RewardOf(const GameTask& task) {
    const auto* reward =
        task.Rewards.size() == 1 ? dynamic_cast<const CurrencyReward*>(task.Rewards[0].get()) : nullptr;
    EXPECT_NE(reward, nullptr) << task.Id();
    return reward != nullptr ? reward->currency : Currency();
}

GameTaskData Record(const char* id, int progress, int target, bool claimed = false) {
    GameTaskData data;
    data.id = id;
    data.progress = progress;
    data.target = target;
    data.rewardClaimed = claimed;
    return data;
}

class TaskSystemTest : public testing::Test {
protected:
    TaskSystemTest() { tasks = MakeSystem(42); }

    // Takes the fake's address before ownership moves into the system, so game refers to the
    // newest system's fake and an older system keeps its own. Reseeding makes the shuffle depend
    // on the seed alone and not on draws made earlier in the test.
    std::unique_ptr<TaskSystem> MakeSystem(std::uint64_t seed) {
        auto fake = std::make_unique<KivvyTest::FakeTaskGame>();
        game = fake.get();
        random.Seed(seed);
        return std::make_unique<TaskSystem>(std::move(fake), clock, random);
    }

    // A truck of the fleet that carries only the given kinds.
    Truck& AddTruck(std::initializer_list<CargoType> kinds) {
        // Both vectors hold unique_ptr, so the addresses handed to the game's truck list survive
        // their growth.
        records.push_back(std::make_unique<TruckData>());
        fleet.push_back(KivvyTest::MakeTruck("truck_" + std::to_string(fleet.size()), VehicleRarity::Common, kinds));
        fleet.back()->Load(*records.back());
        game->trucks.push_back(fleet.back().get());
        return *fleet.back();
    }

    Engine::ManualWallClock clock{Utc(2026, 1, 10, 12)};
    Engine::Random random;
    Platform::FakeAnalyticsService analytics;
    Analytics::ScopedService analyticsScope{analytics};
    InGameNotificationSystem badges;
    std::vector<std::unique_ptr<TruckData>> records;
    std::vector<std::unique_ptr<Truck>> fleet;
    KivvyTest::FakeTaskGame* game = nullptr;
    // Declared last and so destroyed first, while the clock, the random source, the badges and the
    // trucks still exist.
    std::unique_ptr<TaskSystem> tasks;
};

} // namespace

TEST_F(TaskSystemTest, TheDailySetRenewsAtTheNextTwoOClockLocalTime) {
    struct Case {
        const char* name;
        const char* zone;
        DateTime now;
        // At 00:30 UTC in January Berlin shows 01:30, so the end is 02:00 local, or 01:00 UTC. On
        // 25 October 02:00 comes at 00:00 UTC and again at 01:00 UTC, and the later one is
        // expected. In New York, five hours behind UTC in January, 02:30 UTC is 21:30 of the day
        // before, so the end is 07:00 UTC.
        DateTime end;
    };
    // Berlin is UTC+1 in winter and UTC+2 in summer; the clocks jump from 02:00 to 03:00 on 29 March and fall back
    // from 03:00 to 02:00 on 25 October 2026.
    const Case cases[] = {
        {"01:30 local: today's 02:00", "Europe/Berlin", Utc(2026, 1, 10, 0, 30), Utc(2026, 1, 10, 1)},
        {"02:00 local: tomorrow's", "Europe/Berlin", Utc(2026, 1, 10, 1), Utc(2026, 1, 11, 1)},
        {"23:59 local: tomorrow's", "Europe/Berlin", Utc(2026, 1, 10, 22, 59), Utc(2026, 1, 11, 1)},
        {"local midnight: the same day's", "Europe/Berlin", Utc(2026, 1, 10, 23), Utc(2026, 1, 11, 1)},
        {"UTC midnight in Berlin is 01:00", "Europe/Berlin", Utc(2026, 1, 11, 0), Utc(2026, 1, 11, 1)},
        {"the night 02:00 is skipped: the jump", "Europe/Berlin", Utc(2026, 3, 29, 0, 30), Utc(2026, 3, 29, 1)},
        {"the summer day after the jump", "Europe/Berlin", Utc(2026, 3, 29, 10), Utc(2026, 3, 30, 0)},
        {"the night 02:00 comes twice: the later", "Europe/Berlin", Utc(2026, 10, 24, 23, 30), Utc(2026, 10, 25, 1)},
        {"New York, 21:30 local", "America/New_York", Utc(2026, 1, 11, 2, 30), Utc(2026, 1, 11, 7)},
        {"UTC", "UTC", Utc(2026, 1, 10, 1, 59), Utc(2026, 1, 10, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivvyTest::TimeZoneScope zone(c.zone);
        // A new system has the minimum time as its end, which makes a first set due whatever the
        // case's clock says. The zone is set beforehand and lasts for this pass of the loop.
        tasks = MakeSystem(42);
        clock.Set(c.now);
        EXPECT_TRUE(tasks->GenerateDailyTasksIfNeeded(false)) << "the minimum time forces a first set";
        EXPECT_EQ(tasks->dailyTaskEnd, c.end);
        EXPECT_EQ(tasks->dailyTaskEnd.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(tasks->TimeUntilDailyTasksReset(), c.end - c.now);
        const std::vector<std::string> first = Ids(tasks->DailyTaskPool());

        // The end itself still belongs to the old set; one second later it does not.
        clock.Set(c.end);
        tasks->Tick();
        EXPECT_EQ(Ids(tasks->DailyTaskPool()), first) << "the set lives until its end has passed";
        clock.Set(c.end.AddSeconds(1));
        // Switched off first, so that a lit badge below must come from the tick.
        InGameNotificationSystem::SetNotification(NotifiableNodeType::DailyTasks, false, true);
        tasks->Tick();
        EXPECT_GT(tasks->dailyTaskEnd, c.end);
        EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::DailyTasks));
        EXPECT_TRUE(InGameNotificationSystem::ActivePersistentNotifications().contains(NotifiableNodeType::DailyTasks))
            << "a set made during play lights its badge persistently";
    }
}

TEST_F(TaskSystemTest, TheActiveSetTakesSavedIdsFirstThenEligibleTasksOfTheShuffledPool) {
    // Five records for four places: daily_99 does not exist and the second daily_3 repeats the
    // first, so three survive and one place is filled by drawing.
    tasks->activeDailyTasksData = {Record("daily_3", 1, 1), Record("daily_99", 2, 3), Record("daily_3", 0, 1),
                                   Record("daily_1", 0, 1), Record("daily_12", 5, 8)};
    tasks->OnDeserialized();
    const std::vector<std::string> ids = Ids(tasks->DailyTaskPool());
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3),
              (std::vector<std::string>{"daily_3", "daily_1", "daily_12"}))
        << "unknown and repeated ids dropped; a saved task is kept though it could not be drawn";
    std::vector<std::string> eligible;
    for (const auto& task : tasks->AllDailyTasks()) {
        // The saved daily_1 needs no mention here, since it fails IsEligible in this empty game;
        // the other two saved tasks would pass and must be left out by name.
        if (task->IsEligible() && task->Id() != "daily_3" && task->Id() != "daily_12") {
            eligible.push_back(task->Id());
        }
    }
    ASSERT_FALSE(eligible.empty());
    EXPECT_EQ(ids[3], eligible.front());
    EXPECT_EQ(Find(tasks->DailyTaskPool(), "daily_12").Progress(), 5);

    // Without saved ids: the first four eligible tasks of the shuffle, the same for the same seed.
    std::vector<std::vector<std::string>> sets;
    for (std::uint64_t seed : {7u, 7u, 8u}) {
        tasks = MakeSystem(seed);
        ASSERT_TRUE(tasks->GenerateDailyTasksIfNeeded(false));
        std::vector<std::string> drawable;
        for (const auto& task : tasks->AllDailyTasks()) {
            if (task->IsEligible()) {
                drawable.push_back(task->Id());
            }
        }
        drawable.resize(4);
        EXPECT_EQ(Ids(tasks->DailyTaskPool()), drawable);
        for (const char* never : {"daily_1", "daily_5", "daily_6", "daily_7", "daily_8", "daily_9"}) {
            EXPECT_EQ(std::count(drawable.begin(), drawable.end(), never), 0)
                << never << " with no trucks and no wheel";
        }
        sets.push_back(Ids(tasks->DailyTaskPool()));
    }
    EXPECT_EQ(sets[0], sets[1]);
    EXPECT_NE(sets[0], sets[2]);
}

TEST_F(TaskSystemTest, EachConditionGuardsItsOwnDaily) {
    // Reads the tasks member at call time, so it works for the system built later too. Sorting
    // removes the shuffle from the comparison.
    const auto ineligible = [this] {
        std::vector<std::string> ids;
        for (const auto& task : tasks->AllDailyTasks()) {
            if (!task->IsEligible()) {
                ids.push_back(task->Id());
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    ASSERT_TRUE(tasks->GenerateDailyTasksIfNeeded(false));
    EXPECT_EQ(ineligible(),
              (std::vector<std::string>{"daily_1", "daily_5", "daily_6", "daily_7", "daily_8", "daily_9"}));

    // A truck whose tank can grow, and a wheel season that outlasts the day's set.
    Truck& truck = AddTruck({CargoType::Crate});
    auto table = std::make_shared<VehicleTankTable>();
    table->tankLevelData.push_back({Currency(CurrencyType::Coins, 100), 10, 0.9f});
    truck.vehicleTank = VehicleTank(table);
    // The tank was replaced after AddTruck had loaded the truck, so the record is loaded once
    // more.
    truck.Load(*records.back());
    UtcWindow season;
    std::string error;
    ASSERT_TRUE(UtcWindow::TryParse("2026-01-01T00:00:00Z", "2026-02-01T00:00:00Z", season, error));
    tasks = MakeSystem(42);
    // The new system came with an empty fake, so truck and season are handed over again, before
    // the set is made. After that daily_7 and daily_9 leave the list of ineligible tasks.
    game->trucks = {&truck};
    game->season = &season;
    ASSERT_TRUE(tasks->GenerateDailyTasksIfNeeded(false));
    EXPECT_EQ(ineligible(), (std::vector<std::string>{"daily_1", "daily_5", "daily_6", "daily_8"}));
}

TEST_F(TaskSystemTest, TargetsAndRewardsFollowTheLevelAtWhichTheSetWasMade) {
    struct Case {
        int level;
        int collectorTarget;
        int hazardTarget;
        int zindo;
        int coins;
    };
    // Levels come in pairs around a step: 9 and 10 move the hazard target from 3 to 4, 19 and 20
    // move both targets, 99 and 100 move the collector target from 4 to 5. Zindo follows the level
    // up to 12. Coins are 20 per level up to 500, so level 19 gives 380 and level 25 reaches the
    // cap.
    const Case cases[] = {{1, 1, 3, 1, 20},    {9, 1, 3, 9, 180},   {10, 1, 4, 10, 200}, {19, 1, 4, 12, 380},
                          {20, 2, 5, 12, 400}, {25, 2, 5, 12, 500}, {30, 3, 5, 12, 500}, {40, 3, 6, 12, 500},
                          {60, 4, 6, 12, 500}, {99, 4, 6, 12, 500}, {100, 5, 6, 12, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        tasks = MakeSystem(42);
        game->level = c.level;
        ASSERT_TRUE(tasks->GenerateDailyTasksIfNeeded(false));
        const TaskSystem::TaskList& all = tasks->AllDailyTasks();
        // The checks look at the full list of 13, so they do not depend on which four tasks the
        // shuffle picked.
        ASSERT_EQ(all.size(), 13u);
        EXPECT_EQ(Find(all, "daily_4").Target(), c.collectorTarget);
        EXPECT_EQ(Find(all, "daily_4").Body, "Collect " + std::to_string(c.collectorTarget) + " extra rewards");
        EXPECT_EQ(Find(all, "daily_10").Target(), c.hazardTarget);
        EXPECT_EQ(RewardOf(Find(all, "daily_0")), Currency(CurrencyType::Zindo, c.zindo));
        EXPECT_EQ(RewardOf(Find(all, "daily_12")), Currency(CurrencyType::Coins, c.coins));
    }

    tasks = MakeSystem(42);
    game->level = 5;
    ASSERT_TRUE(tasks->GenerateDailyTasksIfNeeded(false));
    game->level = 9;
    EXPECT_EQ(RewardOf(Find(tasks->AllDailyTasks(), "daily_6")), Currency(CurrencyType::Zindo, 5))
        << "the level at generation, not at the claim";
    const std::string saved = Engine::Json::Write(*tasks);
    // From here game belongs to the loaded system; the first one keeps its own fake at level 9,
    // which the last check of this test relies on.
    auto loaded = MakeSystem(1);
    ASSERT_TRUE(Engine::Json::PopulateFromText(saved, *loaded));
    EXPECT_EQ(RewardOf(Find(loaded->AllDailyTasks(), "daily_2")), Currency(CurrencyType::Coins, 100))
        << "a loaded set keeps the level it was made at";
    clock.Advance(Engine::TimeSpan::FromDays(1));
    ASSERT_TRUE(tasks->GenerateDailyTasksIfNeeded(true));
    EXPECT_EQ(RewardOf(Find(tasks->AllDailyTasks(), "daily_6")), Currency(CurrencyType::Zindo, 9));
}

TEST_F(TaskSystemTest, WeeklyTargetsGrowForThreeWeeksAndThenHold) {
    struct Case {
        int week;
        std::vector<std::string> bodies;
    };
    // Indexes 0 and 1 use the first two steps, and 5 shows the third being held. The fleet is
    // empty, so the hunt falls back to crates in all three weeks. The texts contain the targets,
    // so comparing them checks both.
    const Case cases[] = {
        {0,
         {"Deliver 20 jobs", "Go through affected roads 10 times", "Scrap 5 parts", "Deliver 10 crates",
          "Finish all daily tasks 7 times"}},
        {1,
         {"Deliver 50 jobs", "Go through affected roads 20 times", "Scrap 10 parts", "Deliver 15 crates",
          "Finish all daily tasks 7 times"}},
        {5,
         {"Deliver 100 jobs", "Go through affected roads 30 times", "Scrap 20 parts", "Deliver 25 crates",
          "Finish all daily tasks 7 times"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "week " << c.week);
        tasks = MakeSystem(42);
        tasks->weekIndex = c.week;
        ASSERT_TRUE(tasks->GenerateWeeklyTasksIfNeeded(false));
        const TaskSystem::TaskList& weekly = tasks->WeeklyTaskPool();
        EXPECT_EQ(Ids(weekly), (std::vector<std::string>{"weekly_0", "weekly_1", "weekly_2", "weekly_3", "weekly_4"}));
        std::vector<std::string> bodies;
        for (const auto& task : weekly) {
            bodies.push_back(task->Body);
            EXPECT_EQ(RewardOf(*task), Currency(CurrencyType::Zindo, 20));
        }
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(weekly[3]->Header, "Job Hunt");
        EXPECT_FALSE(tasks->GenerateWeeklyTasksIfNeeded(false)) << "the set stays while a reward is unclaimed";
    }
}

TEST_F(TaskSystemTest, TheCargoHuntSkipsKindsNoTruckCarries) {
    struct Case {
        int week;
        std::vector<CargoType> carried;
        int row;
    };
    // The rows are 0 crates, 1 animals, 2 frozen goods and 3 liquids. The expected values follow a
    // walk that starts at the week modulo four and goes on, wrapping, to the first carried kind.
    // Week 7 starts at 3, finds no liquid truck and wraps to 0. Week 5 starts at 1, finds nothing
    // and falls back to 0. Week -1 wraps to 3.
    const Case cases[] = {
        {2, {CargoType::Liquid}, 3},
        {2, {CargoType::Liquid, CargoType::Crate}, 3},
        {2, {CargoType::FrozenGoods, CargoType::Crate}, 2},
        {0, {CargoType::Animal}, 1},
        {7, {CargoType::Crate, CargoType::FrozenGoods}, 0},
        {5, {}, 0},
        {-1, {CargoType::Liquid, CargoType::Crate}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "week " << c.week);
        const auto carries = [&c](CargoType type) {
            return std::find(c.carried.begin(), c.carried.end(), type) != c.carried.end();
        };
        EXPECT_EQ(TaskSystem::PickCargoHunt(c.week, carries), c.row);
    }

    // A fleet of animal trucks in the first week hunts animals, counted by the animal delivery event only.
    AddTruck({CargoType::Animal});
    // The fleet is looked at when the set is made, so the truck must be there before this call.
    ASSERT_TRUE(tasks->GenerateWeeklyTasksIfNeeded(false));
    EXPECT_EQ(tasks->weeklyCargoHunt, 1);
    EXPECT_EQ(tasks->WeeklyCargoHuntType(), CargoType::Animal);
    const GameTask& hunt = Find(tasks->WeeklyTaskPool(), TaskSystem::CARGO_HUNT_ID);
    EXPECT_EQ(hunt.Body, "Deliver 10 animals");
    Vehicle::onCrateDelivered.Raise();
    Vehicle::onAnimalDelivered.Raise();
    EXPECT_EQ(hunt.Progress(), 1);
}

TEST_F(TaskSystemTest, StartUpSwapsAHuntTheFleetCannotCarryUnlessItIsDone) {
    struct Case {
        const char* name;
        GameTaskData savedHunt;
        bool boughtCrateTrailer;
        const char* body;
        int progress;
    };
    // The saved hunt is for crates and the truck carries liquids. The hunt is swapped when it is
    // neither complete nor claimed and no truck or bought trailer can carry crates; the trailer
    // need not be towed. A swap drops the progress: 3 of 10 crates becomes 0 of 5 liquid loads.
    const Case cases[] = {
        {"uncarried: a liquid hunt from scratch", Record("weekly_3", 3, 10), false, "Deliver 5 liquid loads", 0},
        {"a bought trailer carries crates", Record("weekly_3", 3, 10), true, "Deliver 10 crates", 3},
        {"a complete hunt stays", Record("weekly_3", 10, 10), false, "Deliver 10 crates", 10},
        {"a claimed hunt stays", Record("weekly_3", 4, 10, true), false, "Deliver 10 crates", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tasks = MakeSystem(42);
        Truck& tanker = AddTruck({CargoType::Liquid});
        if (c.boughtCrateTrailer) {
            tanker.trailers.push_back(KivvyTest::MakeTrailer("box", {CargoType::Crate}));
            tanker.truckData->boughtTrailers.Add("box");
        }
        // An end one hour ahead leaves the daily set not due, so StartUp has no reason to renew
        // it.
        tasks->dailyTaskEnd = clock.UtcNow().AddHours(1);
        tasks->weeklyCargoHunt = 0;
        tasks->activeWeeklyTasksData = {Record("weekly_0", 1, 20), c.savedHunt};
        // The records must be turned into tasks first; StartUp then judges the hunt against the
        // fleet and connects the tasks to the events.
        tasks->OnDeserialized();
        tasks->StartUp();
        const GameTask& hunt = Find(tasks->WeeklyTaskPool(), TaskSystem::CARGO_HUNT_ID);
        EXPECT_EQ(hunt.Body, c.body);
        EXPECT_EQ(hunt.Progress(), c.progress);
        EXPECT_EQ(Find(tasks->WeeklyTaskPool(), "weekly_0").Progress(), 1);
        // Both kinds are delivered once and the hunt counts one of them, whichever it is for.
        // Complete and claimed hunts go on counting, as 10 of 10 becomes 11.
        Vehicle::onLiquidDelivered.Raise();
        Vehicle::onCrateDelivered.Raise();
        EXPECT_EQ(hunt.Progress(), c.progress + 1) << "the hunt in the set is the registered one";
        game->trucks.clear();
    }
}

TEST_F(TaskSystemTest, FinishingEveryDailyCountsOneStepOfTheWeeklyTaskForce) {
    tasks->StartUp();
    std::vector<TaskSystem::TaskCategory> completions;
    int allDaily = 0;
    Engine::ScopedConnection any = tasks->onAnyTaskComplete.Add(
        [&completions](TaskSystem::TaskCategory category) { completions.push_back(category); });
    Engine::ScopedConnection all = tasks->onAllDailyTasksComplete.Add([&allDaily] { ++allDaily; });
    const TaskSystem::TaskList daily = tasks->DailyTaskPool();
    ASSERT_EQ(daily.size(), 4u);
    for (const auto& task : daily) {
        task->InstantCompleteTask();
    }
    // One step more on a task that is already complete must not report a second completion.
    daily.front()->MakeProgress();
    EXPECT_EQ(allDaily, 1);
    EXPECT_EQ(completions, std::vector<TaskSystem::TaskCategory>(4, TaskSystem::TaskCategory::Daily));
    EXPECT_EQ(Find(tasks->WeeklyTaskPool(), "weekly_4").Progress(), 1);
    EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::DailyTasks));
}

TEST_F(TaskSystemTest, ASavedSystemReadsBackWithItsProgressAndCountsOnlyOnceStarted) {
    game->level = 14;
    AddTruck({CargoType::FrozenGoods});
    tasks->weekIndex = 2;
    tasks->activeCampaignTaskData = Record("campaign_5", 0, 1);
    tasks->campaignTaskIndex = 5;
    tasks->StartUp();
    TaskSystem::TaskList daily = tasks->DailyTaskPool();
    daily[0]->OverrideProgress(daily[0]->Target() + 2, false);
    daily[1]->OverrideProgress(daily[1]->Target(), false);
    daily[1]->SetRewardClaimed(true);
    Vehicle::onCargoDelivered.Raise();
    Vehicle::onCargoDelivered.Raise();
    const std::string text = Engine::Json::Write(*tasks);

    // The second system gets a fresh fake without trucks and another seed, so the matching set,
    // the level multiplier 14 and the frozen hunt must come from the text.
    auto loaded = MakeSystem(99);
    ASSERT_TRUE(Engine::Json::PopulateFromText(text, *loaded));
    EXPECT_EQ(Engine::Json::Write(*loaded), text);
    EXPECT_EQ(Ids(loaded->DailyTaskPool()), Ids(daily));
    for (std::size_t i = 0; i < daily.size(); ++i) {
        SCOPED_TRACE(daily[i]->Id());
        EXPECT_EQ(loaded->DailyTaskPool()[i]->Progress(), daily[i]->Progress());
        EXPECT_EQ(loaded->DailyTaskPool()[i]->RewardClaimed(), daily[i]->RewardClaimed());
        EXPECT_EQ(RewardOf(*loaded->DailyTaskPool()[i]), RewardOf(*daily[i]));
    }
    EXPECT_EQ(loaded->dailyTaskEnd, tasks->dailyTaskEnd);
    EXPECT_EQ(loaded->dailyTaskMultiplier, 14);
    EXPECT_EQ(loaded->weeklyCargoHunt, 2);
    EXPECT_EQ(Find(loaded->WeeklyTaskPool(), "weekly_3").Body, "Deliver 12 frozen loads");
    EXPECT_EQ(loaded->activeCampaignTaskData->id, "campaign_5");
    EXPECT_EQ(loaded->campaignTaskIndex, 5);

    const GameTask& trail = Find(loaded->WeeklyTaskPool(), "weekly_0");
    EXPECT_EQ(trail.Progress(), 2);
    // Drops the first system, so that it no longer takes part when the static event is raised
    // next.
    tasks.reset();
    Vehicle::onCargoDelivered.Raise();
    EXPECT_EQ(trail.Progress(), 2) << "a read registers nothing";
    // Connects the tasks already read, so the trail reference stays good and its count goes on
    // from 2 to 3.
    loaded->StartUp();
    EXPECT_EQ(Ids(loaded->DailyTaskPool()), Ids(daily)) << "the set is not due yet";
    Vehicle::onCargoDelivered.Raise();
    EXPECT_EQ(trail.Progress(), 3);
}

TEST_F(TaskSystemTest, ANegativeSavedWeekIsReadAsTheFirstWeek) {
    // Must exist before the read, which is when the message is logged.
    Engine::LogCapture log;
    // Index -3 becomes 0, so the empty weekly list is filled with first-week targets: 20 jobs and
    // 10 crates. Hunt row -1 ends up as crates too in this empty fleet.
    ASSERT_TRUE(
        Engine::Json::PopulateFromText(R"({"weekIndex":-3,"weeklyCargoHunt":-1,"activeWeeklyTasksData":[]})", *tasks));
    EXPECT_EQ(tasks->weekIndex, 0);
    EXPECT_TRUE(log.Contains("[TaskSystem] Saved week index -3 is out of range"));
    EXPECT_EQ(Find(tasks->WeeklyTaskPool(), "weekly_0").Target(), 20);
    EXPECT_EQ(Find(tasks->WeeklyTaskPool(), "weekly_3").Body, "Deliver 10 crates");
}
