/*
 * Copies the task system's saved members to the document fields and back, between the task
 * system's own hooks: OnSerializing runs before the first read and OnDeserialized after the last
 * write.
 */
#include "cloud/FirestoreTaskSystem.h"

#include "progression/TaskSystem.h"

namespace Kivvy {

void FirestoreTaskSystem::InitializeData(Kivvy::TaskSystem& source) {
    source.OnSerializing();
    DailyTaskEnd = source.dailyTaskEnd;
    WeekIndex = source.weekIndex;
    CampaignTaskIndex = source.campaignTaskIndex;
    ActiveDailyTasksData = source.activeDailyTasksData;
    ActiveWeeklyTasksData = source.activeWeeklyTasksData;
    ActiveCampaignTaskData = source.activeCampaignTaskData;
    DailyTaskMultiplier = source.dailyTaskMultiplier;
    WeeklyCargoHunt = source.weeklyCargoHunt;
}

void FirestoreTaskSystem::PopulateData(Kivvy::TaskSystem& target) {
    target.dailyTaskEnd = DailyTaskEnd;
    target.weekIndex = WeekIndex;
    target.campaignTaskIndex = CampaignTaskIndex;
    if (ActiveDailyTasksData) {
        target.activeDailyTasksData = *ActiveDailyTasksData;
    }
    if (ActiveWeeklyTasksData) {
        target.activeWeeklyTasksData = *ActiveWeeklyTasksData;
    }
    // Copied even when none, unlike the two lists above: a finished chain has to clear the task
    // the target still holds.
    target.activeCampaignTaskData = ActiveCampaignTaskData;
    target.dailyTaskMultiplier = DailyTaskMultiplier;
    target.weeklyCargoHunt = WeeklyCargoHunt;
    target.OnDeserialized();
}

} // namespace Kivvy
