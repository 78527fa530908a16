#pragma once

#include <memory>

#include "engine/core/DateTime.h"
#include "engine/json/JsonTraits.h"
#include "engine/json/OrderedMap.h"
#include "progression/KivvyPassTaskSystem.h"
#include "shell/ProgressionPoints.h"

namespace Kivvy {

// The saved season pass. The task system and the experience counter are made at start-up before the load,
// which fills them; a stored null leaves them live.
class KivvyPassData {
public:
    // The pass opens from this player level on.
    static constexpr int UNLOCK_LEVEL = 3;
    // Levels the premium grant adds at once.
    static constexpr int PREMIUM_INSTANT_LEVELS = 5;
    static constexpr int KIVVY_PASS_LEVELUP_ZINDO = 99;
    // The store item of the premium track.
    static constexpr const char* PREMIUM_PRODUCT_ID = "kivvy_pass_premium";

    // A season with a new id starts from a fresh record: window, premium, claims, points, tasks, the purchase
    // question. Points go to 0 without level events.
    void ResetKivvyPassData(int newSeasonId, Engine::DateTime windowStart, Engine::DateTime windowEnd);
    // The level's key is present with true.
    static bool IsClaimed(const Engine::Json::OrderedMap<int, bool>& claims, int level);
    // The configured season's window; the zero time without one.
    static Engine::DateTime Start();
    static Engine::DateTime End();
    static bool IsActive(Engine::DateTime utcNow);

    std::unique_ptr<KivvyPassTaskSystem> kivvyPassTaskSystem;
    bool doNotShowLevelUpDialog = false; // Skip the confirmation of a pass level purchase.
    Engine::DateTime previousStart;      // The season window at the last reset.
    Engine::DateTime previousEnd;
    int seasonId = -1;
    bool unlocked = false; // The premium track was granted this season.
    // Pass level -> claimed; a level counts as claimed only when present with true.
    Engine::Json::OrderedMap<int, bool> premiumRewardsClaimed;
    Engine::Json::OrderedMap<int, bool> freeRewardsClaimed;
    std::unique_ptr<ProgressionPoints> kivvyPassXp;

    template <class A> void Members(A& a) {
        using Engine::Json::MemberRule;
        a("kivvyPassTaskSystem", kivvyPassTaskSystem, MemberRule::KeepLiveOnNull);
        a("doNotShowLevelUpDialog", doNotShowLevelUpDialog);
        a("previousStart", previousStart);
        a("previousEnd", previousEnd);
        a("seasonId", seasonId);
        a("unlocked", unlocked);
        a("premiumRewardsClaimed", premiumRewardsClaimed);
        a("freeRewardsClaimed", freeRewardsClaimed);
        a("kivvyPassXp", kivvyPassXp, MemberRule::KeepLiveOnNull);
    }
};

} // namespace Kivvy
