#pragma once

#include <string_view>
#include <utility>
#include "engine/json/EnumRange.h"

namespace Kivvy {

// Saved as its number.
enum class CurrencyType : int {
    Coins = 0,
    Zindo = 1,
    Scrap = 2,
    CityKeys = 3,
};

// The value names, as the content files, the wallet's save keys and the logs write them.
inline constexpr std::pair<CurrencyType, std::string_view> CURRENCY_TYPE_NAMES[] = {
    {CurrencyType::Coins, "Coins"},
    {CurrencyType::Zindo, "Zindo"},
    {CurrencyType::Scrap, "Scrap"},
    {CurrencyType::CityKeys, "CityKeys"},
};

} // namespace Kivvy

template <> struct Engine::Json::EnumRange<Kivvy::CurrencyType> {
    static constexpr Kivvy::CurrencyType FIRST = Kivvy::CurrencyType::Coins, LAST = Kivvy::CurrencyType::CityKeys;
};
