/*
 * Scales an authored currency amount by a level when multiplyByLevel is set, and passes it through
 * untouched otherwise; the currency and text forms both take their number from
 * GetAmountByPlayerLevelAsLong.
 */
#include "shell/CurrencyWithLevelMultiplier.h"

#include <limits>

namespace Kivvy {

std::int64_t CurrencyWithLevelMultiplier::GetAmountByPlayerLevelAsLong(int level) const {
    if (!multiplyByLevel) {
        return currency.Amount;
    }
    std::int64_t product = 0;
    // An amount of 50 at level 4 gives 200. A product beyond 64 bits is pinned to the limit on its
    // own side of zero.
    if (__builtin_mul_overflow(currency.Amount, static_cast<std::int64_t>(level), &product)) {
        const bool negative = (currency.Amount < 0) != (level < 0);
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return product;
}

Currency CurrencyWithLevelMultiplier::GetCurrencyByPlayerLevel(int level) const {
    if (!multiplyByLevel) {
        return currency;
    }
    return Currency(currency.Type, GetAmountByPlayerLevelAsLong(level));
}

std::string CurrencyWithLevelMultiplier::GetAmountByPlayerLevel(int level) const {
    if (!multiplyByLevel) {
        return currency.ToString();
    }
    return currency.GetTextIcon() + " " + std::to_string(GetAmountByPlayerLevelAsLong(level));
}

} // namespace Kivvy
