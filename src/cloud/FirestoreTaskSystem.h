#pragma once

#include <optional>
#include <vector>

#include "cloud/FirestoreData.h"
#include "cloud/GameRecordDocuments.h"
#include "engine/core/DateTime.h"
#include "progression/GameTaskData.h"

namespace Kivvy {

class TaskSystem;

// The daily, weekly and campaign tasks in the document. The task lists the document lacks (or holds as null)
// leave the task system's own lists as they are.
class FirestoreTaskSystem final : public FirestoreData<Kivvy::TaskSystem> {
public:
    // Runs the task system's before-save step first, so the records mirror the live tasks.
    void InitializeData(Kivvy::TaskSystem& source) override;
    // Runs the task system's after-load step last, which rebuilds its live tasks.
    void PopulateData(Kivvy::TaskSystem& target) override;

    Engine::DateTime DailyTaskEnd;
    int WeekIndex = 0;
    int CampaignTaskIndex = 0;
    std::optional<std::vector<GameTaskData>> ActiveDailyTasksData;
    std::optional<std::vector<GameTaskData>> ActiveWeeklyTasksData;
    std::optional<GameTaskData> ActiveCampaignTaskData; // None once the chain is done.
    int DailyTaskMultiplier = 0;
    int WeeklyCargoHunt = -1;

    template <class A> void DocumentMembers(A& a) {
        a("DailyTaskEnd", DailyTaskEnd);
        a("WeekIndex", WeekIndex);
        a("CampaignTaskIndex", CampaignTaskIndex);
        a("ActiveDailyTasksData", ActiveDailyTasksData);
        a("ActiveWeeklyTasksData", ActiveWeeklyTasksData);
        a("ActiveCampaignTaskData", ActiveCampaignTaskData);
        a("DailyTaskMultiplier", DailyTaskMultiplier);
        a("WeeklyCargoHunt", WeeklyCargoHunt);
    }
};

} // namespace Kivvy
