#include "shell/RewardScaling.h"

#include <cassert>

namespace Kivvy {

int RewardScaling::Clamp(int level, int cap) {
    assert(cap >= 1 && "a level cap below 1");
    if (cap < 1) {
        cap = 1;
    }
    if (level < 1) {
        return 1;
    }
    return level > cap ? cap : level;
}

int RewardScaling::For(CurrencyType type, int level) {
    switch (type) {
    case CurrencyType::Coins:
        return Coins(level);
    case CurrencyType::Zindo:
        return Zindo(level);
    default:
        return Xp(level);
    }
}

} // namespace Kivvy
