#pragma once

#include "shell/CurrencyType.h"

namespace Kivvy {

// The level multiplier of level-scaled rewards: the player's level, at least 1 and capped per currency.
class RewardScaling {
public:
    static constexpr int COINS_LEVEL_CAP = 25;
    static constexpr int ZINDO_LEVEL_CAP = 12;
    static constexpr int DEFAULT_LEVEL_CAP = 10;

    // The level inside [1, cap]. The cap must be at least 1.
    static int Clamp(int level, int cap);
    static int Coins(int level) { return Clamp(level, COINS_LEVEL_CAP); }
    static int Zindo(int level) { return Clamp(level, ZINDO_LEVEL_CAP); }
    static int Xp(int level) { return Clamp(level, DEFAULT_LEVEL_CAP); }
    static int For(CurrencyType type, int level);
};

} // namespace Kivvy
