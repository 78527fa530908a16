#pragma once

#include "engine/core/DateTime.h"

namespace Kivvy {

// The saved daily limit of the flying reward buttons.
class FlyingButtonsData {
public:
    static constexpr int DAILY_REWARD_LIMIT = 15;
    // Local time of day at which the limit resets. Not saved.
    static constexpr Engine::TimeSpan DAILY_REWARD_LIMIT_RESET_OFFSET = Engine::TimeSpan(14, 0, 0);

    int dailyRewardLimit = DAILY_REWARD_LIMIT; // Buttons left today.
    Engine::DateTime nextDailyRewardLimitReset;

    template <class A> void Members(A& a) {
        a("dailyRewardLimit", dailyRewardLimit);
        a("nextDailyRewardLimitReset", nextDailyRewardLimitReset);
    }
};

} // namespace Kivvy
