// The trip engine: driving, refuelling and the road effects, from the stored clock to now.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "fleet/CrookedFunctionSolver.h"
#include "shell/IDialogPort.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "services/Analytics.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/CityEdge.h"

namespace Kivvy {

namespace {

// Searches the edges of from. Null for a missing city as well as for a missing edge, which is how
// callers notice a route that cannot be driven.
CityEdge* EdgeBetween(const CityData* from, const CityData* to) {
    if (from == nullptr || to == nullptr) {
        return nullptr;
    }
    return from->edges.Find(*to);
}

// Raises the general event first, then the one for the kind. A new kind needs a case here and in
// RaiseIncidentExit, or listeners hear only the general event.
void RaiseIncidentEnter(IncidentType incident) {
    if (incident == IncidentType::None) {
        return;
    }
    Truck::onIncidentRoadEnter.Raise();
    switch (incident) {
    case IncidentType::IcedRoad:
        Truck::onIcedRoadEnter.Raise();
        break;
    case IncidentType::TrafficJam:
        Truck::onTrafficJamRoadEnter.Raise();
        break;
    case IncidentType::SteepHill:
        Truck::onSteepHillRoadEnter.Raise();
        break;
    case IncidentType::Taxes:
        Truck::onTollRoadEnter.Raise();
        break;
    case IncidentType::None:
        break;
    }
}

void RaiseIncidentExit(IncidentType incident) {
    if (incident == IncidentType::None) {
        return;
    }
    Truck::onIncidentRoadExit.Raise();
    switch (incident) {
    case IncidentType::IcedRoad:
        Truck::onIcedRoadExit.Raise();
        break;
    case IncidentType::TrafficJam:
        Truck::onTrafficJamRoadExit.Raise();
        break;
    case IncidentType::SteepHill:
        Truck::onSteepHillRoadExit.Raise();
        break;
    case IncidentType::Taxes:
        Truck::onTollRoadExit.Raise();
        break;
    case IncidentType::None:
        break;
    }
}

} // namespace

CityEdge* Truck::CurrentEdge() const {
    if (!HasFlag(State(), TruckState::EnRoute) || truckData->route.size() < 2) {
        return nullptr;
    }
    return EdgeBetween(truckData->route[0], truckData->route[1]);
}

// NaN without data and also while parked, since LeaveEdge and ResetToFirstCity store NaN in the
// progress; test for it with isnan, not with ==.
float Truck::CurrentEdgeRatio() const {
    return truckData != nullptr ? truckData->routeLegProgress : std::nanf("");
}

// A factor on refill time: a boost of 0.25 gives 0.75, so a refill of 100 seconds takes 75.
float Truck::CurrentCityRefillBoostMultiplier() const {
    const CityData* city = CurrentCity();
    return city != nullptr ? 1.0f - city->CurrentCityRefillBoost() : 1.0f;
}

float Truck::RangeRatio() const {
    if (truckData == nullptr) {
        return 0.0f;
    }
    // With no refill time recorded the tank level is the ratio; otherwise it is the share of the
    // refill done, so 30 of 120 seconds give 0.25.
    if (refuelingTime == 0.0f) {
        return range > 0.0f ? truckData->routeRange / range : 0.0f;
    }
    const float full = RefillTimeWithCityBonus();
    return full > 0.0f ? refuelingTime / full : 1.0f;
}

// The lower of the truck's modified speed and the edge's modified limit wins, then miles per hour
// become miles per real second: 60 against a limit of 50 gives 50 * TIME_SPEEDUP / 3600.
float Truck::GetAdjustedModifiedEdgeSpeed(const CityEdge& edge) const {
    const float mph =
        std::min(speed * edge.SpeedModifier() * edgeSpeedModifier, edge.MaxSpeedModifier() * edgeMaxSpeedModifier);
    return mph * TIME_SPEEDUP / 3600.0f;
}

float Truck::GetModifiedEdgeRangeExhaustionRateModifier(const CityEdge& edge) const {
    return edge.RangeExhaustionRateModifier() * edgeRangeExhaustionRateModifier;
}

float Truck::GetModifiedEdgeRewardModifier(const CityEdge& edge) const {
    return edge.RewardModifier() * edgeRewardModifier;
}

void Truck::Tick(Engine::DateTime utcNow) {
    if (truckData == nullptr) {
        return;
    }
    scrapMechanic.Tick(utcNow);
    // On arrival UpdateEnRoute has moved the stored clock forward by the driving time alone. If
    // 100 seconds passed and the trip needed 60, UpdateInCity refuels with the other 40 in the
    // same tick.
    if (HasFlag(State(), TruckState::EnRoute) && !UpdateEnRoute(utcNow)) {
        return;
    }
    UpdateInCity(utcNow);
}

void Truck::UpdateInCity(Engine::DateTime utcNow) {
    TruckData& data = *truckData;
    if (data.routeRange >= range) {
        return;
    }
    const float multiplier = CurrentCityRefillBoostMultiplier();
    const float fullTime = refillTime * multiplier;
    if (refillTime == 0.0f || fullTime <= 0.0f) {
        // A boost that leaves no refill time fills at once, as a truck without refill time does.
        data.routeRange = range;
    } else {
        // A clock set back counts as no time. With range 200 and a full refill of 50 seconds, 10
        // seconds add 40. The refuelingTime set below is the same level in seconds: 40 / 200 * 50
        // = 10.
        const float dt = std::max(0.0f, static_cast<float>((utcNow - data.routeUtcLastUpdate).TotalSeconds()));
        data.routeRange += range * dt / fullTime;
        if (data.routeRange > range) {
            data.routeRange = range;
            onRefuel.Raise();
        }
    }
    data.routeUtcLastUpdate = utcNow;
    // Left to right in single precision: grouping the refill time with the boost first changes the last bit.
    refuelingTime = range > 0.0f ? data.routeRange / range * refillTime * multiplier : 0.0f;
}

// Spends the seconds since the stored clock edge by edge, so one call after a long pause can pass
// several cities. False means the truck is still on the road, the clock ran backwards or the route
// was reset.
bool Truck::UpdateEnRoute(Engine::DateTime utcNow) {
    TruckData& data = *truckData;
    float t = static_cast<float>((utcNow - data.routeUtcLastUpdate).TotalSeconds());
    if (t < 0.0f) {
        data.routeUtcLastUpdate = utcNow;
        return false;
    }
    if (data.route.size() < 2) {
        ResetToFirstCity();
        return false;
    }
    while (data.route.size() > 1) {
        CityEdge* edge = EdgeBetween(data.route[0], data.route[1]);
        if (edge == nullptr) {
            ResetToFirstCity();
            return false;
        }
        const float v = GetAdjustedModifiedEdgeSpeed(*edge);
        const float r = GetModifiedEdgeRangeExhaustionRateModifier(*edge);
        // The solver works in miles on this edge while the tank is kept in range units, so a range
        // of 100 at exhaustion rate 2 becomes 50 miles. It changes t and fuel in place and leaves
        // the unused time in t.
        float fuel = data.routeRange / r;
        const float sMax = range / r;
        const float sFinal = edge->length * (1.0f - data.routeLegProgress);
        const float before = t;
        const CrookedFunctionResult result = CrookedFunctionSolver(t, fuel, v, sMax, sFinal, refillTime);
        for (int i = 0; i < result.refuels; ++i) {
            onRefuel.Raise();
        }
        const float used = before - t;
        remainingDistance -= result.driven;
        remainingTime -= used;
        data.totalSecondsTraveling += used;
        data.totalDistanceTraveling += result.driven;
        if (result.finished) {
            LeaveEdge();
        } else {
            const float step = edge->length > 0.0f ? result.driven / edge->length : 0.0f;
            data.routeLegProgress = std::min(1.0f, data.routeLegProgress + step);
        }
        // Only the used seconds move the clock, so time left in t is counted again at the next
        // tick. That is how an unfinished refill carries over: its progress is refuelingTime,
        // while the stored tank stays empty.
        data.routeUtcLastUpdate = data.routeUtcLastUpdate.AddSeconds(used);
        refuelingTime = t;
        data.routeRange = std::max(0.0f, fuel * r);
        if (data.route.size() < 2) {
            break;
        }
        if (t == 0.0f || data.routeRange == 0.0f) {
            return false;
        }
    }
    ArriveToDestination(false);
    return true;
}

void Truck::EnterEdge() {
    TruckData& data = *truckData;
    data.routeLegProgress = 0.0f;
    const CityEdge* edge = data.route.size() >= 2 ? EdgeBetween(data.route[0], data.route[1]) : nullptr;
    if (edge == nullptr) {
        return;
    }
    ApplyCurrentEdgeCargoRewardModifier();
    RaiseIncidentEnter(edge->incidentType);
    onEdgeEnter.Raise(*this);
}

// Must run once per edge entered, because each call adjusts the reward of the cargo again. A
// modifier of exactly 1 is skipped.
void Truck::ApplyCurrentEdgeCargoRewardModifier() {
    const TruckData& data = *truckData;
    const CityEdge* edge = data.route.size() >= 2 ? EdgeBetween(data.route[0], data.route[1]) : nullptr;
    if (edge == nullptr) {
        return;
    }
    const float modifier = GetModifiedEdgeRewardModifier(*edge);
    if (modifier == 1.0f) {
        return;
    }
    for (Cargo* cargo : AllCargo()) {
        cargo->AdjustCoinsReward(modifier);
    }
}

// Needs at least two cities in the route. For A, B, C it drops A and enters the edge from B to C;
// when that one ends only C is left, the progress becomes NaN and UpdateEnRoute makes the arrival.
void Truck::LeaveEdge() {
    TruckData& data = *truckData;
    CityData* reached = data.route[1];
    const CityEdge* edge = EdgeBetween(data.route[0], reached);
    // Counted before onCityEnter, whose listeners may change the cargo. During these events the
    // route still begins with the city left behind.
    const std::size_t carried = AllCargo().size();
    onCityEnter.Raise(*this, *reached);
    Engine::Log::Info("[Truck] " + vehicleName + " just passed " + reached->name);
    if (!data.differentRegionEntered && carried > 0 && reached->region != data.departureRegion.value_or("")) {
        onDifferentRegionEnterWithCargo.Raise();
        data.differentRegionEntered = true;
    }
    if (edge != nullptr) {
        RaiseIncidentExit(edge->incidentType);
    }
    if (!data.route.empty()) {
        data.route.erase(data.route.begin());
    }
    if (data.route.size() > 1) {
        EnterEdge();
    } else {
        data.routeLegProgress = std::nanf("");
    }
}

void Truck::ArriveToDestination(bool fromInstantFinish) {
    TruckData& data = *truckData;
    if (data.route.empty()) {
        return;
    }
    CityData* city = data.route.front();
    // A city that lists the truck has already received it, so a second call does nothing.
    // StartRoute takes the truck off its city's list, which lets the next arrival through.
    if (std::find(city->trucks.begin(), city->trucks.end(), this) != city->trucks.end()) {
        return;
    }
    Engine::Log::Info("[Truck] " + vehicleName + " arrived in " + city->name);
    // The totals are read here and by onRouteEnd, so they may be cleared only afterwards. The
    // event gets whole seconds: 61.9 becomes 61.
    Analytics::LogJobFinished(*this, *city, data.totalDistanceTraveling, data.totalSecondsTraveling,
                              fromInstantFinish ? Analytics::JobEnd::Rushed : Analytics::JobEnd::Finished);
    city->trucks.push_back(this);
    remainingTime = 0.0f;
    remainingDistance = 0.0f;
    onRouteEnd.Raise(static_cast<int>(data.totalSecondsTraveling));
    data.departureRegion = "";
    data.totalSecondsTraveling = 0.0f;
    data.totalDistanceTraveling = 0.0f;
    data.differentRegionEntered = false;
}

// Parks the truck in route[0] and clears the trip totals and estimates, without an arrival event
// or a finished job in the analytics. An empty route stays empty, with no city to park in.
void Truck::ResetToFirstCity() {
    TruckData& data = *truckData;
    Engine::Log::Warning("[Truck] " + vehicleName + " has a route that cannot be driven; it stays in its first city");
    if (data.route.size() > 1) {
        data.route.erase(data.route.begin() + 1, data.route.end());
    }
    data.routeLegProgress = std::nanf("");
    data.totalSecondsTraveling = 0.0f;
    data.totalDistanceTraveling = 0.0f;
    data.departureRegion = "";
    data.differentRegionEntered = false;
    remainingTime = 0.0f;
    remainingDistance = 0.0f;
    refuelingTime = 0.0f;
    if (!data.route.empty()) {
        CityData* city = data.route.front();
        if (std::find(city->trucks.begin(), city->trucks.end(), this) == city->trucks.end()) {
            city->trucks.push_back(this);
        }
    }
}

bool Truck::RouteIsDrivable() const {
    const std::vector<CityData*>& route = truckData->route;
    if (route.size() < 2) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        if (EdgeBetween(route[i], route[i + 1]) == nullptr) {
            return false;
        }
    }
    return true;
}

