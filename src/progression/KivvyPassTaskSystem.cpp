/*
 * Builds the pass missions and moves them on: a random daily set, a truck-run chain that restarts
 * with it, and a region-explorer chain with its own restart. Tick replaces the daily part once its
 * deadline has passed, and claiming a chain step leads through its listener to PickNext, which
 * activates the following one. ExtractGameTaskData copies the active tasks into plain records for
 * the save, and FillGameTaskData rebuilds the pools and restores the active tasks from those
 * records. Creating or restoring a task does not register it, so the Register methods have to
 * follow a fill or a region restart before events count.
 */
#include "progression/KivvyPassTaskSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "fleet/ScrapMechanic.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/Vehicle.h"
#include "progression/GameTask.h"
#include "progression/TaskConditions.h"
#include "fleet/Parts.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/ProgressionPointsAmount.h"

namespace Kivvy {
namespace {

std::shared_ptr<IRewardable> PassXp(int points) {
    return std::make_shared<ProgressionPointsAmount>(ProgressType::KivvyPassXP, points);
}

// The task keeps the address of the event, so the event has to outlive it; the callers pass static
// events. Without an eligible function no condition is attached.
std::shared_ptr<GameTask> Daily(const char* id, const char* header, const char* body, Engine::Event<>& event,
                                int target, int xp, std::function<bool()> eligible = {}) {
    auto task = std::make_shared<GameTask>(id, header, body, 0, target, PassXp(xp), &event);
    if (eligible) {
        task->OnlyWhen(std::move(eligible));
    }
    return task;
}

// No active step gives an empty record, which RestoreStep in turn reads as nothing to restore.
std::optional<GameTaskData> RecordOf(const std::shared_ptr<GameTask>& task) {
    if (task == nullptr) {
        return std::nullopt;
    }
    return task->Data();
}

// The step with the saved record's id restored from it and returned with its index; none when no step has it.
std::shared_ptr<GameTask> RestoreStep(const KivvyPassTaskSystem::TaskList& chain,
                                      const std::optional<GameTaskData>& saved, int& index) {
    // A record can exist without an id. In that case, as with an id no step has, index keeps its
    // value, so it changes only together with a returned step.
    if (!saved || !saved->id) {
        return nullptr;
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i]->Id() == *saved->id) {
            chain[i]->RestoreData(*saved);
            index = static_cast<int>(i);
            return chain[i];
        }
    }
    return nullptr;
}

} // namespace

KivvyPassTaskSystem::KivvyPassTaskSystem(std::unique_ptr<ITaskGame> game, const Engine::WallClock& clock,
                                         Engine::Random& random)
    : game(std::move(game)), clock(clock), random(random) {}

// The events are static and outlive this object, while the chain steps hold claim listeners that
// capture this.
KivvyPassTaskSystem::~KivvyPassTaskSystem() {
    UnregisterAllTasks();
}

// Building.

