#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "progression/GameTaskData.h"
#include "progression/ITaskGame.h"
#include "ui/INotifier.h"
#include "ui/NotifiableNodeType.h"
#include "world/CargoType.h"

namespace Engine {
class Random;
class WallClock;
} // namespace Engine

namespace Kivvy {

class GameTask;
class Truck;

// The daily, weekly and campaign tasks: four dailies drawn each day from thirteen, renewed at 02:00 local time;
// five weeklies kept until all five are claimed; a chain of campaign steps, one active at a time, whose claim
// activates the next. It lives inside the save record; the task lists below are the
// live tasks' records, filled just before the record is written and turned back into tasks just after it is
// read. Nothing is registered by a read: the controller's start-up generates what is due and registers the rest,
// and its world tick asks every second whether the daily set is due.
class TaskSystem final : public INotifier {
public:
    enum class TaskCategory : int { Daily = 0, Weekly = 1, Campaign = 2 };

    // The weekly hunt for one kind of cargo; the targets are by week, the last one from the third week on.
    struct CargoHunt {
        CargoType cargoType;
        const char* plural;
        std::array<int, 3> targets;
    };
    static constexpr std::array<CargoHunt, 4> CargoHunts = {{
        {CargoType::Crate, "crates", {10, 15, 25}},
        {CargoType::Animal, "animals", {10, 15, 25}},
        {CargoType::FrozenGoods, "frozen loads", {5, 8, 12}},
        {CargoType::Liquid, "liquid loads", {5, 8, 12}},
    }};
    static constexpr const char* CARGO_HUNT_ID = "weekly_3";
    // The local time of day at which the dailies reset.
    static constexpr Engine::TimeSpan DAILY_TASKS_RESET_OFFSET{2, 0, 0};
    static constexpr std::size_t DAILY_TASKS_COUNT = 4;
    static constexpr int CAMPAIGN_TASKS_COUNT = 29;

    using TaskList = std::vector<std::shared_ptr<GameTask>>;

    // No game: level 1 and no trucks. The clock and the generator must outlive the system.
    TaskSystem(std::unique_ptr<ITaskGame> game, const Engine::WallClock& clock, Engine::Random& random);
    ~TaskSystem() override;
    TaskSystem(const TaskSystem&) = delete;
    TaskSystem& operator=(const TaskSystem&) = delete;

    // The controller's start-up, after the load: the daily and weekly sets are made when due and registered
    // otherwise, and the weekly hunt is checked against the fleet in between; then the campaign step is
    // registered, after the chain was built when nothing was active.
    void StartUp();
    // A new daily set once UTC now is past dailyTaskEnd; the badge follows setNotifications, persistently.
    bool GenerateDailyTasksIfNeeded(bool setNotifications);
    void RegisterDailyTasks();
    // A hunt for a kind no truck can carry, even with its bought trailers, is swapped for one it can, unless
    // the hunt is already complete or claimed.
    void ValidateWeeklyCargoHunt();
    // A new weekly set once every weekly reward is claimed (also when there is no set yet).
    bool GenerateWeeklyTasksIfNeeded(bool setNotifications);
    void RegisterWeeklyTasks();
    // Every second, from the world tick.
    void Tick();
    // Before a scene restart.
    void UnregisterAllTasks();
    // Each task badge is on exactly while its set holds a complete, unclaimed task.
    void EvaluateNotifications() override;

    // Queries of the task screen.
    Engine::TimeSpan TimeUntilDailyTasksReset() const;
    TaskList UnclaimedDailyTasks() const;
    TaskList UnclaimedWeeklyTasks() const;
    TaskList CompletedDailyTasks() const;
    const TaskList& DailyTaskPool() const { return dailyTasksPool; }
    const TaskList& WeeklyTaskPool() const { return weeklyTasksPool; }
    const TaskList& CampaignTaskPool() const { return campaignTasksPool; }
    // The whole daily pool of the last build, shuffled.
    const TaskList& AllDailyTasks() const { return allDailyTasks; }
    // The saved row when valid; otherwise (an old save, or none) row 1 in the second week, else row 0.
    int CurrentCargoHuntIndex() const;
    const CargoHunt& CurrentCargoHunt() const { return CargoHunts[static_cast<std::size_t>(CurrentCargoHuntIndex())]; }
    CargoType WeeklyCargoHuntType() const { return CurrentCargoHunt().cargoType; }

