/*
 * Walks the campaign chain inside a started game scene, raising the game's own events to complete
 * each step and then claiming its reward. Feed maps a step to the event that advances it, and coin
 * steps are paid through a separate event that carries an amount. Claiming a step is what makes
 * the next one active, so the steps have to be taken in order. The second test checks that closing
 * a city hands the current city count to an active city step.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "economy/CurrencyReward.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/Vehicle.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "fleet/Parts.h"
#include "services/AdsManager.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/ProgressionPointsAmount.h"
#include "support/GameSceneHarness.h"
#include "ui/InGameNotificationSystem.h"
#include "world/CityData.h"
#include "world/CityDetails.h"

using namespace Kivvy;

namespace {

// The event that feeds each step, as the game raises it; none for the steps fed by coin payments.
Engine::Event<>* Feed(int step) {
    switch (step) {
    case 0:
    case 4:
    case 6:
    case 11:
    case 14:
    case 19:
        return &Vehicle::onCargoDelivered;
    case 1:
    case 3:
    case 7:
    case 17:
    case 21:
        return &CityData::onCityUnlock;
    case 2:
        return &TruckDetail::onEngineUpgraded;
    case 5:
        return &AdsManager::onAdWatched;
    case 8:
        return &Truck::onRefuel;
    case 9:
    case 15:
    case 18:
    case 24:
        return &Truck::onTruckUnlocked;
    case 12:
    case 16:
    case 22:
        return &Game::onExtraRewardEarned;
    case 20:
        return &ProgressionPoints::onLevelUpTask;
    case 25:
        return &TruckDetail::onTankUpgraded;
    case 26:
        return &Parts::onPartUpgraded;
    case 27:
        return &CityDetails::onCityUpgraded;
    case 28:
        return &Game::onTrailerPurchased;
    // Steps 10, 13 and 23 end up here. Their event carries a coin amount and so does not fit the
    // argument-free event type returned here; the caller raises it itself on null.
    default:
        return nullptr;
    }
}

class CampaignSceneTest : public testing::Test {
protected:
    CampaignSceneTest() { harness.Start(); }

    Game& TheGame() { return harness.Game(); }
    TaskSystem& Tasks() { return *TheGame().saveData.taskSystem; }

    // Ids come back in the order the events were logged, so the last one is the latest start. The
    // event and parameter names are tested before the variant is read as a string, since std::get
    // throws when the value holds another type.
    std::vector<std::string> Started() const {
        std::vector<std::string> ids;
        for (const auto& event : harness.analytics.events) {
            for (const auto& parameter : event.parameters) {
                // The pass's own tasks are drawn by the world tick too; these tests follow the ordinary ones.
                if (event.name == "mission_started" && parameter.name == "mission_id" &&
                    !std::get<std::string>(parameter.value).starts_with("kp_")) {
                    ids.push_back(std::get<std::string>(parameter.value));
                }
            }
        }
        return ids;
    }

    KivvyTest::GameSceneHarness harness;
};

} // namespace

TEST_F(CampaignSceneTest, TheWholeChainIsWalkedStepByStepAndPaysEachStep) {
    TaskSystem& tasks = Tasks();
    Game& game = TheGame();
    Truck* early = game.World().campaign4TruckReward;
    Truck* late = game.World().campaign24TruckReward;
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    // The lookup by truck must give the very task object stored at index 24 of the pool, hence the
    // comparison of addresses.
    EXPECT_EQ(tasks.CampaignTaskRewarding(*late), tasks.CampaignTaskPool()[24].get());
    // Upgraded before it is reached, so the city step is done when it becomes active.
    ASSERT_FALSE(game.World().cityGraph.cities.empty());
    game.World().cityGraph.cities.front()->cityLevel = 2;

    int completions = 0;
    int nextShown = 0;
    // Both listeners capture local counters by reference. The connections are declared after the
    // counters and so are destroyed first, which disconnects the listeners while the counters
    // still exist.
    Engine::ScopedConnection completed = tasks.onAnyTaskComplete.Add([&completions](TaskSystem::TaskCategory kind) {
        completions += kind == TaskSystem::TaskCategory::Campaign ? 1 : 0;
    });
    Engine::ScopedConnection shown = tasks.onCampaignTaskRewardClaim.Add([&nextShown] { ++nextShown; });
    for (int step = 0; step < TaskSystem::CAMPAIGN_TASKS_COUNT; ++step) {
        SCOPED_TRACE("campaign_" + std::to_string(step));
        GameTask* task = tasks.ActiveCampaignTask();
        ASSERT_NE(task, nullptr);
        ASSERT_EQ(task->Id(), "campaign_" + std::to_string(step));
        EXPECT_EQ(Started().back(), task->Id());

        const int before = completions;
        // A step can already be complete when it becomes active, if the game's state meets its
        // goal. No completion event is raised for it then, so the count expected below stays as it
        // was.
        const bool syncedDone = task->Completed();
        if (syncedDone) {
            EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::CampaignTasks))
                << "the claim's badge evaluation found it";
        }
        if (Engine::Event<>* feed = Feed(step)) {
            // Targets differ from step to step, so the event is raised until the step is complete.
            // The guard of 200 ends the loop for a step that does not react, and the assertion
            // below then fails.
            for (int guard = 0; !task->Completed() && guard < 200; ++guard) {
                feed->Raise();
            }
        } else {
            // Pays exactly what is still missing, so one payment completes the step.
            Game::onCargoDeliveryCoinsEarned.Raise(task->Target() - task->Progress());
        }
        ASSERT_TRUE(task->Completed());
        EXPECT_EQ(completions, before + (syncedDone ? 0 : 1));
        if (step == 27) {
            EXPECT_TRUE(syncedDone) << "an upgraded city counts at once";
        }

        // Amounts are summed by currency, because a step may hold several rewards of the same
        // type. Other kinds of reward match neither cast and are left out of both sums.
        std::map<CurrencyType, std::int64_t> expected;
        std::int64_t xp = 0;
        for (const auto& reward : task->Rewards) {
            if (const auto* currency = dynamic_cast<const CurrencyReward*>(reward.get())) {
                expected[currency->currency.Type] += currency->currency.Amount;
            } else if (const auto* points = dynamic_cast<const ProgressionPointsAmount*>(reward.get())) {
                xp += points->points;
            }
        }
        // Balances, points and level have to be read before the claim, as they are the base the
        // payout is measured against.
        std::map<CurrencyType, std::int64_t> held;
        for (const auto& [type, amount] : expected) {
            held[type] = game.PlayerWallet().AmountOf(type);
        }
        const std::int64_t points = game.XP()->Points();
        const int level = game.XP()->CurrentLevel();
        task->ClaimReward(game);
        EXPECT_TRUE(task->RewardClaimed());
        for (const auto& [type, amount] : expected) {
            // A level gained by the claim pays its own rewards on top.
            if (game.XP()->CurrentLevel() == level) {
                EXPECT_EQ(game.PlayerWallet().AmountOf(type), held[type] + amount);
            } else {
                EXPECT_GE(game.PlayerWallet().AmountOf(type), held[type] + amount);
            }
        }
        // The points must rise by exactly the step's own sum, even when the claim gains a level.
        EXPECT_EQ(game.XP()->Points(), points + xp);
        // Steps 4 and 24 also hand over a truck, which shows as an owned flag in that truck's
        // record.
        if (step == 4) {
            EXPECT_TRUE(early->truckData != nullptr && early->truckData->owned);
        }
        if (step == 24) {
            EXPECT_EQ(xp, 0);
            EXPECT_TRUE(late->truckData != nullptr && late->truckData->owned);
        }
        // The event announces the next step after a claim, so claiming step 0 gives 1 and step 27
        // gives 28. Claiming step 28 leaves the count at 28, because no step follows it.
        EXPECT_EQ(nextShown, step < 28 ? step + 1 : 28);
    }
    EXPECT_EQ(tasks.ActiveCampaignTask(), nullptr);
    // Steps run from 0 to 28, so 29 is one past the last and marks a finished chain.
    EXPECT_EQ(tasks.campaignTaskIndex, 29);
    // Serializing with no active step must leave the saved step record empty.
    tasks.OnSerializing();
    EXPECT_FALSE(tasks.activeCampaignTaskData.has_value());
    // Step 19 is advanced by deliveries and ended at 100, so it would be the one to move if a
    // finished step still listened.
    Vehicle::onCargoDelivered.Raise();
    EXPECT_EQ(tasks.CampaignTaskPool()[19]->Progress(), 100) << "nothing counts after the chain";
}

TEST_F(CampaignSceneTest, ClosingACityGivesTheActiveCityStepTheCount) {
    TaskSystem& tasks = Tasks();
    GameTask* first = tasks.ActiveCampaignTask();
    ASSERT_NE(first, nullptr);
    // One delivery completes step 0, and claiming it moves the chain on to step 1, the city step
    // under test.
    Vehicle::onCargoDelivered.Raise();
    first->ClaimReward(TheGame());
    GameTask* pioneer = tasks.ActiveCampaignTask();
    ASSERT_NE(pioneer, nullptr);
    ASSERT_EQ(pioneer->Id(), "campaign_1");
    EXPECT_FALSE(pioneer->Completed());
    // The controller's lock listener reports the count, which includes the starting city.
    TheGame().OnCityLock();
    EXPECT_EQ(pioneer->Progress(), TheGame().UnlockedCities());
    EXPECT_TRUE(pioneer->Completed());
}