void KivvyPassTaskSystem::CreateDailyTasks() {
    // The conditions below capture this plain pointer to the object that game owns, so no task may
    // be asked for its eligibility after the system is destroyed.
    const ITaskGame* view = game.get();
    // Nothing is unregistered here. The daily reset and FillGameTaskData both unregister the old
    // pool before they call this, while its tasks can still be reached.
    dailyTasksPool.clear();
    ActiveDailyTasks.clear();
    auto onTheRoad = std::make_shared<GameTaskInt>("kp_daily_0", "On the road", "Truck on road 1 hour challenge", 0,
                                                   3600, PassXp(100), &Truck::onRouteEnd);
    // With a target of 3600, a progress of 1800 is shown as 50 percent.
    onTheRoad->ShowProgressInPercent(true);
    // The ids tie saved records to these tasks, so changing one makes FillGameTaskData drop a
    // saved task that used it. The scrap task states its count of 2 both as target and in its
    // condition; the two have to change together.
    dailyTasksPool = {
        onTheRoad,
        Daily("kp_daily_1", "Refill", "Refill {0} times", Truck::onRefuel, 3, 80),
        Daily("kp_daily_2", "Depart in star city", "Depart {0} jobs in star city", Truck::onStarCityCargoDeparture, 5,
              90),
        Daily("kp_daily_3", "Cargo", "Deliver a job {0} times", Vehicle::onCargoDelivered, 10, 100),
        Daily("kp_daily_4", "Steep hill road", "Travel through a steep hill road {0} times", Truck::onSteepHillRoadExit,
              5, 110),
        Daily("kp_daily_5", "Icy road", "Travel through an icy road {0} times", Truck::onIcedRoadExit, 5, 110),
        Daily("kp_daily_6", "Toll road", "Travel through a toll road {0} times", Truck::onTollRoadExit, 5, 110),
        Daily("kp_daily_7", "Traffic jam road", "Travel through a traffic jam road {0} times",
              Truck::onTrafficJamRoadExit, 5, 110),
        Daily("kp_daily_8", "Part fitter", "Equip a part", Truck::onPartEquip, 1, 80,
              [view] { return TaskConditions::CanEquipPart(view); }),
        Daily("kp_daily_9", "Tune-up", "Upgrade a part", Parts::onPartUpgraded, 1, 110,
              [view] { return TaskConditions::CanUpgradePart(view); }),
        Daily("kp_daily_10", "Bigger tank", "Upgrade a truck tank", TruckDetail::onTankUpgraded, 1, 110,
              [view] { return TaskConditions::CanUpgradeTank(view); }),
        Daily("kp_daily_11", "Scrap yard", "Scrap {0} parts", ScrapMechanic::onPartScrap, 2, 90,
              [view] { return TaskConditions::CanScrapParts(view, 2); }),
        Daily("kp_daily_12", "Affected roads", "Clear {0} affected roads", Truck::onIncidentRoadExit, 5, 100),
        Daily("kp_daily_13", "Roadside finds", "Collect {0} extra road rewards", Game::onExtraRewardEarned, 3, 100),
    };
    // A fresh generator of its own, seeded from the game's, as every shuffle of the game does.
    Engine::Random shuffle(random.NextU64());
    shuffle.Shuffle(dailyTasksPool);
    // Ineligible tasks are drawn only when fewer than two others are.
    std::stable_sort(dailyTasksPool.begin(), dailyTasksPool.end(),
                     [](const std::shared_ptr<GameTask>& a, const std::shared_ptr<GameTask>& b) {
                         // Only eligibility is compared, and the stable sort keeps the shuffled
                         // order inside both groups. A shuffled ineligible A followed by eligible
                         // B and C becomes B, C, A, so the draw from the front stays random.
                         return a->IsEligible() && !b->IsEligible();
                     });
    const std::size_t count = std::min(DAILY_TASKS_COUNT, dailyTasksPool.size());
    ActiveDailyTasks.assign(dailyTasksPool.begin(), dailyTasksPool.begin() + static_cast<std::ptrdiff_t>(count));
}

void KivvyPassTaskSystem::CreateDailyTruckRunTask() {
    dailyTruckRunTasksPool.clear();
    const int steps = static_cast<int>(TruckRunSteps.size());
    for (int i = 0; i < steps; ++i) {
        const std::string header = "Country explorer " + std::to_string(i + 1) + "/" + std::to_string(steps);
        const char* body =
            i == 0 ? "Send {0} trucks to deliver a job today!" : "Send {0} more trucks to deliver a job today!";
        GameTask::TaskListener onClaim;
        // The last step gets no claim listener, so claiming it moves nothing on. In a chain of
        // three, steps 0 and 1 advance and step 2 ends it.
        if (i + 1 < steps) {
            onClaim = [this](GameTask& task) { PickNextDailyTruckRunTask(task); };
        }
        dailyTruckRunTasksPool.push_back(std::make_shared<GameTask>(
            "kp_daily_truck_run_" + std::to_string(i), header, body, 0, TruckRunSteps[static_cast<std::size_t>(i)],
            PassXp(TruckRunXp[static_cast<std::size_t>(i)]), &Truck::onRouteStart, GameTask::TaskListener{},
            std::move(onClaim)));
    }
    // An index inside the chain is kept, so a caller that wants the first step sets it to 0
    // beforehand, as the daily reset does. An index equal to the number of steps is already
    // outside.
    if (dailyTruckRunTaskIndex < 0 || dailyTruckRunTaskIndex >= steps) {
        dailyTruckRunTaskIndex = 0;
    }
    ActiveDailyTruckRunTask = dailyTruckRunTasksPool[static_cast<std::size_t>(dailyTruckRunTaskIndex)];
}

