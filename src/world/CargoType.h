#pragma once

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
