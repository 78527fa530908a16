#pragma once

#include <string_view>
#include <utility>

#include "engine/json/JsonTraits.h"
#include "shell/CurrencyType.h"

// The wallet is keyed by the currency's value name in the save.
template <> struct Engine::Json::EnumNames<Kivvy::CurrencyType> {
    static constexpr std::pair<Kivvy::CurrencyType, std::string_view> VALUES[] = {
        {Kivvy::CurrencyType::Coins, "Coins"},
        {Kivvy::CurrencyType::Zindo, "Zindo"},
        {Kivvy::CurrencyType::Scrap, "Scrap"},
        {Kivvy::CurrencyType::CityKeys, "CityKeys"},
    };
};