// Unlike the truck-run builder this one only fills the pool. The active step is chosen by
// RestartRegionExplorerTasks, RegisterRegionExplorerTask or a restored record.
void KivvyPassTaskSystem::CreateRegionExplorerTasks() {
    regionExplorerTasksPool.clear();
    const int steps = static_cast<int>(RegionExplorerSteps.size());
    for (int i = 0; i < steps; ++i) {
        const std::string header = "Region explorer " + std::to_string(i + 1) + "/" + std::to_string(steps);
        const std::string body =
            std::string(RegionExplorerCheers[static_cast<std::size_t>(i)]) +
            (i == 0 ? " Send a job {0} times between regions!" : " Send a job {0} more times between regions");
        GameTask::TaskListener onClaim;
        if (i + 1 < steps) {
            onClaim = [this](GameTask& task) { PickNextRegionExplorerTask(task); };
        }
        regionExplorerTasksPool.push_back(std::make_shared<GameTask>(
            "kp_region_explorer_" + std::to_string(i), header, body, 0,
            RegionExplorerSteps[static_cast<std::size_t>(i)], PassXp(RegionExplorerXp[static_cast<std::size_t>(i)]),
            &Truck::onDifferentRegionEnterWithCargo, GameTask::TaskListener{}, std::move(onClaim)));
    }
    // The active step may be registered and counting: it keeps its place instead of a fresh copy of itself.
    if (ActiveRegionExplorerTask != nullptr) {
        for (std::shared_ptr<GameTask>& step : regionExplorerTasksPool) {
            if (step->Id() == ActiveRegionExplorerTask->Id()) {
                step = ActiveRegionExplorerTask;
                break;
            }
        }
    }
}

// Daily set and truck-run chain.

void KivvyPassTaskSystem::Tick() {
    (void)GenerateKivvyPassDailyTasksIfNeeded();
}

// Returns true only when a new set was made. At the exact moment of the deadline the old set still
// stands; it is replaced at the first call after it.
bool KivvyPassTaskSystem::GenerateKivvyPassDailyTasksIfNeeded() {
    const Engine::DateTime utcNow = clock.UtcNow();
    if (utcNow <= GameTime::ToUtc(dailyTaskEnd)) {
        return false;
    }
    // This has to come before CreateDailyTasks empties the pool. The whole pool is passed although
    // only the drawn tasks were registered, so unregistering must accept idle tasks.
    ExtensionMethods::UnregisterTasks(dailyTasksPool);
    dailyTaskEnd = GameTime::GenerateDailyTimeStamp(dailyTaskEnd, DAILY_TASKS_RESET_OFFSET, utcNow);
    CreateDailyTasks();
    RegisterDailyTasks();
    // The old step is detached before the builder replaces the pool and the active pointer;
    // afterwards this object would no longer reach it.
    if (ActiveDailyTruckRunTask != nullptr) {
        ActiveDailyTruckRunTask->UnregisterTask();
    }
    dailyTruckRunTaskIndex = 0;
    CreateDailyTruckRunTask();
    RegisterDailyTruckRunTask();
    // Starts are logged for a newly made set only; tasks restored from a save are not logged
    // again.
    for (const std::shared_ptr<GameTask>& task : ActiveDailyTasks) {
        Analytics::LogMissionStarted(task->Id());
    }
    if (ActiveDailyTruckRunTask != nullptr) {
        Analytics::LogMissionStarted(ActiveDailyTruckRunTask->Id());
    }
    return true;
}

void KivvyPassTaskSystem::RegisterDailyTasks() {
    ExtensionMethods::RegisterTasks(ActiveDailyTasks);
}

void KivvyPassTaskSystem::RegisterDailyTruckRunTask() {
    if (ActiveDailyTruckRunTask != nullptr) {
        ActiveDailyTruckRunTask->RegisterTask();
    }
}

