#pragma once

#include "engine/json/EnumRange.h"

namespace Kivvy {

// Saved as its number.
enum class CurrencyType : int {
    Coins = 0,
    Zindo = 1,
    Scrap = 2,
    CityKeys = 3,
};

} // namespace Kivvy

template <> struct Engine::Json::EnumRange<Kivvy::CurrencyType> {
    static constexpr Kivvy::CurrencyType FIRST = Kivvy::CurrencyType::Coins, LAST = Kivvy::CurrencyType::CityKeys;
};