    // The first row from the week's own on, wrapping, whose kind passes canCarry; row 0 when none does.
    static int PickCargoHunt(int weekIndex, const std::function<bool(CargoType)>& canCarry);
    int PickCarryableCargoHunt() const;
    // Builds the thirteen dailies (they become AllDailyTasks, shuffled) and returns the active set: the saved
    // ids that name a task, in saved order and once each, then the eligible tasks, the first four of them.
    TaskList CreateDailyTasks(std::span<const std::string> savedIds);
    TaskList CreateWeeklyTasks();
    std::shared_ptr<GameTask> CreateCargoHuntTask();
    // base plus one for every level of `levels` that `level` reaches.
    static int TargetAmountByLevel(int base, std::span<const int> levels, int level);

    // The campaign chain.
    // Rebuilds the whole chain in order, with the listeners that bring the catching-up steps up to date.
    void CreateCampaignTasks();
    // The step at the saved index; none once the chain is done, and none for an index outside it.
    GameTask* ActiveCampaignTask() const;
    // Registers the active step, which runs its catching-up listener.
    void RegisterCampaignTask();
    // On each registration of the step at `index`, its progress becomes at least 1 while alreadyDone holds.
    void SyncCampaignTask(int index, std::function<bool()> alreadyDone);
    // The first step that pays out this truck; none when no step does.
    GameTask* CampaignTaskRewarding(const Truck& truck) const;
    // A city was closed: a city-counting step takes the count as its progress, without completion.
    void OverrideCityRelatedProgress(int unlockedCities);

    // The save's hooks.
    void OnSerializing();
    void OnDeserialized();

    Engine::Event<TaskCategory> onAnyTaskComplete;
    Engine::Event<> onAllDailyTasksComplete;     // every task of the daily set is complete; feeds a weekly
    Engine::Event<> onAllWeeklyTasksRewardClaim; // the last weekly of a set was claimed and the next set built
    Engine::Event<> onCampaignTaskRewardClaim; // a campaign step was claimed and the next one is active

    // Saved.
    Engine::DateTime dailyTaskEnd; // When the daily set expires; the minimum time forces a new set.
    int weekIndex = 0;             // Weekly sets completed and claimed so far.
    int campaignTaskIndex = 0; // The active campaign step; the chain's length or more once it is done.
    std::vector<GameTaskData> activeDailyTasksData;
    std::vector<GameTaskData> activeWeeklyTasksData;
    std::optional<GameTaskData> activeCampaignTaskData = GameTaskData{}; // None once the chain is done.
    int dailyTaskMultiplier = 1; // Player level when the daily set was made.
    int weeklyCargoHunt = -1;    // Row of CargoHunts used by the weekly hunt task.

    template <class A> void Members(A& a) {
        a("dailyTaskEnd", dailyTaskEnd);
        a("weekIndex", weekIndex);
        a("campaignIndex", campaignTaskIndex);
        a("activeDailyTasksData", activeDailyTasksData);
        a("activeWeeklyTasksData", activeWeeklyTasksData);
        a("activeCampaignTaskData", activeCampaignTaskData);
        a("dailyTaskMultiplier", dailyTaskMultiplier);
        a("weeklyCargoHunt", weeklyCargoHunt);
    }

private:
    // A daily paying Zindo or coins by the set's level; with a condition, drawn only while it holds.
    std::shared_ptr<GameTask> DailyTask(const char* id, const char* header, const char* body, Engine::Event<>& event,
                                        int target, bool zindoReward, std::function<bool()> eligible = {});
    std::shared_ptr<GameTask> WeeklyTask(const char* id, const char* header, const char* body, Engine::Event<>& event,
                                         int target);
    // Registers a new set, reports its missions as started and sets its badge.
    static void StartNewSet(const TaskList& tasks, NotifiableNodeType badge, bool setNotifications);
    void OnDailyTaskComplete(GameTask& task);
    void OnDailyTaskRewardClaim(GameTask& task);
    void OnWeeklyTaskComplete(GameTask& task);
    void OnWeeklyTaskRewardClaim(GameTask& task);
    void OnCampaignTaskComplete(GameTask& task);
    void OnCampaignTaskRewardClaim(GameTask& task);
    // Sets the step's progress to the live count each time it is registered, up or down.
    void CountOnActivation(GameTask& task, std::function<int()> count);
    void StartCampaign();
    void SaveCampaign();
    void RestoreCampaign();
    static void Restore(TaskList& tasks, const std::vector<GameTaskData>& saved);
    static std::vector<GameTaskData> Records(const TaskList& tasks);

    std::unique_ptr<ITaskGame> game;
    const Engine::WallClock& clock;
    Engine::Random& random;

    TaskList campaignTasksPool;
    TaskList weeklyTasksPool;
    TaskList dailyTasksPool;
    TaskList allDailyTasks;
};

} // namespace Kivvy
