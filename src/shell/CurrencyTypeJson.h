#pragma once

#include "engine/json/JsonTraits.h"
#include "shell/CurrencyType.h"

// The wallet is keyed by the currency's value name in the save.
template <> struct Engine::Json::EnumNames<Kivvy::CurrencyType> {
    static constexpr const auto& VALUES = Kivvy::CURRENCY_TYPE_NAMES;
};
