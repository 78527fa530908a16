#pragma once

#include <cstdint>
#include <string>

#include "shell/Currency.h"

namespace Kivvy {

// An authored reward that may grow with the player's level. Callers pass the level, as a rule already clamped
// by RewardScaling.
class CurrencyWithLevelMultiplier {
public:
    std::int64_t GetAmountByPlayerLevelAsLong(int level) const;
    Currency GetCurrencyByPlayerLevel(int level) const;
    // "{icon} {amount}" with the scaled amount written in full, or the currency's own text form.
    std::string GetAmountByPlayerLevel(int level) const;

    Currency currency;
    bool multiplyByLevel = false;
};

} // namespace Kivvy
