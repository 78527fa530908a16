#pragma once

namespace Kivvy {

enum class CurrencyType : int { Coins = 0, Zindo = 1, Scrap = 2, CityKeys = 3 };

} // namespace Kivvy