bool Truck::StartRoute(const std::vector<CityData*>& newRoute, Engine::DateTime utcNow) {
    if (HasFlag(State(), TruckState::Locked)) {
        IDialogPort::TextDialogOn(dialogs, "Truck", "Locked truck",
                                  "Sorry you can't use this truck because it is locked.");
        return false;
    }
    CityData* city = CurrentCity();
    if (city == nullptr) {
        return false;
    }
    TruckData& data = *truckData;
    data.departureRegion = city->region;
    onRouteStart.Raise();
    if (city->cityType == CityType::Star) {
        for (const Cargo* cargo : AllCargo()) {
            if (cargo->StartCity() == city) {
                onStarCityCargoDeparture.Raise();
            }
        }
    }
    // Credits the refill up to now while the truck is still in the city with its boost; the clock
    // is overwritten below, and the waiting time would be lost.
    UpdateInCity(utcNow);
    data.route = newRoute;
    if (data.route.size() >= 2 && data.route[0] == city && RouteIsDrivable()) {
        data.routeUtcLastUpdate = utcNow;
        data.totalSecondsTraveling = 0.0f;
        data.totalDistanceTraveling = 0.0f;
        std::erase(city->trucks, this);
        // EnterEdge sets the leg progress to 0 before the estimate multiplies by it; with the NaN
        // of a parked truck, distance and time would be NaN too.
        EnterEdge();
        SetMovementPropertiesFromRouteParameters();
        return true;
    }
    data.route = {city};
    return false;
}

