#pragma once

namespace Kivvy {

enum class CargoType : int { Crate = 0, Animal = 1, FrozenGoods = 2, SuperHeavyLoad = 3, Liquid = 4 };

} // namespace Kivvy
