#pragma once

#include <optional>
#include <vector>

#include "engine/core/DateTime.h"
#include "progression/GameTaskData.h"

namespace Kivvy {

// The season pass's tasks. As with TaskSystem, the records below mirror the live tasks around every write and
// read.
class KivvyPassTaskSystem {
public:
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
};

} // namespace Kivvy
