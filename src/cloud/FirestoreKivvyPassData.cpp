/*
 * Moves the pass's state between the game's object and its cloud record. Plain fields go through
 * the nested KivvyPassData, while points and task state, which belong to separate objects in the
 * game, have fields of their own. Either object may be null and is then skipped.
 */
#include "cloud/FirestoreKivvyPassData.h"

#include "progression/KivvyPassTaskSystem.h"
#include "shell/ProgressionPoints.h"

namespace Kivvy {

void FirestoreKivvyPassData::InitializeData(Kivvy::KivvyPassData& source) {
    KivvyPassData.doNotShowLevelUpDialog = source.doNotShowLevelUpDialog;
    KivvyPassData.previousStart = source.previousStart;
    KivvyPassData.previousEnd = source.previousEnd;
    KivvyPassData.seasonId = source.seasonId;
    KivvyPassData.unlocked = source.unlocked;
    KivvyPassData.premiumRewardsClaimed = source.premiumRewardsClaimed;
    KivvyPassData.freeRewardsClaimed = source.freeRewardsClaimed;
    // Without a points object 0 is stored.
    KivvyPassXp = source.kivvyPassXp != nullptr ? source.kivvyPassXp->Points() : 0;
    DoNotShowLevelUpDialog = source.doNotShowLevelUpDialog;
    if (KivvyPassTaskSystem* tasks = source.kivvyPassTaskSystem.get()) {
        // Must run before the copies below, or they would take task records that lag behind the
        // live tasks.
        tasks->ExtractGameTaskData(); // the live tasks into their records
        DailyTaskEnd = tasks->dailyTaskEnd;
        DailyTruckRunTaskIndex = tasks->dailyTruckRunTaskIndex;
        RegionExplorerTaskIndex = tasks->regionExplorerTaskIndex;
        ActiveDailyTaskData = tasks->activeDailyTasksData;
        ActiveDailyTruckRunTaskData = tasks->activeDailyTruckRunTaskData;
        ActiveRegionExplorerTaskData = tasks->activeRegionExplorerTaskData;
    }
}

void FirestoreKivvyPassData::PopulateData(Kivvy::KivvyPassData& target) {
    target.previousStart = KivvyPassData.previousStart;
    target.previousEnd = KivvyPassData.previousEnd;
    target.seasonId = KivvyPassData.seasonId;
    target.unlocked = KivvyPassData.unlocked;
    target.premiumRewardsClaimed = KivvyPassData.premiumRewardsClaimed;
    target.freeRewardsClaimed = KivvyPassData.freeRewardsClaimed;
    // The points go into the target's existing object; none is created here.
    if (target.kivvyPassXp != nullptr) {
        target.kivvyPassXp->SetPoints(KivvyPassXp);
    }
    // InitializeData stores this flag twice; the outer field is the one read back.
    target.doNotShowLevelUpDialog = DoNotShowLevelUpDialog;
    if (KivvyPassTaskSystem* tasks = target.kivvyPassTaskSystem.get()) {
        tasks->dailyTaskEnd = DailyTaskEnd;
        tasks->dailyTruckRunTaskIndex = DailyTruckRunTaskIndex;
        tasks->regionExplorerTaskIndex = RegionExplorerTaskIndex;
        // A document without daily tasks leaves the target's records as they are.
        if (ActiveDailyTaskData) {
            tasks->activeDailyTasksData = *ActiveDailyTaskData;
        }
        tasks->activeDailyTruckRunTaskData = ActiveDailyTruckRunTaskData;
        tasks->activeRegionExplorerTaskData = ActiveRegionExplorerTaskData;
        // Comes last, since it builds the live tasks from the records and indexes set above.
        tasks->FillGameTaskData(); // the records back into live tasks
    }
}

} // namespace Kivvy
