#pragma once

namespace Kivvy {

// The kind of extra reward waiting on a road; None means none is waiting.
enum class ExtraRewardType : int { None = 0, Zindo = 1, Coins = 2, CityKey = 3, Part = 4, Scrap = 5, PlayerXp = 6 };

} // namespace Kivvy