// Region-explorer chain.

void KivvyPassTaskSystem::GenerateRegionExplorerTasks() {
    CreateRegionExplorerTasks();
}

void KivvyPassTaskSystem::RestartRegionExplorerTasks() {
    if (ActiveRegionExplorerTask != nullptr) {
        ActiveRegionExplorerTask->UnregisterTask();
        // Cleared before the rebuild, because CreateRegionExplorerTasks puts an active step back
        // into the pool. A restart during step 0 would otherwise begin with the old task and its
        // progress.
        ActiveRegionExplorerTask = nullptr;
    }
    CreateRegionExplorerTasks();
    regionExplorerTaskIndex = 0;
    // Needs at least one entry in RegionExplorerSteps. The new step is active but not yet
    // registered.
    ActiveRegionExplorerTask = regionExplorerTasksPool.front();
    Analytics::LogMissionStarted(ActiveRegionExplorerTask->Id());
}

void KivvyPassTaskSystem::RegisterRegionExplorerTask() {
    // With no active step, the one at the current index is taken, or the first when the index lies
    // outside the pool. An empty pool leaves nothing to register.
    if (ActiveRegionExplorerTask == nullptr) {
        if (regionExplorerTasksPool.empty()) {
            return;
        }
        if (regionExplorerTaskIndex < 0 ||
            regionExplorerTaskIndex >= static_cast<int>(regionExplorerTasksPool.size())) {
            regionExplorerTaskIndex = 0;
        }
        ActiveRegionExplorerTask = regionExplorerTasksPool[static_cast<std::size_t>(regionExplorerTaskIndex)];
    }
    ActiveRegionExplorerTask->RegisterTask();
}

// Moving the chains on.

void KivvyPassTaskSystem::PickNextDailyTruckRunTask(GameTask& task) {
    PickNext(dailyTruckRunTasksPool, dailyTruckRunTaskIndex, ActiveDailyTruckRunTask, task);
}

void KivvyPassTaskSystem::PickNextRegionExplorerTask(GameTask& task) {
    PickNext(regionExplorerTasksPool, regionExplorerTaskIndex, ActiveRegionExplorerTask, task);
}

// Moves a chain from the claimed step to the next one. A step with target 3 claimed at progress 5
// hands 2 to its successor; claimed at exactly 3 it hands 0.
void KivvyPassTaskSystem::PickNext(TaskList& chain, int& index, std::shared_ptr<GameTask>& active, GameTask& claimed) {
    // The end of the chain is recognised by object, not by id. The last step stays the active one
    // after its claim.
    if (chain.empty() || chain.back().get() == &claimed) {
        return;
    }
    if (active != nullptr) {
        active->UnregisterTask();
    }
    const int next = index + 1;
    if (next < 0 || next >= static_cast<int>(chain.size())) {
        return;
    }
    index = next;
    // The chain shares ownership of its steps, so the claimed step can still be read below after
    // active has let go of it.
    active = chain[static_cast<std::size_t>(index)];
    // Only what goes beyond the claimed step's target carries over.
    active->OverrideProgress(std::max(0, claimed.Progress() - claimed.Target()), true);
    Analytics::LogMissionStarted(active->Id());
    // Registered last, with the carried progress already set, so later events add to it instead of
    // being overwritten.
    active->RegisterTask();
}

// Season and scene lifecycle.

void KivvyPassTaskSystem::ResetAllTasks() {
    if (ActiveDailyTruckRunTask != nullptr) {
        ActiveDailyTruckRunTask->UnregisterTask();
    }
    if (ActiveRegionExplorerTask != nullptr) {
        ActiveRegionExplorerTask->UnregisterTask();
    }
    activeDailyTasksData.clear();
    activeDailyTruckRunTaskData.reset();
    activeRegionExplorerTaskData.reset();
    // The dailies leave the active list but stay in dailyTasksPool, through which the next daily
    // reset unregisters them.
    ActiveDailyTasks.clear();
    ActiveDailyTruckRunTask = nullptr;
    ActiveRegionExplorerTask = nullptr;
    // The earliest possible time counts as a passed deadline, so the next Tick makes a new daily
    // set and truck-run chain.
    dailyTaskEnd = Engine::DateTime::MinValue();
    dailyTruckRunTaskIndex = 0;
    regionExplorerTaskIndex = 0;
}