// Estimates the distance and time left, which UpdateEnRoute then counts down. The first edge
// counts by the part not yet driven, later ones in full, and the sum stops at a missing edge.
void Truck::SetMovementPropertiesFromRouteParameters() {
    remainingTime = 0.0f;
    refuelingTime = 0.0f;
    const TruckState state = State();
    if (!HasFlag(state, TruckState::EnRoute)) {
        remainingDistance = 0.0f;
        return;
    }
    const TruckData& data = *truckData;
    const CityEdge* first = EdgeBetween(data.route[0], data.route.size() > 1 ? data.route[1] : nullptr);
    if (first == nullptr) {
        remainingDistance = 0.0f;
        return;
    }
    const float miles = first->length * (1.0f - data.routeLegProgress);
    remainingDistance = miles;
    remainingTime += miles / GetAdjustedModifiedEdgeSpeed(*first);
    float need = miles * GetModifiedEdgeRangeExhaustionRateModifier(*first);
    for (std::size_t i = 1; i + 1 < data.route.size(); ++i) {
        const CityEdge* edge = EdgeBetween(data.route[i], data.route[i + 1]);
        if (edge == nullptr) {
            break;
        }
        remainingDistance += edge->length;
        remainingTime += edge->length / GetAdjustedModifiedEdgeSpeed(*edge);
        need += edge->length * GetModifiedEdgeRangeExhaustionRateModifier(*edge);
    }
    float fuel = data.routeRange;
    if (HasFlag(state, TruckState::Refueling) && range > 0.0f) {
        // A refill under way costs the empty share of the tank, after which the truck goes on
        // full: at 50 of 200 that is 0.75 of refillTime.
        remainingTime += refillTime * (1.0f - data.routeRange / range);
        fuel = range;
    }
    // Each further stop adds a whole refillTime: needing 450 with 100 in the tank and a range of
    // 200 leaves 350, or 1.75 tanks, so 2 stops.
    if (need - fuel > 0.0f && range > 0.0f) {
        remainingTime += refillTime * std::ceil((need - fuel) / range);
    }
}

} // namespace Kivvy
