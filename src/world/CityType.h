#pragma once

namespace Kivvy {

// Selects a city's upgrade table. Saved as its number.
enum class CityType : int { Normal = 0, Problematic = 1, Star = 2 };

} // namespace Kivvy
