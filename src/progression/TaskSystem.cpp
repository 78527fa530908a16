/*
 * Builds the daily and weekly task sets, renews them, passes their completions and claims on to
 * badges and events, and carries them through a save. StartUp renews what is due and registers the
 * rest; afterwards Tick renews the dailies by the clock, while the weeklies are renewed from
 * inside the claim of their last reward. The builders read the saved fields, so these must be up
 * to date before a Create method runs. A pool is unregistered before it is replaced. A load
 * rebuilds the tasks from those fields and lays the saved records over them.
 */
#include "progression/TaskSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "economy/CurrencyReward.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "fleet/ScrapMechanic.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/Vehicle.h"
#include "progression/GameTask.h"
#include "progression/ITaskGame.h"
#include "progression/TaskConditions.h"
#include "fleet/Parts.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/RewardScaling.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/Shop.h"
#include "ui/Socials.h"
#include "world/EnRoute.h"

namespace Kivvy {
namespace {

// The same for each weekly, whatever the week or level; the dailies scale their rewards with the
// level instead.
constexpr int WEEKLY_REWARD_ZINDO = 20;

// False for an empty set, so a badge goes off when its pool has nothing left to collect.
bool HasCompleteUnclaimed(const TaskSystem::TaskList& tasks) {
    return std::any_of(tasks.begin(), tasks.end(), [](const std::shared_ptr<GameTask>& task) {
        return task->Completed() && !task->RewardClaimed();
    });
}

// Copies the pointers, not the tasks, and keeps their order. The filter is a plain function
// pointer, so a lambda passed here cannot capture anything.
TaskSystem::TaskList Where(const TaskSystem::TaskList& tasks, bool (*keep)(const GameTask&)) {
    TaskSystem::TaskList kept;
    for (const std::shared_ptr<GameTask>& task : tasks) {
        if (keep(*task)) {
            kept.push_back(task);
        }
    }
    return kept;
}

// Crates have no case of their own and take the default. A new row in CargoHunts with another kind
// needs a case here, or its hunt would count crate deliveries.
Engine::Event<>& HuntDeliveredEvent(CargoType type) {
    switch (type) {
    case CargoType::Animal:
        return Vehicle::onAnimalDelivered;
    case CargoType::FrozenGoods:
        return Vehicle::onFrozenGoodsDelivered;
    case CargoType::Liquid:
        return Vehicle::onLiquidDelivered;
    default:
        return Vehicle::onCrateDelivered;
    }
}

// From the third week on the last target holds.
int WeekTarget(const std::array<int, 3>& targets, int weekIndex) {
    // The clamp covers both ends: with {20, 50, 100}, week 1 gives 50, week 7 gives 100 and a
    // negative week gives 20.
    return targets[static_cast<std::size_t>(std::clamp(weekIndex, 0, 2))];
}

} // namespace

TaskSystem::TaskSystem(std::unique_ptr<ITaskGame> game, const Engine::WallClock& clock, Engine::Random& random)
    : game(std::move(game)), clock(clock), random(random) {}

TaskSystem::~TaskSystem() {
    // The tasks' callbacks capture this, and many of their events are static members of other
    // classes, so a task left registered could call into a destroyed system.
    UnregisterAllTasks();
}

// Building the sets.

int TaskSystem::TargetAmountByLevel(int base, std::span<const int> levels, int level) {
    // Each threshold counts by itself, so their order does not matter. With base 1 and {20, 30,
    // 60, 100}, level 35 reaches two and the target is 3; below level 20 it stays 1.
    const auto reached =
        std::count_if(levels.begin(), levels.end(), [level](int threshold) { return level >= threshold; });
    return base + static_cast<int>(reached);
}

std::shared_ptr<GameTask> TaskSystem::DailyTask(const char* id, const char* header, const char* body,
                                                Engine::Event<>& event, int target, bool zindoReward,
                                                std::function<bool()> eligible) {
    // Rewards follow the level the set was made at, not the level at the claim.
    const Currency reward = zindoReward ? Currency(CurrencyType::Zindo, RewardScaling::Zindo(dailyTaskMultiplier))
                                        : Currency(CurrencyType::Coins, RewardScaling::Coins(dailyTaskMultiplier) * 20);
    auto task = std::make_shared<GameTask>(
        id, header, body, 0, target, std::make_shared<CurrencyReward>(reward), &event,
        [this](GameTask& done) { OnDailyTaskComplete(done); },
        [this](GameTask& done) { OnDailyTaskRewardClaim(done); });
    // An empty function is not passed on, since calling one would throw.
    if (eligible) {
        task->OnlyWhen(std::move(eligible));
    }
    return task;
}

// Level and end of the set come from the fields, not from the game. After a load this gives back
// the targets and rewards of the day the set was made, even if the player has levelled up since.
TaskSystem::TaskList TaskSystem::CreateDailyTasks(std::span<const std::string> savedIds) {
    const int level = dailyTaskMultiplier;
    const ITaskGame* view = game.get();
    static constexpr int COLLECTOR_LEVELS[] = {20, 30, 60, 100};
    static constexpr int HAZARD_LEVELS[] = {10, 20, 40};
    constexpr bool ZINDO = true;
    constexpr bool COINS = false;
    // Keeps a task out of fresh draws; only a saved id can still bring it into a set.
    const auto never = [] { return false; };
    const auto canEquipPart = [view] { return TaskConditions::CanEquipPart(view); };
    const auto canUpgradePart = [view] { return TaskConditions::CanUpgradePart(view); };
    const auto canUpgradeTank = [view] { return TaskConditions::CanUpgradeTank(view); };
    const auto canUpgradeEngine = [view] { return TaskConditions::CanUpgradeEngine(view); };
    // Measures the wheel's season against the end of the set being built, so the spin task is not
    // drawn when the season would stop before the set does.
    const auto wheelRunsAllDay = [this, view] {
        return TaskConditions::LuckyWheelRunsUntil(view, clock.UtcNow(), GameTime::ToUtc(dailyTaskEnd));
    };
    // The ids go into the save and are looked up again on load, so changing one drops that task
    // from sets already saved, and no two tasks may share one.
    allDailyTasks = {
        DailyTask("daily_0", "TVholic", "Watch {0} ads", AdsManager::onAdWatched, 5, ZINDO),
        DailyTask("daily_1", "Social Explorer", "Visit instagram page", Socials::onOpenInstagram, 1, COINS,
                  never),
        DailyTask("daily_2", "Road trip", "Visit trucks on the road {0} times", EnRoute::onEnRouteOpen, 10,
                  COINS),
        DailyTask("daily_3", "Zindo Grabber", "Claim any zindo offer", Shop::onZindoOfferClaimed, 1, COINS),
        DailyTask("daily_4", "The Collector", "Collect {0} extra rewards", Game::onExtraRewardEarned,
                  TargetAmountByLevel(1, COLLECTOR_LEVELS, level), ZINDO),
        DailyTask("daily_5", "Pit Crew", "Equip a part", Truck::onPartEquip, 1, COINS, canEquipPart),
        DailyTask("daily_6", "Tune-Up", "Upgrade a part", Parts::onPartUpgraded, 1, ZINDO, canUpgradePart),
        DailyTask("daily_7", "Bigger Tank", "Upgrade a truck tank", TruckDetail::onTankUpgraded, 1, COINS,
                  canUpgradeTank),
        DailyTask("daily_8", "Engine Tune", "Upgrade a truck engine", TruckDetail::onEngineUpgraded, 1, COINS,
                  canUpgradeEngine),
        DailyTask("daily_9", "Spin Doctor", "Spin the Lucky Wheel", Game::onLuckyWheelSpin, 1, COINS, wheelRunsAllDay),
        DailyTask("daily_10", "Hazard Pay", "Clear {0} affected roads", Truck::onIncidentRoadExit,
                  TargetAmountByLevel(3, HAZARD_LEVELS, level), ZINDO),
        DailyTask("daily_11", "Pit Stop", "Refill {0} times", Truck::onRefuel, 5, COINS),
        DailyTask("daily_12", "Dispatcher", "Send {0} trucks on a job", Truck::onRouteStart, 8, COINS),
    };

    // A fresh generator of its own, seeded from the game's, as every shuffle of the game does.
    Engine::Random shuffle(random.NextU64());
    // The order decides which eligible tasks are drawn, because the filling loop below takes them
    // from the front.
    shuffle.Shuffle(allDailyTasks);

    TaskList active;
    const auto taken = [&active](const std::shared_ptr<GameTask>& task) {
        return std::find(active.begin(), active.end(), task) != active.end();
    };
    // An id that names no task is passed over. Conditions are not asked here, so a task the player
    // already has stays in the set after its condition stops holding.
    for (const std::string& id : savedIds) {
        const auto found = std::find_if(allDailyTasks.begin(), allDailyTasks.end(),
                                        [&id](const std::shared_ptr<GameTask>& task) { return task->Id() == id; });
        if (found != allDailyTasks.end() && !taken(*found)) {
            active.push_back(*found);
        }
    }
    // Fills up from the shuffled list: with two valid saved ids, the first two eligible others end
    // up in the set.
    for (const std::shared_ptr<GameTask>& task : allDailyTasks) {
        if (!taken(task) && task->IsEligible()) {
            active.push_back(task);
        }
    }
    // Saved tasks sit at the front, so the cut drops surplus draws first. With fewer than four
    // candidates the set is simply shorter.
    if (active.size() > DAILY_TASKS_COUNT) {
        active.resize(DAILY_TASKS_COUNT);
    }
    return active;
}

std::shared_ptr<GameTask> TaskSystem::WeeklyTask(const char* id, const char* header, const char* body,
                                                 Engine::Event<>& event, int target) {
    return std::make_shared<GameTask>(
        id, header, body, 0, target,
        std::make_shared<CurrencyReward>(Currency(CurrencyType::Zindo, WEEKLY_REWARD_ZINDO)), &event,
        [this](GameTask& task) { OnWeeklyTaskComplete(task); },
        [this](GameTask& task) { OnWeeklyTaskRewardClaim(task); });
}

// weekIndex is read during the call, so it must be raised before the next set is built: the
// delivery task asks for 20 jobs in week 0, 50 in week 1 and 100 from then on. The last task
// listens to this object's own event, raised by OnDailyTaskComplete, and its target does not grow.
TaskSystem::TaskList TaskSystem::CreateWeeklyTasks() {
    const auto week = [this](const std::array<int, 3>& targets) { return WeekTarget(targets, weekIndex); };
    return {
        WeeklyTask("weekly_0", "Truck Trail", "Deliver {0} jobs", Vehicle::onCargoDelivered, week({20, 50, 100})),
        WeeklyTask("weekly_1", "Road Curse", "Go through affected roads {0} times", Truck::onIncidentRoadEnter,
                   week({10, 20, 30})),
        WeeklyTask("weekly_2", "Scrap Fusion", "Scrap {0} parts", ScrapMechanic::onPartScrap, week({5, 10, 20})),
        CreateCargoHuntTask(),
        WeeklyTask("weekly_4", "Task Force", "Finish all daily tasks {0} times", onAllDailyTasksComplete, 7),
    };
}

// Takes the row from weeklyCargoHunt, so a caller that changes the hunt sets that field first. The
// id is the same for each kind of cargo; only the row tells which cargo the saved progress belongs
// to.
std::shared_ptr<GameTask> TaskSystem::CreateCargoHuntTask() {
    const CargoHunt& hunt = CurrentCargoHunt();
    const std::string body = std::string("Deliver {0} ") + hunt.plural;
    return WeeklyTask(CARGO_HUNT_ID, "Job Hunt", body.c_str(), HuntDeliveredEvent(hunt.cargoType),
                      WeekTarget(hunt.targets, weekIndex));
}

// The cargo hunt.

int TaskSystem::CurrentCargoHuntIndex() const {
    // The result is in range whatever was saved, which lets CurrentCargoHunt index the table
    // without a check of its own.
    if (weeklyCargoHunt >= 0 && weeklyCargoHunt < static_cast<int>(CargoHunts.size())) {
        return weeklyCargoHunt;
    }
    return weekIndex == 1 ? 1 : 0;
}

// Week 5 with four rows starts at row 1 and tries 1, 2, 3, 0. Adding the row count before the
// second remainder keeps a negative week in range: -1 starts at row 3.
int TaskSystem::PickCargoHunt(int weekIndex, const std::function<bool(CargoType)>& canCarry) {
    const int rows = static_cast<int>(CargoHunts.size());
    // The week is reduced first, so the sum cannot overflow.
    const int first = (weekIndex % rows + rows) % rows;
    for (int i = 0; i < rows; ++i) {
        const int row = (first + i) % rows;
        if (canCarry(CargoHunts[static_cast<std::size_t>(row)].cargoType)) {
            return row;
        }
    }
    // No kind passed, as happens without trucks. The set still needs a hunt, so it gets the
    // crates.
    return 0;
}

// Counts only equipped trailers, a stricter test than the one that lets an existing hunt stay.
int TaskSystem::PickCarryableCargoHunt() const {
    const ITaskGame* view = game.get();
    return PickCargoHunt(weekIndex, [view](CargoType type) { return TaskConditions::CanCarry(view, type); });
}

// Settles the row in the field first, so a missing or unusable saved row is replaced even when the
// hunt itself stays.
void TaskSystem::ValidateWeeklyCargoHunt() {
    weeklyCargoHunt = CurrentCargoHuntIndex();
    const auto hunt = std::find_if(weeklyTasksPool.begin(), weeklyTasksPool.end(),
                                   [](const std::shared_ptr<GameTask>& task) { return task->Id() == CARGO_HUNT_ID; });
    if (hunt == weeklyTasksPool.end()) {
        return;
    }
    GameTask& task = **hunt;
    // A finished hunt stays: swapping it would throw away a reward still to be collected, or offer
    // a new one after the old was paid.
    if (task.Completed() || task.RewardClaimed() ||
        TaskConditions::CanCarryWithOwnedTrailers(game.get(), WeeklyCargoHuntType())) {
        return;
    }
    const int row = PickCarryableCargoHunt();
    // Reached when nothing can be carried and the hunt is already on fallback row 0; a swap would
    // only lose its progress.
    if (row == weeklyCargoHunt) {
        return;
    }
    // The old task comes off its event before the pool drops it, and the row changes before the
    // build that reads it. The replacement starts at progress 0 and is not registered here.
    task.UnregisterTask();
    weeklyCargoHunt = row;
    *hunt = CreateCargoHuntTask();
}

// The sets' lifecycle.

void TaskSystem::StartUp() {
    // A new set is registered as it is made and a kept one only here, so each set is registered
    // once.
    if (!GenerateDailyTasksIfNeeded(false)) {
        RegisterDailyTasks();
    }
    // Comes before the weeklies are registered, so that a swapped hunt is registered along with
    // the rest.
    ValidateWeeklyCargoHunt();
    if (!GenerateWeeklyTasksIfNeeded(false)) {
        RegisterWeeklyTasks();
    }
    StartCampaign();
}

// The start of a mission is logged here and not when a loaded set is registered, so a restart does
// not report the same missions again.
void TaskSystem::StartNewSet(const TaskList& tasks, NotifiableNodeType badge, bool setNotifications) {
    ExtensionMethods::RegisterTasks(tasks);
    for (const std::shared_ptr<GameTask>& task : tasks) {
        Analytics::LogMissionStarted(task->Id());
    }
    // Persistent: on during play, cleared when the set was made at start-up.
    InGameNotificationSystem::SetNotification(badge, setNotifications, true);
}

// Unclaimed rewards do not hold the renewal back: the old set is dropped with them once its end
// has passed. At the exact end it still stands.
bool TaskSystem::GenerateDailyTasksIfNeeded(bool setNotifications) {
    const Engine::DateTime utcNow = clock.UtcNow();
    if (utcNow <= GameTime::ToUtc(dailyTaskEnd)) {
        return false;
    }
    ExtensionMethods::UnregisterTasks(dailyTasksPool);
    // End and level are written before the build because it uses both: the end for the wheel
    // condition, the level for rewards and targets.
    dailyTaskEnd = GameTime::GenerateDailyTimeStamp(dailyTaskEnd, DAILY_TASKS_RESET_OFFSET, utcNow);
    dailyTaskMultiplier = game != nullptr ? game->PlayerLevel() : 1;
    dailyTasksPool = CreateDailyTasks({});
    StartNewSet(dailyTasksPool, NotifiableNodeType::DailyTasks, setNotifications);
    return true;
}

void TaskSystem::RegisterDailyTasks() {
    ExtensionMethods::RegisterTasks(dailyTasksPool);
}

bool TaskSystem::GenerateWeeklyTasksIfNeeded(bool setNotifications) {
    if (!UnclaimedWeeklyTasks().empty()) {
        return false;
    }
    ExtensionMethods::UnregisterTasks(weeklyTasksPool);
    // Stored before the build, which reads the row to choose the hunt's cargo, event and targets.
    weeklyCargoHunt = PickCarryableCargoHunt();
    weeklyTasksPool = CreateWeeklyTasks();
    StartNewSet(weeklyTasksPool, NotifiableNodeType::WeeklyTasks, setNotifications);
    return true;
}

void TaskSystem::RegisterWeeklyTasks() {
    ExtensionMethods::RegisterTasks(weeklyTasksPool);
}

void TaskSystem::Tick() {
    GenerateDailyTasksIfNeeded(true);
}

// The pools keep their tasks, so the register methods can take them up again.
void TaskSystem::UnregisterAllTasks() {
    ExtensionMethods::UnregisterTasks(dailyTasksPool);
    ExtensionMethods::UnregisterTasks(weeklyTasksPool);
    ExtensionMethods::UnregisterTasks(campaignTasksPool);
}

// Completions, claims and badges.

void TaskSystem::OnDailyTaskComplete(GameTask&) {
    onAnyTaskComplete.Raise(TaskCategory::Daily);
    // Compared with the set's own size, since a set can hold fewer than four. The event feeds a
    // weekly task, which may therefore complete from inside this call.
    if (CompletedDailyTasks().size() == dailyTasksPool.size()) {
        onAllDailyTasksComplete.Raise();
    }
    InGameNotificationSystem::SetNotification(NotifiableNodeType::DailyTasks, true, false);
}

void TaskSystem::OnDailyTaskRewardClaim(GameTask&) {
    // Other complete tasks may still be waiting, so the badge is worked out again instead of being
    // switched off.
    EvaluateNotifications();
}

void TaskSystem::OnWeeklyTaskComplete(GameTask&) {
    onAnyTaskComplete.Raise(TaskCategory::Weekly);
    InGameNotificationSystem::SetNotification(NotifiableNodeType::WeeklyTasks, true, false);
}

void TaskSystem::OnWeeklyTaskRewardClaim(GameTask&) {
    // The claimed task may leave the set here; its claim keeps it alive until the claim returns.
    if (UnclaimedWeeklyTasks().empty()) {
        // The index goes up first because the new targets and the hunt's starting row derive from
        // it. The event comes after the build, so its listeners already find the new set.
        ++weekIndex;
        GenerateWeeklyTasksIfNeeded(true);
        onAllWeeklyTasksRewardClaim.Raise();
    }
    EvaluateNotifications();
}

void TaskSystem::EvaluateNotifications() {
    InGameNotificationSystem::SetNotification(NotifiableNodeType::CampaignTasks,
                                              HasCompleteUnclaimed(campaignTasksPool), false);
    InGameNotificationSystem::SetNotification(NotifiableNodeType::DailyTasks, HasCompleteUnclaimed(dailyTasksPool),
                                              false);
    InGameNotificationSystem::SetNotification(NotifiableNodeType::WeeklyTasks, HasCompleteUnclaimed(weeklyTasksPool),
                                              false);
}

// Queries.

Engine::TimeSpan TaskSystem::TimeUntilDailyTasksReset() const {
    // The end is kept in local time and has to be converted first. The result can be zero or
    // negative between the end and the tick that renews the set.
    return GameTime::ToUtc(dailyTaskEnd) - clock.UtcNow();
}

TaskSystem::TaskList TaskSystem::UnclaimedDailyTasks() const {
    return Where(dailyTasksPool, [](const GameTask& task) { return !task.RewardClaimed(); });
}

// Also the test for renewing the weeklies, so a task that is complete but not yet claimed holds
// the next set back.
TaskSystem::TaskList TaskSystem::UnclaimedWeeklyTasks() const {
    return Where(weeklyTasksPool, [](const GameTask& task) { return !task.RewardClaimed(); });
}

TaskSystem::TaskList TaskSystem::CompletedDailyTasks() const {
    return Where(dailyTasksPool, [](const GameTask& task) { return task.Completed(); });
}

// The save's hooks.

std::vector<GameTaskData> TaskSystem::Records(const TaskList& tasks) {
    std::vector<GameTaskData> records;
    records.reserve(tasks.size());
    for (const std::shared_ptr<GameTask>& task : tasks) {
        records.push_back(task->Data());
    }
    return records;
}

// Matches by id and not by position, since a rebuilt set may be filled differently from the saved
// one. A task without a record keeps its fresh state, and a record without a task is ignored.
void TaskSystem::Restore(TaskList& tasks, const std::vector<GameTaskData>& saved) {
    for (const std::shared_ptr<GameTask>& task : tasks) {
        const std::string id = task->Id();
        const auto record =
            std::find_if(saved.begin(), saved.end(), [&id](const GameTaskData& data) { return data.id == id; });
        if (record != saved.end()) {
            task->RestoreData(*record);
        }
    }
}

// The save is written from these copies, not from the tasks, so without this call it would hold
// older progress.
void TaskSystem::OnSerializing() {
    activeDailyTasksData = Records(dailyTasksPool);
    activeWeeklyTasksData = Records(weeklyTasksPool);
    SaveCampaign();
}

void TaskSystem::OnDeserialized() {
    if (weekIndex < 0) {
        // The week picks targets and the hunt's first row; below 0 it would read before them.
        ExtensionMethods::ThisObjectLogWarning(*this, "Saved week index " + std::to_string(weekIndex) +
                                                          " is out of range; week 0 is used");
        weekIndex = 0;
    }
    // Handing over the ids makes the builder bring back the saved set instead of drawing a new
    // one. Records without an id cannot name a task and are left out.
    std::vector<std::string> savedIds;
    for (const GameTaskData& data : activeDailyTasksData) {
        if (data.id.has_value()) {
            savedIds.push_back(*data.id);
        }
    }
    ExtensionMethods::UnregisterTasks(dailyTasksPool);
    dailyTasksPool = CreateDailyTasks(savedIds);
    Restore(dailyTasksPool, activeDailyTasksData);
    ExtensionMethods::UnregisterTasks(weeklyTasksPool);
    // Needs the corrected week and the saved hunt row, both in place by now. The records are
    // applied afterwards, because they need tasks to land on.
    weeklyTasksPool = CreateWeeklyTasks();
    Restore(weeklyTasksPool, activeWeeklyTasksData);
    RestoreCampaign();
}

} // namespace Kivvy
