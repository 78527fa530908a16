/*
 * Turns a road's incident and severity into trip factors for speed, range use and reward, plus a
 * speed cap. An incident that a method does not test leaves the result neutral, 1.0 or no cap.
 */
#include "world/CityEdge.h"

#include <limits>

#include "world/CityData.h"

namespace Kivvy {
namespace {

bool IsHigh(IncidentSeverity severity) {
    return severity == IncidentSeverity::High;
}

} // namespace

bool CityEdge::Unlocked() const {
    return start != nullptr && end != nullptr && start->unlocked && end->unlocked;
}

float CityEdge::SpeedModifier() const {
    if (incidentType == IncidentType::SteepHill) {
        return IsHigh(incidentSeverity) ? 0.2f : 0.6f;
    }
    return 1.0f;
}

float CityEdge::MaxSpeedModifier() const {
    if (incidentType == IncidentType::TrafficJam) {
        return IsHigh(incidentSeverity) ? 10.0f : 30.0f;
    }
    return std::numeric_limits<float>::infinity();
}

// A steep hill acts twice: at high severity it gives 5.0 here and 0.2 in SpeedModifier.
float CityEdge::RangeExhaustionRateModifier() const {
    switch (incidentType) {
    case IncidentType::IcedRoad:
        return IsHigh(incidentSeverity) ? 5.0f : 2.0f;
    case IncidentType::SteepHill:
        return IsHigh(incidentSeverity) ? 5.0f : 1.6666667f;
    default:
        return 1.0f;
    }
}

float CityEdge::RewardModifier() const {
    if (incidentType == IncidentType::Taxes) {
        return IsHigh(incidentSeverity) ? 0.6f : 0.8f;
    }
    return 1.0f;
}

} // namespace Kivvy
