#pragma once

#include <optional>

#include "economy/CityEdgeExtraRewardData.h"
#include "world/IncidentType.h"

namespace Kivvy {

class CityData;

// One road between two cities, authored on the map line that draws it. Undirected: both cities list the
// same object.
struct CityEdge {
    // Both ends are unlocked.
    bool Unlocked() const;
    bool ContainsExtraReward() const { return containsExtraReward; }

    // Factors of the road's incident, single precision as the trip engine uses them.
    float SpeedModifier() const;
    float MaxSpeedModifier() const; // speed cap in mph; +infinity without a cap
    float RangeExhaustionRateModifier() const;
    float RewardModifier() const;

    CityData* start = nullptr;
    CityData* end = nullptr;
    float length = 0.0f; // miles
    IncidentType incidentType = IncidentType::None;
    IncidentSeverity incidentSeverity = IncidentSeverity::Low;
    bool containsExtraReward = false;                       // the road has an extra-reward slot
    std::optional<CityEdgeExtraRewardData> extraRewardData; // created at start for roads with a slot
};

} // namespace Kivvy
