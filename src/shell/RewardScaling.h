#pragma once

#include "engine/core/Result.h"
#include "shell/CurrencyType.h"

namespace Kivvy {

// The level multiplier of level-scaled rewards: the player's level, at least 1 and capped per currency.
class RewardScaling {
public:
    static constexpr int COINS_LEVEL_CAP = 25;
    static constexpr int ZINDO_LEVEL_CAP = 12;
    static constexpr int DEFAULT_LEVEL_CAP = 10;

    // The level inside [1, cap]. A cap below 1 is the caller's error, reported in every build.
    static Engine::Result<int> Clamp(int level, int cap);
    static int Coins(int level) { return Bounded(level, COINS_LEVEL_CAP); }
    static int Zindo(int level) { return Bounded(level, ZINDO_LEVEL_CAP); }
    static int Xp(int level) { return Bounded(level, DEFAULT_LEVEL_CAP); }
    static int For(CurrencyType type, int level);

private:
    static_assert(COINS_LEVEL_CAP >= 1 && ZINDO_LEVEL_CAP >= 1 && DEFAULT_LEVEL_CAP >= 1);
    // Only for caps known to be at least 1.
    static constexpr int Bounded(int level, int cap) { return level < 1 ? 1 : (level > cap ? cap : level); }
};

} // namespace Kivvy
