/*
 * Tests the campaign part of the task system without a scene, against a fake game whose state the
 * test sets. A typical test builds a system, chooses a step by index, calls StartUp to activate it
 * and then raises static game events or changes the city count. Activation takes the live state
 * silently for steps that can catch up, while later events add progress and can raise the
 * completion event. Saving is covered by writing the system to JSON and reading it into another or
 * the same system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/TruckData.h"
#include "platform/FakeAnalyticsService.h"
#include "progression/FakeTaskGame.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "ui/InGameNotificationSystem.h"
#include "world/CityData.h"

using namespace Kivvy;

namespace {

class CampaignTasksTest : public testing::Test {
public: // the case table's steps arrange the fixture
    CampaignTasksTest() { tasks = MakeSystem(); }

    // The raw pointer is taken before the move and stays valid, because moving a unique_ptr does
    // not move the object. The system owns the fake, so each call points game at a new fake with
    // default values. State set on the earlier fake does not carry over.
    std::unique_ptr<TaskSystem> MakeSystem() {
        auto fake = std::make_unique<KivvyTest::FakeTaskGame>();
        game = fake.get();
        return std::make_unique<TaskSystem>(std::move(fake), clock, random);
    }

    // Trucks and their records are held through unique_ptr, so their addresses stay the same when
    // the vectors grow; the fake keeps raw pointers to the trucks. The id uses the count before
    // the insertion, which names the first truck truck_0. After a call, records.back() is the
    // record of the truck just added.
    Truck& AddTruck() {
        records.push_back(std::make_unique<TruckData>());
        fleet.push_back(KivvyTest::MakeTruck("truck_" + std::to_string(fleet.size())));
        fleet.back()->Load(*records.back());
        game->trucks.push_back(fleet.back().get());
        return *fleet.back();
    }

    // Starts the game at the given step, as a save holding that index does.
    GameTask& StartAt(int index) {
        // The index has to be set first, since StartUp activates the step it names.
        tasks->campaignTaskIndex = index;
        tasks->StartUp();
        GameTask* task = tasks->ActiveCampaignTask();
        EXPECT_NE(task, nullptr);
        return *task;
    }

    // Filters by id prefix, so missions of other task kinds that the system starts do not disturb
    // the count.
    std::size_t CampaignStarts() const {
        const std::vector<std::string> ids = Missions("mission_started");
        return static_cast<std::size_t>(
            std::count_if(ids.begin(), ids.end(), [](const std::string& id) { return id.starts_with("campaign_"); }));
    }

    // Collects the ids in the order the events were logged. The names are checked before the value
    // is read, because std::get throws on a variant that holds another type.
    std::vector<std::string> Missions(const char* name) const {
        std::vector<std::string> ids;
        for (const auto& event : analytics.events) {
            for (const auto& parameter : event.parameters) {
                if (event.name == name && parameter.name == "mission_id") {
                    ids.push_back(std::get<std::string>(parameter.value));
                }
            }
        }
        return ids;
    }

    // A fixed time and a fixed random seed give the same tasks on every run.
    Engine::ManualWallClock clock{Engine::DateTime(2026, 1, 10, 12, 0, 0, Engine::DateTimeKind::Utc)};
    Engine::Random random{7};
    Platform::FakeAnalyticsService analytics;
    // Declared after the service it refers to, so it is destroyed before that service.
    Analytics::ScopedService analyticsScope{analytics};
    InGameNotificationSystem badges;
    std::vector<std::unique_ptr<TruckData>> records;
    std::vector<std::unique_ptr<Truck>> fleet;
    std::vector<std::unique_ptr<CityData>> cities;
    KivvyTest::FakeTaskGame* game = nullptr;
    // Declared last and so destroyed first, while the clock, the random source, the trucks and the
    // cities it may refer to still exist.
    std::unique_ptr<TaskSystem> tasks;
};

} // namespace

TEST_F(CampaignTasksTest, ANewGameStartsTheChainAtItsFirstStepOnce) {
    tasks->StartUp();
    ASSERT_EQ(tasks->CampaignTaskPool().size(), 29u);
    const GameTask* first = tasks->ActiveCampaignTask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Id(), "campaign_0");
    EXPECT_EQ(first->Body, "Deliver your first job successfully");
    EXPECT_EQ(Missions("mission_started").back(), "campaign_0");
    EXPECT_EQ(tasks->CampaignTaskPool()[28]->Id(), "campaign_28");
    Vehicle::onCargoDelivered.Raise();
    EXPECT_TRUE(first->Completed());
    // Step 8 is advanced by refuels but is not the active one, so its progress must stay at 0.
    Truck::onRefuel.Raise();
    EXPECT_EQ(tasks->CampaignTaskPool()[8]->Progress(), 0) << "only the active step counts";
}

TEST_F(CampaignTasksTest, CatchingUpStepsTakeTheLiveStateOnActivationWithoutACompletionEvent) {
    // Each case names a step and the progress expected after StartUp. Its arrange function runs
    // once the saved record and index are set but before the JSON round trip, so it can change the
    // saved progress as well as the fake game's state.
    struct Case {
        const char* name;
        int index;
        std::function<void(CampaignTasksTest&)> arrange;
        int progress;
    };
    const Case cases[] = {
        {"7 cities for a goal of 5", 3, [](CampaignTasksTest& t) { t.game->unlockedCities = 7; }, 7},
        {"the count can be below a saved progress", 7,
         [](CampaignTasksTest& t) {
             // The save says 12 but only 9 cities are unlocked now. The live count replaces the
             // saved one, even though it is lower.
             t.tasks->activeCampaignTaskData->progress = 12;
             t.game->unlockedCities = 9;
         },
         9},
        {"level 23 for a goal of 20", 20, [](CampaignTasksTest& t) { t.game->level = 23; }, 23},
        {"two active trucks; a deactivated one is not counted", 9,
         [](CampaignTasksTest& t) {
             t.AddTruck();
             t.AddTruck();
             // The owned list is copied while it holds two trucks. AddTruck then puts the third on
             // the active list too, so it is added to the owned list and popped from the active
             // one. That leaves three owned and two active, and the step counts 2.
             t.game->ownedTrucks = t.game->trucks;
             t.game->ownedTrucks.push_back(&t.AddTruck());
             t.game->trucks.pop_back();
         },
         2},
        {"a deactivated truck's tank counts", 25,
         [](CampaignTasksTest& t) {
             // The truck is entered as owned before the active list is emptied. With the owned
             // list empty, the fake would answer with the active trucks and the upgraded tank
             // would not be found.
             t.game->ownedTrucks.push_back(&t.AddTruck());
             t.game->trucks.clear();
             t.records.back()->tankLevel = 2;
         },
         1},
        {"no tank upgraded yet", 25, [](CampaignTasksTest& t) { t.AddTruck(); }, 0},
        {"a part above level 1", 26,
         [](CampaignTasksTest& t) {
             Truck& truck = t.AddTruck();
             truck.allParts.push_back(KivvyTest::MakePart("p", "P", VehicleStatModifierType::SpeedModifier, 1.0f));
             VehiclePartData data;
             data.level = 2;
             truck.allParts.back()->Load(data);
         },
         1},
        {"a city above level 1", 27,
         [](CampaignTasksTest& t) {
             // The first city keeps its default level and only the second is raised to 2, so the
             // expected progress of 1 comes from that one.
             t.cities.push_back(std::make_unique<CityData>());
             t.cities.push_back(std::make_unique<CityData>());
             t.cities.back()->cityLevel = 2;
             t.game->cities = {t.cities[0].get(), t.cities[1].get()};
         },
         1},
        {"a second bought trailer", 28,
         [](CampaignTasksTest& t) {
             // Two trailers in the record give a progress of 1, while the next case has one
             // trailer and gives 0: the first entry counts as the truck's own.
             t.AddTruck();
             t.records.back()->boughtTrailers.Add("trailer_a");
             t.records.back()->boughtTrailers.Add("trailer_b");
         },
         1},
        {"the truck's own trailer is not bought", 28,
         [](CampaignTasksTest& t) {
             t.AddTruck();
             t.records.back()->boughtTrailers.Add("trailer_a");
         },
         0},
        {"a done step keeps a progress above 1", 28,
         [](CampaignTasksTest& t) { t.tasks->activeCampaignTaskData->progress = 3; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records.clear();
        fleet.clear();
        tasks = MakeSystem();
        // A saved record of the step, as a loaded game has.
        tasks->activeCampaignTaskData->id = "campaign_" + std::to_string(c.index);
        tasks->activeCampaignTaskData->target = 0; // differs from the built target: only progress is taken
        tasks->campaignTaskIndex = c.index;
        c.arrange(*this);
        // Writing the system and reading the text back into it takes the index and the record
        // through the same loading path a saved game uses.
        ASSERT_TRUE(Engine::Json::PopulateFromText(Engine::Json::Write(*tasks), *tasks));
        int completions = 0;
        Engine::ScopedConnection link =
            tasks->onAnyTaskComplete.Add([&completions](TaskSystem::TaskCategory) { ++completions; });
        // The analytics fake is shared by all cases, so the number of events is compared before
        // and after StartUp rather than expected to be zero.
        const std::size_t finished = Missions("mission_finished").size();
        tasks->StartUp();
        GameTask* task = tasks->ActiveCampaignTask();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->Progress(), c.progress);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(Missions("mission_finished").size(), finished);
        // The badge has to agree with the step both ways: on for 7 cities against a goal of 5, off
        // when no tank is upgraded.
        tasks->EvaluateNotifications();
        EXPECT_EQ(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::CampaignTasks), task->Completed());
    }
}

TEST_F(CampaignTasksTest, AClosedCityResyncsOnlyACityStepAndCanCompleteTheFirstUnlock) {
    game->unlockedCities = 12;
    GameTask& cities = StartAt(7);
    EXPECT_EQ(cities.Progress(), 12);
    // One of the 12 cities closes. The progress follows the count down to 11 and the step still
    // counts as completed.
    tasks->OverrideCityRelatedProgress(11);
    EXPECT_EQ(cities.Progress(), 11);
    EXPECT_TRUE(cities.Completed());

    // Replacing the system destroys the one that holds the earlier step, so the cities reference
    // must not be used from here on. The same happens to pioneer at the next replacement.
    tasks = MakeSystem();
    int completions = 0;
    Engine::ScopedConnection link =
        tasks->onAnyTaskComplete.Add([&completions](TaskSystem::TaskCategory) { ++completions; });
    GameTask& pioneer = StartAt(1);
    ASSERT_EQ(pioneer.Id(), "campaign_1");
    // Only the starting city is left, and it counts.
    tasks->OverrideCityRelatedProgress(1);
    EXPECT_TRUE(pioneer.Completed());
    // Progress set from the city count completes the step without raising the completion event.
    EXPECT_EQ(completions, 0);

    tasks = MakeSystem();
    GameTask& debut = StartAt(0);
    tasks->OverrideCityRelatedProgress(4);
    EXPECT_EQ(debut.Progress(), 0) << "not a city step";
}

TEST_F(CampaignTasksTest, ACoinStepAddsEachPaymentAndCompletesOnceWithoutAMissionEvent) {
    GameTask& coins = StartAt(10);
    // Starts the step at 900 so that the payments add up as 900 + 300 + 50 = 1250. Both are
    // counted, but the completion event comes once.
    coins.OverrideProgress(900, false);
    int completions = 0;
    Engine::ScopedConnection link =
        tasks->onAnyTaskComplete.Add([&completions](TaskSystem::TaskCategory) { ++completions; });
    Game::onCargoDeliveryCoinsEarned.Raise(300);
    Game::onCargoDeliveryCoinsEarned.Raise(50);
    EXPECT_EQ(coins.Progress(), 1250);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Missions("mission_finished").empty());
    EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::CampaignTasks));
}

TEST_F(CampaignTasksTest, ASaveInTheMiddleOfTheChainReadsBackItsStep) {
    GameTask& coins = StartAt(13);
    Game::onCargoDeliveryCoinsEarned.Raise(1500);
    const std::string text = Engine::Json::Write(*tasks);
    // Taken before the second system exists, so that a repeated start of step 13 would show as a
    // higher count.
    const std::size_t started = CampaignStarts();

    auto loaded = MakeSystem();
    ASSERT_TRUE(Engine::Json::PopulateFromText(text, *loaded));
    // Writing the loaded system again must give the same text, which shows that nothing was lost
    // or changed in reading.
    EXPECT_EQ(Engine::Json::Write(*loaded), text);
    GameTask* step = loaded->ActiveCampaignTask();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Id(), "campaign_13");
    EXPECT_EQ(step->Progress(), 1500);
    EXPECT_EQ(loaded->CampaignTaskPool()[12]->Progress(), 0) << "earlier steps are rebuilt fresh";
    // The payment event is static and would reach both systems. Destroying the first leaves the
    // loaded one as the system under test, and the coins reference is dead from here on.
    tasks.reset();
    (void)coins;
    // The loaded system has not been started, so it does not hear this payment. Its step stays at
    // 1500 and the 100 coins are not made up later.
    Game::onCargoDeliveryCoinsEarned.Raise(100);
    EXPECT_EQ(step->Progress(), 1500) << "a read registers nothing";
    loaded->StartUp();
    EXPECT_EQ(CampaignStarts(), started) << "the step goes on";
    // After StartUp the step listens again, and 1500 + 500 = 2000 is enough to complete it.
    Game::onCargoDeliveryCoinsEarned.Raise(500);
    EXPECT_TRUE(step->Completed());
}

TEST_F(CampaignTasksTest, AnIndexOutsideTheChainLeavesNoStepActive) {
    // The saves hold an index one past the end, one far beyond it and one before the start. The
    // last two also carry a record of campaign_3, which must not bring that step to life and must
    // be gone after serializing.
    for (const char* save :
         {R"({"campaignIndex":29,"activeCampaignTaskData":null})",
          R"({"campaignIndex":40,"activeCampaignTaskData":{"id":"campaign_3","progress":2,"target":5}})",
          R"({"campaignIndex":-2,"activeCampaignTaskData":{"id":"campaign_3","progress":2,"target":5}})"}) {
        SCOPED_TRACE(save);
        tasks = MakeSystem();
        // Opened before the save is read, so it catches a warning from the read as well as from
        // StartUp.
        Engine::LogCapture log;
        ASSERT_TRUE(Engine::Json::PopulateFromText(save, *tasks));
        const std::size_t started = CampaignStarts();
        tasks->StartUp();
        EXPECT_EQ(tasks->ActiveCampaignTask(), nullptr);
        EXPECT_EQ(CampaignStarts(), started) << "no campaign step starts";
        tasks->OnSerializing();
        EXPECT_FALSE(tasks->activeCampaignTaskData.has_value());
        // Only the negative index is required to log a warning; the loop makes no claim about the
        // log for the other two.
        if (std::string(save).find("-2") != std::string::npos) {
            EXPECT_TRUE(log.Contains("[TaskSystem] Saved campaign index -2 is before the chain"));
        }
    }
}

TEST_F(CampaignTasksTest, TheRewardTrucksAreKnownByTheirSteps) {
    Truck& early = AddTruck();
    Truck& late = AddTruck();
    Truck& other = AddTruck();
    // Both reward trucks are set on the fake before StartUp. The third truck is owned as well but
    // belongs to no step, so its lookup gives null.
    game->campaign4Truck = &early;
    game->campaign24Truck = &late;
    tasks->StartUp();
    ASSERT_NE(tasks->CampaignTaskRewarding(early), nullptr);
    EXPECT_EQ(tasks->CampaignTaskRewarding(early)->Id(), "campaign_4");
    ASSERT_NE(tasks->CampaignTaskRewarding(late), nullptr);
    EXPECT_EQ(tasks->CampaignTaskRewarding(late)->Id(), "campaign_24");
    EXPECT_EQ(tasks->CampaignTaskRewarding(other), nullptr);
}
