/*
 * Holds the campaign chain as a fixed table and runs one step of it at a time. CreateCampaignTasks
 * turns each row into a task with its rewards and listeners, but only the step at
 * campaignTaskIndex gets registered. A claim unregisters that step, raises the index, saves the
 * new state and registers the next one; past the end no step is active. Registering a step runs
 * any catch-up listener it has, which brings its progress in line with what the player already
 * did. StartCampaign begins or resumes the chain; RestoreCampaign and SaveCampaign carry the
 * active record through a save.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "economy/CurrencyReward.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/Vehicle.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehiclePartBase.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "progression/TruckReward.h"
#include "fleet/Parts.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/ProgressionPointsAmount.h"
#include "ui/InGameNotificationSystem.h"
#include "world/CityData.h"
#include "world/CityDetails.h"

namespace Kivvy {
namespace {

// What a step brings up to date each time it becomes active.
enum class Activation {
    // No catch-up: what happened before the step became active does not help it.
    None,
    UnlockedCities,
    OwnedActiveTrucks,
    PlayerLevel,
    TankUpgraded,
    PartUpgraded,
    CityUpgraded,
    TrailerBought
};
// A tag and not a pointer, since the table is fixed while the trucks come from the game and are
// looked up when the chain is built.
enum class TruckPrize { None, Campaign4, Campaign24 };

// One step of the chain. A step counts either a plain event (+1 a raise) or the coins of each payment.
struct CampaignStep {
    const char* header;
    const char* body;
    // Each row sets exactly one of the two events. CreateCampaignTasks picks the task type by
    // coinsEvent, so a row that set both would have this one ignored.
    Engine::Event<>* event;
    Engine::Event<int>* coinsEvent;
    int target;
    // Zero means the step pays nothing of that kind and gets no reward object for it.
    int coins, cityKeys, zindo, xp;
    TruckPrize truck;
    // Handed to RandomVehicleParts; zero leaves that reward out.
    int partDuplicates;
    Activation activation;
};

constexpr Activation NONE = Activation::None;
constexpr TruckPrize NO_TRUCK = TruckPrize::None;

// Rewards in the order paid: coins, keys, Zindo, experience, truck, part.
const CampaignStep CAMPAIGN[TaskSystem::CAMPAIGN_TASKS_COUNT] = {
    {"Delivery Debut", "Deliver your first job successfully", &Vehicle::onCargoDelivered, nullptr, 1, 0, 2, 0, 10,
     NO_TRUCK, 0, NONE},
    {"Cityscape Pioneer", "Unlock a new city", &CityData::onCityUnlock, nullptr, 1, 300, 0, 0, 10, NO_TRUCK, 0, NONE},
    {"Engine Boost", "Upgrade a truck engine", &TruckDetail::onEngineUpgraded, nullptr, 1, 0, 2, 0, 20,
     NO_TRUCK, 0, NONE},
    {"Five Cities Revealed", "Unlock {0} cities in total", &CityData::onCityUnlock, nullptr, 5, 300, 0, 0, 20, NO_TRUCK,
     0, Activation::UnlockedCities},
    {"Perfect Three Deliveries", "Deliver {0} jobs", &Vehicle::onCargoDelivered, nullptr, 3, 0, 0, 0, 20,
     TruckPrize::Campaign4, 1, NONE},
    {"TVholic", "View a single ingame ad", &AdsManager::onAdWatched, nullptr, 1, 0, 2, 0, 20, NO_TRUCK, 0,
     NONE},
    {"Twice the Deliveries", "Deliver {0} jobs", &Vehicle::onCargoDelivered, nullptr, 10, 0, 0, 20, 30, NO_TRUCK, 0,
     NONE},
    {"Ten Cities Revealed", "Unlock {0} cities in total", &CityData::onCityUnlock, nullptr, 10, 500, 0, 0, 30, NO_TRUCK,
     0, Activation::UnlockedCities},
    {"Refuel Prodigy", "Refill any truck {0} times", &Truck::onRefuel, nullptr, 10, 0, 2, 0, 30, NO_TRUCK, 0, NONE},
    {"Triple-Truck Team", "Have a fleet of {0} trucks", &Truck::onTruckUnlocked, nullptr, 3, 0, 2, 0, 30, NO_TRUCK, 0,
     Activation::OwnedActiveTrucks},
    {"Coin Collector: 1,000", "Earn {0} coin from delivering jobs", nullptr, &Game::onCargoDeliveryCoinsEarned, 1000,
     500, 0, 0, 50, NO_TRUCK, 0, NONE},
    {"Half a Century Sent", "Deliver {0} jobs", &Vehicle::onCargoDelivered, nullptr, 50, 0, 2, 0, 50, NO_TRUCK, 0,
     NONE},
    {"Bonus Road Rewards", "Collect {0} extra rewards", &Game::onExtraRewardEarned, nullptr, 5, 0, 3, 0, 50, NO_TRUCK,
     0, NONE},
    {"Coin Collector: 2,000", "Earn {0} coin from delivering jobs", nullptr, &Game::onCargoDeliveryCoinsEarned, 2000,
     500, 0, 0, 50, NO_TRUCK, 0, NONE},
    {"Fifty Deliveries Hero", "Deliver {0} jobs", &Vehicle::onCargoDelivered, nullptr, 50, 500, 0, 0, 50, NO_TRUCK, 0,
     NONE},
    {"Five-Truck Fleet", "Have a fleet of {0} trucks", &Truck::onTruckUnlocked, nullptr, 5, 0, 0, 20, 50, NO_TRUCK, 0,
     Activation::OwnedActiveTrucks},
    {"Roadside Treasures", "Collect {0} extra rewards", &Game::onExtraRewardEarned, nullptr, 20, 0, 2, 0, 50, NO_TRUCK,
     0, NONE},
    {"City Conqueror", "Unlock {0} cities in total", &CityData::onCityUnlock, nullptr, 20, 0, 0, 20, 50, NO_TRUCK, 0,
     Activation::UnlockedCities},
    {"Ten-Truck Triumph", "Have a fleet of {0} trucks", &Truck::onTruckUnlocked, nullptr, 10, 0, 2, 0, 50, NO_TRUCK, 0,
     Activation::OwnedActiveTrucks},
    {"Century Deliveries", "Deliver {0} jobs", &Vehicle::onCargoDelivered, nullptr, 100, 0, 5, 0, 100, NO_TRUCK, 0,
     NONE},
    {"Profile Powerhouse", "Reach level {0}", &ProgressionPoints::onLevelUpTask, nullptr, 20, 1000, 0, 0, 100, NO_TRUCK,
     0, Activation::PlayerLevel},
    {"Twice the Metropolis", "Unlock {0} cities", &CityData::onCityUnlock, nullptr, 40, 0, 2, 0, 100, NO_TRUCK, 0,
     Activation::UnlockedCities},
    {"Roadside Riches", "Collect {0} extra rewards", &Game::onExtraRewardEarned, nullptr, 50, 1000, 0, 0, 100, NO_TRUCK,
     0, NONE},
    {"Coin Conqueror", "Earn {0} coin from delivering jobs", nullptr, &Game::onCargoDeliveryCoinsEarned, 20000, 0, 0,
     50, 100, NO_TRUCK, 0, NONE},
    {"Fifteen-Truck Fleet", "Have a fleet of {0} trucks", &Truck::onTruckUnlocked, nullptr, 15, 500, 0, 0, 0,
     TruckPrize::Campaign24, 0, Activation::OwnedActiveTrucks},
    {"Tank Tuner", "Upgrade a truck tank", &TruckDetail::onTankUpgraded, nullptr, 1, 0, 2, 0, 100, NO_TRUCK, 0,
     Activation::TankUpgraded},
    {"Part Perfectionist", "Upgrade a vehicle part", &Parts::onPartUpgraded, nullptr, 1, 0, 0, 20, 100,
     NO_TRUCK, 0, Activation::PartUpgraded},
    {"City Planner", "Upgrade a city", &CityDetails::onCityUpgraded, nullptr, 1, 1000, 0, 0, 100, NO_TRUCK, 0,
     Activation::CityUpgraded},
    {"Trailer Tycoon", "Buy a trailer", &Game::onTrailerPurchased, nullptr, 1, 0, 0, 50, 100, NO_TRUCK, 0,
     Activation::TrailerBought},
};

// False without a game. Null entries are passed over, so the predicate can take its truck by
// reference. The list is OwnedTrucks, while the fleet-size steps count OwnedActiveTrucks.
template <class Predicate> bool AnyOwnedTruck(const ITaskGame* game, Predicate predicate) {
    if (game == nullptr) {
        return false;
    }
    const std::vector<Truck*> trucks = game->OwnedTrucks();
    return std::any_of(trucks.begin(), trucks.end(),
                       [&predicate](const Truck* truck) { return truck != nullptr && predicate(*truck); });
}

// Level 1 counts as not upgraded, so level 2 is the first that passes. A truck without data does
// not pass.
bool TankUpgraded(const Truck& truck) {
    return truck.truckData != nullptr && truck.truckData->tankLevel > 1;
}

// One part above level 1 is enough; a truck without parts gives false.
bool PartUpgraded(const Truck& truck) {
    return std::any_of(truck.allParts.begin(), truck.allParts.end(),
                       [](const std::unique_ptr<VehiclePart>& part) { return part != nullptr && part->Level() > 1; });
}

// One trailer on the list gives false, two give true, and a truck without data gives false.
bool TrailerBought(const Truck& truck) {
    // The truck's own first trailer comes with it.
    return truck.truckData != nullptr && truck.truckData->boughtTrailers.Size() > 1;
}

} // namespace

// Can run again on a built chain: the old tasks come off their events before the pool is emptied
// and refilled. The new tasks start at progress 0 and none is registered here.
void TaskSystem::CreateCampaignTasks() {
    ExtensionMethods::UnregisterTasks(campaignTasksPool);
    campaignTasksPool.clear();
    // The listeners below keep this raw pointer. The system owns the game and declares it before
    // the task pools, so on destruction the pools go first.
    const ITaskGame* view = game.get();
    for (int index = 0; index < CAMPAIGN_TASKS_COUNT; ++index) {
        // The row's position becomes the step's id and is what the saved campaignTaskIndex refers
        // to, so inserting or moving rows puts players with a save on a different step.
        const CampaignStep& step = CAMPAIGN[index];
        GameTask::RewardList rewards;
        // Skips zero amounts, so a row that pays only keys gets a single currency reward. The
        // order of the calls below is the order of the list.
        const auto pay = [&rewards](CurrencyType type, int amount) {
            if (amount > 0) {
                rewards.push_back(std::make_shared<CurrencyReward>(Currency(type, amount)));
            }
        };
        pay(CurrencyType::Coins, step.coins);
        pay(CurrencyType::CityKeys, step.cityKeys);
        pay(CurrencyType::Zindo, step.zindo);
        if (step.xp > 0) {
            rewards.push_back(std::make_shared<ProgressionPointsAmount>(ProgressType::XP, step.xp));
        }
        // Without a game the reward is built around a null truck. The step still takes its place
        // in the chain, and CampaignTaskRewarding cannot match it, since it compares with the
        // address of an existing truck.
        if (step.truck != TruckPrize::None) {
            Truck* truck = view == nullptr                       ? nullptr
                           : step.truck == TruckPrize::Campaign4 ? view->Campaign4TruckReward()
                                                                 : view->Campaign24TruckReward();
            rewards.push_back(std::make_shared<TruckReward>(truck));
        }
        if (step.partDuplicates > 0) {
            rewards.push_back(std::make_shared<RandomVehicleParts>(step.partDuplicates));
        }
        const std::string id = "campaign_" + std::to_string(index);
        const auto onComplete = [this](GameTask& task) { OnCampaignTaskComplete(task); };
        const auto onClaim = [this](GameTask& task) { OnCampaignTaskRewardClaim(task); };
        std::shared_ptr<GameTask> task;
        // A coin step adds up amounts: with target 1000, payments of 400 and 600 fill it, where a
        // plain step would have counted two raises.
        if (step.coinsEvent != nullptr) {
            task = std::make_shared<GameTaskInt>(id, step.header, step.body, 0, step.target, std::move(rewards),
                                                 step.coinsEvent, onComplete, onClaim);
        } else {
            task = std::make_shared<GameTask>(id, step.header, step.body, 0, step.target, std::move(rewards),
                                              step.event, onComplete, onClaim);
        }
        // Must come before the switch: SyncCampaignTask finds the task through the pool at this
        // index, and would return without attaching its listener if the task were not there yet.
        campaignTasksPool.push_back(task);

        switch (step.activation) {
        case Activation::None:
            break;
        case Activation::UnlockedCities:
            // The count is taken when the step is registered, not now, so cities unlocked during
            // earlier steps are included. With 4 unlocked cities the five-city step begins at 4 of
            // 5.
            CountOnActivation(*task, [view] { return view != nullptr ? view->UnlockedCities() : 0; });
            break;
        case Activation::OwnedActiveTrucks:
            CountOnActivation(
                *task, [view] { return view != nullptr ? static_cast<int>(view->OwnedActiveTrucks().size()) : 0; });
            break;
        case Activation::PlayerLevel:
            // Without a game the level is 1, the same value the daily set uses.
            CountOnActivation(*task, [view] { return view != nullptr ? view->PlayerLevel() : 1; });
            break;
        case Activation::TankUpgraded:
            // This step and the three like it below have target 1, so a yes or no is enough and no
            // count is needed.
            SyncCampaignTask(index, [view] { return AnyOwnedTruck(view, TankUpgraded); });
            break;
        case Activation::PartUpgraded:
            SyncCampaignTask(index, [view] { return AnyOwnedTruck(view, PartUpgraded); });
            break;
        case Activation::CityUpgraded:
            // The same rule as for tanks and parts: a level above 1 means an upgrade was made.
            // Null cities are passed over.
            SyncCampaignTask(index, [view] {
                if (view == nullptr) {
                    return false;
                }
                const std::vector<const CityData*> cities = view->Cities();
                return std::any_of(cities.begin(), cities.end(),
                                   [](const CityData* city) { return city != nullptr && city->cityLevel > 1; });
            });
            break;
        case Activation::TrailerBought:
            SyncCampaignTask(index, [view] { return AnyOwnedTruck(view, TrailerBought); });
            break;
        }
    }
}

// The live count replaces whatever progress was there: a restored 6 with 5 trucks in the fleet
// becomes 5. SyncCampaignTask, by contrast, does not lower progress.
void TaskSystem::CountOnActivation(GameTask& task, std::function<int()> count) {
    GameTask* counted = &task; // the pool owns the task, and the task its listeners
    // A plain pointer is enough, and a shared one would make the task keep itself alive through
    // its own listener.
    task.AddOnTaskRegisterListener([counted, count = std::move(count)] { counted->OverrideProgress(count(), false); });
}

void TaskSystem::SyncCampaignTask(int index, std::function<bool()> alreadyDone) {
    if (index < 0 || index >= static_cast<int>(campaignTasksPool.size())) {
        return;
    }
    GameTask* task = campaignTasksPool[static_cast<std::size_t>(index)].get();
    task->AddOnTaskRegisterListener([task, alreadyDone = std::move(alreadyDone)] {
        // The larger value wins, so progress won through the event survives if the condition no
        // longer holds. From 0, a true condition gives 1 and a false one leaves 0; from 1, either
        // leaves 1.
        task->OverrideProgress(std::max(task->Progress(), alreadyDone() ? 1 : 0), false);
    });
}

// Also null while the chain is not built yet, which StartCampaign relies on. The pool owns the
// task, so do not keep the pointer across a rebuild of the chain.
GameTask* TaskSystem::ActiveCampaignTask() const {
    // A saved index below 0 would read before the chain.
    if (campaignTaskIndex < 0 || campaignTaskIndex >= static_cast<int>(campaignTasksPool.size())) {
        return nullptr;
    }
    return campaignTasksPool[static_cast<std::size_t>(campaignTaskIndex)].get();
}

void TaskSystem::RegisterCampaignTask() {
    if (GameTask* task = ActiveCampaignTask()) {
        task->RegisterTask();
    }
}

// Compares addresses, so it looks for this very truck and not for an equal one. Rewards of other
// kinds fail the cast and are skipped.
GameTask* TaskSystem::CampaignTaskRewarding(const Truck& truck) const {
    for (const std::shared_ptr<GameTask>& task : campaignTasksPool) {
        for (const std::shared_ptr<IRewardable>& reward : task->Rewards) {
            const auto* prize = dynamic_cast<const TruckReward*>(reward.get());
            if (prize != nullptr && prize->Get() == &truck) {
                return task.get();
            }
        }
    }
    return nullptr;
}

void TaskSystem::OverrideCityRelatedProgress(int unlockedCities) {
    // Only the active step is corrected. Later steps that count unlocked cities read the live
    // number when they are registered.
    GameTask* task = ActiveCampaignTask();
    if (task != nullptr && ExtensionMethods::IsCityRelatedTaskId(task->Id())) {
        // The starting city counts too, so closing a city can complete the first unlock step.
        task->OverrideProgress(unlockedCities, false);
    }
}

// Completing a step does not move the chain on; that waits for the claim.
void TaskSystem::OnCampaignTaskComplete(GameTask&) {
    onAnyTaskComplete.Raise(TaskCategory::Campaign);
    InGameNotificationSystem::SetNotification(NotifiableNodeType::CampaignTasks, true, false);
}

void TaskSystem::OnCampaignTaskRewardClaim(GameTask&) {
    // The claimed task stays alive until its claim returns: the pool keeps it.
    if (GameTask* claimed = ActiveCampaignTask()) {
        // Has to happen before the index moves, because ActiveCampaignTask goes by the index and
        // would return the next step afterwards.
        claimed->UnregisterTask();
    }
    // On the last step the index goes from 28 to 29, the chain's length. Then no next step is
    // found, the saved record becomes empty and onCampaignTaskRewardClaim is not raised.
    ++campaignTaskIndex;
    // The optional tutorials ask the record which step is active; it must not wait for the next save.
    SaveCampaign();
    if (GameTask* next = ActiveCampaignTask()) {
        // Runs the step's catch-up listener, so progress from earlier play is already on it when
        // the claim event is raised.
        next->RegisterTask();
        Analytics::LogMissionStarted(next->Id());
        InGameNotificationSystem::SetNotification(NotifiableNodeType::CampaignTasks, true, true);
        onCampaignTaskRewardClaim.Raise();
    }
    // Outside the branch, so the badges are also worked out again after the last step of the
    // chain.
    EvaluateNotifications();
}

void TaskSystem::StartCampaign() {
    // True when no load has built the chain, but also when the chain is done or the saved index is
    // negative. In those two cases the rebuild still yields no active step, so nothing is logged
    // or registered.
    if (ActiveCampaignTask() == nullptr) {
        CreateCampaignTasks();
        if (const GameTask* task = ActiveCampaignTask()) {
            // Logged only when the chain was built here. A step restored from a save was active
            // before and is not reported again.
            Analytics::LogMissionStarted(task->Id());
        }
    }
    // Needed for a restored step as well, since RestoreCampaign does not register it.
    RegisterCampaignTask();
}

void TaskSystem::SaveCampaign() {
    if (campaignTasksPool.empty()) {
        return; // the chain is not built yet: the record stays as it was read
    }
    const GameTask* task = ActiveCampaignTask();
    // Without an active step the record is emptied, so the save does not keep the state of a step
    // already claimed.
    activeCampaignTaskData = task != nullptr ? std::optional<GameTaskData>(task->Data()) : std::nullopt;
}

void TaskSystem::RestoreCampaign() {
    // The chain must exist before the record can be laid on its step. Because it is built here,
    // StartCampaign finds the step active and resumes it instead of building the chain anew.
    CreateCampaignTasks();
    if (campaignTaskIndex < 0) {
        ExtensionMethods::ThisObjectLogWarning(*this, "Saved campaign index " + std::to_string(campaignTaskIndex) +
                                                          " is before the chain; no campaign step is active");
        return;
    }
    // Whatever id the record holds, it is the record of the step at the index.
    GameTask* task = ActiveCampaignTask();
    // With the index past the end there is no step to restore, and the record goes unused.
    if (task != nullptr && activeCampaignTaskData.has_value()) {
        task->RestoreData(*activeCampaignTaskData);
    }
}

} // namespace Kivvy
