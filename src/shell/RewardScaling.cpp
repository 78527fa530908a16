/*
 * Limits a player's level to a per-currency range for use as a reward multiplier.
 */
#include "shell/RewardScaling.h"

#include <string>

namespace Kivvy {

Engine::Result<int> RewardScaling::Clamp(int level, int cap) {
    if (cap < 1) {
        return Engine::Error{"the level cap " + std::to_string(cap) + " is below 1"};
    }
    return Bounded(level, cap);
}

int RewardScaling::For(CurrencyType type, int level) {
    switch (type) {
    case CurrencyType::Coins:
        return Coins(level);
    case CurrencyType::Zindo:
        return Zindo(level);
    // Every other currency shares the experience cap: level 30 gives 25 for Coins, 12 for Zindo
    // and 10 here.
    default:
        return Xp(level);
    }
}

} // namespace Kivvy
