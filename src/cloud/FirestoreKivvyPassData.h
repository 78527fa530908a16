#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cloud/DocumentMapping.h"
#include "cloud/FirestoreData.h"
#include "cloud/GameRecordDocuments.h"
#include "engine/core/DateTime.h"
#include "progression/GameTaskData.h"
#include "progression/KivvyPassData.h"

namespace Kivvy {

namespace CloudDocument {

// The pass record's own fields in the document; its task system and experience are lifted beside it.
template <> struct DocumentRecord<KivvyPassData> {
    template <class A> static void Members(A& a, KivvyPassData& r) {
        a("previousStart", r.previousStart);
        a("previousEnd", r.previousEnd);
        a("seasonId", r.seasonId);
        a("unlocked", r.unlocked);
        a("premiumRewardsClaimed", r.premiumRewardsClaimed);
        a("freeRewardsClaimed", r.freeRewardsClaimed);
    }
};

} // namespace CloudDocument

// The season pass in the document: the pass record, its experience points and its task system's saved
// members side by side. Every field of the pass and of its task system that the document carries is mapped
// here and only here.
class FirestoreKivvyPassData final : public FirestoreData<Kivvy::KivvyPassData> {
public:
    // The task system first mirrors its live tasks into its saved members.
    void InitializeData(Kivvy::KivvyPassData& source) override;
    // The existing task system and experience counter stay in use and receive the document's values; the task
    // system then rebuilds its live tasks.
    void PopulateData(Kivvy::KivvyPassData& target) override;

    Engine::DateTime DailyTaskEnd;
    int DailyTruckRunTaskIndex = 0;
    int RegionExplorerTaskIndex = 0;
    std::optional<std::vector<GameTaskData>> ActiveDailyTaskData; // None: the task system keeps its own.
    std::optional<GameTaskData> ActiveDailyTruckRunTaskData;
    std::optional<GameTaskData> ActiveRegionExplorerTaskData;
    Kivvy::KivvyPassData KivvyPassData; // Only its own fields; no task system or counter.
    std::int64_t KivvyPassXp = 0;
    bool DoNotShowLevelUpDialog = false;

    template <class A> void DocumentMembers(A& a) {
        a("DailyTaskEnd", DailyTaskEnd);
        a("DailyTruckRunTaskIndex", DailyTruckRunTaskIndex);
        a("RegionExplorerTaskIndex", RegionExplorerTaskIndex);
        a("ActiveDailyTaskData", ActiveDailyTaskData);
        a("ActiveDailyTruckRunTaskData", ActiveDailyTruckRunTaskData);
        a("ActiveRegionExplorerTaskData", ActiveRegionExplorerTaskData);
        a("KivvyPassData", KivvyPassData);
        a("KivvyPassXp", KivvyPassXp);
        a("DoNotShowLevelUpDialog", DoNotShowLevelUpDialog);
    }
};

} // namespace Kivvy
