/*
 * Puts the saved pass record back to the start of a season and answers window questions from the
 * current season configuration, not from the saved previousStart and previousEnd, which
 * ResetKivvyPassData alone sets here.
 */
#include "progression/KivvyPassData.h"

#include "progression/KivvyPassSeasonConfig.h"

namespace Kivvy {

void KivvyPassData::ResetKivvyPassData(int newSeasonId, Engine::DateTime windowStart, Engine::DateTime windowEnd) {
    seasonId = newSeasonId;
    previousStart = windowStart;
    previousEnd = windowEnd;
    unlocked = false;
    premiumRewardsClaimed.Clear();
    freeRewardsClaimed.Clear();
    // A record without a counter or a task system skips that part and still resets the rest.
    if (kivvyPassXp != nullptr) {
        kivvyPassXp->SetPoints(0);
    }
    if (kivvyPassTaskSystem != nullptr) {
        kivvyPassTaskSystem->ResetAllTasks();
    }
    doNotShowLevelUpDialog = false;
}

bool KivvyPassData::IsClaimed(const Engine::Json::OrderedMap<int, bool>& claims, int level) {
    const bool* claimed = claims.Find(level);
    return claimed != nullptr && *claimed;
}

Engine::DateTime KivvyPassData::Start() {
    return KivvyPassSeasonConfig::Start();
}

Engine::DateTime KivvyPassData::End() {
    return KivvyPassSeasonConfig::End();
}

bool KivvyPassData::IsActive(Engine::DateTime utcNow) {
    return KivvyPassSeasonConfig::IsRunningNow(utcNow);
}

} // namespace Kivvy
