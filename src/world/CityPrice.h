#pragma once

#include <cstdint>

#include "shell/CurrencyType.h"

namespace Kivvy {

// An amount of one currency: the price of a city upgrade or unlock, or a refund.
struct CityPrice {
    CurrencyType type = CurrencyType::Coins;
    std::int64_t amount = 0;

    bool operator==(const CityPrice&) const = default;
};

} // namespace Kivvy
