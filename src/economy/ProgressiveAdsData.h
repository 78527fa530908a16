#pragma once

#include "engine/core/DateTime.h"

namespace Kivvy {

// The saved state of the rewarded-ad ladder.
class ProgressiveAdsData {
public:
    Engine::DateTime nextResetTime;          // When the ladder resets.
    Engine::DateTime freeCoinsNextResetTime; // When the free reward can be claimed again.
    int rewardIndex = 0;                     // The next rung to claim.

    template <class A> void Members(A& a) {
        a("nextResetTime", nextResetTime);
        a("freeCoinsNextResetTime", freeCoinsNextResetTime);
        a("rewardIndex", rewardIndex);
    }
};

} // namespace Kivvy
