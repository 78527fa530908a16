#pragma once

namespace Kivvy {

// A road's incident; saved as numbers and read by the trip engine.
enum class IncidentType : int { None = 0, IcedRoad = 1, TrafficJam = 2, SteepHill = 3, Taxes = 4 };

enum class IncidentSeverity : int { Low = 0, High = 1 };

} // namespace Kivvy
