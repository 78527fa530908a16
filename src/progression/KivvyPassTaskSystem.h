#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/DateTime.h"
#include "progression/GameTaskData.h"
#include "progression/ITaskGame.h"

namespace Engine {
class Random;
class WallClock;
} // namespace Engine

namespace Kivvy {

class GameTask;

// The season pass's tasks, all paying pass experience: two dailies drawn each local day from fourteen, a daily
// chain of seven truck-run steps that restarts with the dailies, and a chain of fifteen region-explorer steps
// that runs for the whole season. Pass tasks have no completion listeners (no banner, no badge); they are
// claimed on the pass screen. As with TaskSystem, the records below mirror the live tasks around every write and
// read; nothing is registered by a read: the season set-up registers.
class KivvyPassTaskSystem {
public:
    using TaskList = std::vector<std::shared_ptr<GameTask>>;

    // The local time of day at which the dailies and the truck-run chain reset.
    static constexpr Engine::TimeSpan DAILY_TASKS_RESET_OFFSET{2, 0, 0};
    static constexpr std::size_t DAILY_TASKS_COUNT = 2;
    static constexpr std::array<int, 7> TruckRunSteps = {3, 2, 5, 15, 25, 25, 25};
    static constexpr std::array<int, 7> TruckRunXp = {10, 15, 25, 40, 60, 80, 100};
    static constexpr std::array<int, 15> RegionExplorerSteps = {5,  5,  10, 10, 10, 10, 10, 20,
                                                                20, 20, 30, 35, 40, 45, 50};
    static constexpr std::array<int, 15> RegionExplorerXp = {15,  20,  30,  40,  50,  60,  70, 90,
                                                             110, 130, 150, 170, 190, 210, 240};
    static constexpr std::array<const char*, 15> RegionExplorerCheers = {
        "Seek out new places!",    "Travel with purpose!",      "Wander and wonder!",
        "Embark on an adventure!", "Venture and thrive!",       "Experience it all!",
        "Collect memories!",       "Discover new horizons!",    "Collect epic moments!",
        "Conquer the map!",        "Go the distance!",          "Keep on trucking!",
        "Chart the unknown!",      "Roll across every border!", "Become a legend of the road!"};

    // No game: no trucks, so the conditional dailies are drawn last. The clock and the generator must outlive
    // the system.
    KivvyPassTaskSystem(std::unique_ptr<ITaskGame> game, const Engine::WallClock& clock, Engine::Random& random);
    ~KivvyPassTaskSystem();
    KivvyPassTaskSystem(const KivvyPassTaskSystem&) = delete;
    KivvyPassTaskSystem& operator=(const KivvyPassTaskSystem&) = delete;

    // Every second, from the world tick, in and out of a season.
    void Tick();
    // Once UTC now is past dailyTaskEnd: a new daily set and the truck-run chain from its first step, both
    // registered and reported as started; true when it made them.
    bool GenerateKivvyPassDailyTasksIfNeeded();
    void RegisterDailyTasks();
    void RegisterDailyTruckRunTask();

    // Rebuilds the region-explorer chain; the active step stays the same object, in its place in the chain.
    void GenerateRegionExplorerTasks();
    // A new chain from its first step, reported as started.
    void RestartRegionExplorerTasks();
    // Registers the active step; without one, the step at the saved index becomes active first.
    void RegisterRegionExplorerTask();
    // The chains' claim listeners: the next step becomes active with the claimed step's progress beyond its
    // target.
    void PickNextDailyTruckRunTask(GameTask& task);
    void PickNextRegionExplorerTask(GameTask& task);

    // A new season: no active tasks or records, and dailyTaskEnd at the minimum so the next check draws anew.
    void ResetAllTasks();
    // Before a scene restart.
    void UnregisterAllTasks();
    Engine::TimeSpan TimeUntilDailyTasksReset() const;

    // The save's hooks.
    void OnSerializing() { ExtractGameTaskData(); }
    void OnDeserialized() { FillGameTaskData(); }
    void ExtractGameTaskData();
    void FillGameTaskData();

    const TaskList& DailyTaskPool() const { return dailyTasksPool; }
    const TaskList& TruckRunTaskPool() const { return dailyTruckRunTasksPool; }
    const TaskList& RegionExplorerTaskPool() const { return regionExplorerTasksPool; }

    // Not saved: the live active tasks.
    TaskList ActiveDailyTasks;
    std::shared_ptr<GameTask> ActiveDailyTruckRunTask;
    std::shared_ptr<GameTask> ActiveRegionExplorerTask;

    // Saved.
    std::vector<GameTaskData> activeDailyTasksData;
    std::optional<GameTaskData> activeDailyTruckRunTaskData;
    std::optional<GameTaskData> activeRegionExplorerTaskData;
    Engine::DateTime dailyTaskEnd; // Expiry of the daily set and of the truck-run chain.
    int dailyTruckRunTaskIndex = 0;
    int regionExplorerTaskIndex = 0;

    template <class A> void Members(A& a) {
        a("activeDailyTasksData", activeDailyTasksData);
        a("activeDailyRunTaskData", activeDailyTruckRunTaskData);
        a("activeRegionExplorerTaskData", activeRegionExplorerTaskData);
        a("dailyTaskEnd", dailyTaskEnd);
        a("dailyTruckRunTaskIndex", dailyTruckRunTaskIndex);
        a("regionExplorerTaskIndex", regionExplorerTaskIndex);
    }

private:
    // The fourteen dailies in table order, shuffled, the ones whose condition fails moved last (stably); the
    // first two become active.
    void CreateDailyTasks();
    // The seven steps; the step at the index (0 when outside the chain) becomes active.
    void CreateDailyTruckRunTask();
    void CreateRegionExplorerTasks();
    // Moves a chain on from its claimed step.
    void PickNext(TaskList& chain, int& index, std::shared_ptr<GameTask>& active, GameTask& claimed);

    std::unique_ptr<ITaskGame> game;
    const Engine::WallClock& clock;
    Engine::Random& random;

    TaskList dailyTasksPool;
    TaskList dailyTruckRunTasksPool;
    TaskList regionExplorerTasksPool;
};

} // namespace Kivvy
