/*
 * Fixes the number of each cargo kind and gives the JSON code their valid range, 0 to 4; a kind
 * added after the last must widen it.
 */
#pragma once

#include "engine/json/EnumRange.h"

namespace Kivvy {

// Saved as its number.
enum class CargoType : int {
    Crate = 0,
    Animal = 1,
    FrozenGoods = 2,
    SuperHeavyLoad = 3,
    Liquid = 4,
};

} // namespace Kivvy

template <> struct Engine::Json::EnumRange<Kivvy::CargoType> {
    static constexpr Kivvy::CargoType FIRST = Kivvy::CargoType::Crate, LAST = Kivvy::CargoType::Liquid;
};
