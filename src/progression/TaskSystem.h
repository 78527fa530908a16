#pragma once

#include <optional>
#include <vector>

#include "engine/core/DateTime.h"
#include "progression/GameTaskData.h"

namespace Kivvy {

// The daily, weekly and campaign tasks. The task lists are the live tasks' records, filled just before the
// record is written and turned back into tasks just after it is read.
class TaskSystem {
public:
    Engine::DateTime dailyTaskEnd; // When the daily set expires; the minimum time forces a new set.
    int weekIndex = 0;             // Weekly sets completed and claimed so far.
    int campaignTaskIndex = 0;
    std::vector<GameTaskData> activeDailyTasksData;
    std::vector<GameTaskData> activeWeeklyTasksData;
    std::optional<GameTaskData> activeCampaignTaskData;
    int dailyTaskMultiplier = 1; // Player level when the daily set was made.
    int weeklyCargoHunt = -1;    // Row of the cargo hunts used by the weekly hunt task.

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
};

} // namespace Kivvy