// An active task is usually in its pool as well and is then unregistered twice, so UnregisterTask
// must bear repetition. The active ones are named separately to cover a task its pool no longer
// holds.
void KivvyPassTaskSystem::UnregisterAllTasks() {
    ExtensionMethods::UnregisterTasks(dailyTasksPool);
    ExtensionMethods::UnregisterTasks(dailyTruckRunTasksPool);
    ExtensionMethods::UnregisterTasks(regionExplorerTasksPool);
    ExtensionMethods::UnregisterTasks(ActiveDailyTasks);
    if (ActiveDailyTruckRunTask != nullptr) {
        ActiveDailyTruckRunTask->UnregisterTask();
    }
    if (ActiveRegionExplorerTask != nullptr) {
        ActiveRegionExplorerTask->UnregisterTask();
    }
}

// Negative once the deadline has passed, until the next Tick sets a new one. The deadline is
// converted just as in the reset check, so both agree on the moment.
Engine::TimeSpan KivvyPassTaskSystem::TimeUntilDailyTasksReset() const {
    return GameTime::ToUtc(dailyTaskEnd) - clock.UtcNow();
}

// The save's hooks.

void KivvyPassTaskSystem::ExtractGameTaskData() {
    // Emptied first so that a second save replaces the daily records instead of adding to them.
    activeDailyTasksData.clear();
    for (const std::shared_ptr<GameTask>& task : ActiveDailyTasks) {
        activeDailyTasksData.push_back(task->Data());
    }
    activeDailyTruckRunTaskData = RecordOf(ActiveDailyTruckRunTask);
    activeRegionExplorerTaskData = RecordOf(ActiveRegionExplorerTask);
}

void KivvyPassTaskSystem::FillGameTaskData() {
    // A read into a live system starts over from the records alone.
    UnregisterAllTasks();
    // Dropped before the rebuild so that CreateRegionExplorerTasks cannot carry the live step,
    // with its progress, into the new pool.
    ActiveDailyTruckRunTask = nullptr;
    ActiveRegionExplorerTask = nullptr;

    CreateDailyTasks();
    // Only the pool is wanted here; the random draw that came with it is thrown away in favour of
    // the saved tasks.
    ActiveDailyTasks.clear();
    for (const GameTaskData& saved : activeDailyTasksData) {
        const auto found =
            std::find_if(dailyTasksPool.begin(), dailyTasksPool.end(),
                         [&saved](const std::shared_ptr<GameTask>& task) { return task->Id() == saved.id; });
        // An id the pool does not have is skipped, and so is a repeated one, which would list the
        // same task twice: records a, b, a restore a and b. Eligibility is not asked again, so a
        // saved task stays even if its condition no longer holds.
        if (found == dailyTasksPool.end() ||
            std::find(ActiveDailyTasks.begin(), ActiveDailyTasks.end(), *found) != ActiveDailyTasks.end()) {
            continue;
        }
        (*found)->RestoreData(saved);
        ActiveDailyTasks.push_back(*found);
    }

    // As with the dailies, only a saved step is active after a read, so what was written reads back the same;
    // a save without one waits for the next daily reset.
    CreateDailyTruckRunTask();
    // Overwrites the step the builder has just made active, with null when no record matches.
    ActiveDailyTruckRunTask = RestoreStep(dailyTruckRunTasksPool, activeDailyTruckRunTaskData, dailyTruckRunTaskIndex);

    CreateRegionExplorerTasks();
    // Without a matching record the active step stays null, and RegisterRegionExplorerTask later
    // picks one by index, whereas the truck run has no such fallback.
    if (auto restored = RestoreStep(regionExplorerTasksPool, activeRegionExplorerTaskData, regionExplorerTaskIndex)) {
        ActiveRegionExplorerTask = std::move(restored);
    }
}

} // namespace Kivvy
