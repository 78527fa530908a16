// The instant actions, the display properties of a trip and the quote of a planned route.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/CityEdge.h"

namespace Kivvy {

namespace {

// The tolerance grows with the larger value, so near 1 it is about 1e-6. The tiny floor is there
// for zero: the comparison is strict, so without it 0 would not match 0. Against 0 this is all but
// an exact test.
bool Approximately(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// A started unit costs a whole one: 2.1 becomes 3, while 0 stays 0.
std::int64_t PriceUp(float amount) {
    return static_cast<std::int64_t>(std::ceil(amount));
}

} // namespace

CityData* Truck::FinalCity() const {
    if (truckData == nullptr || truckData->route.empty()) {
        return nullptr;
    }
    return truckData->route.back();
}

// A truck that is not en route, or has fewer than two cities on its route, counts as moving west.
bool Truck::MovingWest() const {
    if (!HasFlag(State(), TruckState::EnRoute) || truckData->route.size() < 2) {
        return true;
    }
    const float d = truckData->route[0]->longitude - truckData->route[1]->longitude;
    const float magnitude = std::fabs(d);
    // The shorter way round the globe decides. From 10 to -20, d is 30, so west. From 170 to -170,
    // d is 340, more than half the circle, so the truck crosses the date line eastward. Equal
    // longitudes give false.
    return (d > 0.0f && magnitude <= 180.0f) || (d < 0.0f && magnitude > 180.0f);
}

float Truck::CurrentSpeed() const {
    const CityEdge* edge = CurrentEdge();
    return edge != nullptr ? speed * edge->SpeedModifier() : 0.0f;
}

// The price is kept in a member, so a reference from an earlier call shows the new price after a
// later one. Part of an increment is charged in proportion and only the final amount is rounded
// up. Without a record the tank counts as empty.
const Currency& Truck::InstantRefillPrice() const {
    const float fuel = truckData != nullptr ? truckData->routeRange : 0.0f;
    const float missing = std::max(0.0f, range - fuel);
    instantRefillPrice =
        Currency(CurrencyType::Zindo, PriceUp(missing / REFILL_MILE_INCREMENT * REFILL_ZINDO_PRICE_INCREMENT));
    return instantRefillPrice;
}

const Currency& Truck::InstantFinishPrice() const {
    instantFinishPrice = Currency(CurrencyType::Zindo, PriceUp(std::max(0.0f, remainingDistance) /
                                                               FINISH_MILE_INCREMENT * FINISH_ZINDO_PRICE_INCREMENT));
    return instantFinishPrice;
}

// True only at the very start of a road whose speed or fuel modifier differs from 1; a changed
// reward alone does not count.
bool Truck::EnteredIncidentRoad(const CityEdge& edge, float routeLegProgress) {
    if (Approximately(edge.SpeedModifier(), 1.0f) && Approximately(edge.RangeExhaustionRateModifier(), 1.0f)) {
        return false;
    }
    return Approximately(routeLegProgress, 0.0f);
}

void Truck::InstantRefill(Engine::DateTime utcNow) {
    if (truckData == nullptr) {
        return;
    }
    // Tick runs on the old fuel first; the full tank and the new time then replace what it left.
    Tick(utcNow);
    truckData->routeRange = range;
    truckData->routeUtcLastUpdate = utcNow;
    onRefuel.Raise();
    SetMovementPropertiesFromRouteParameters();
}

void Truck::InstantFinish(Engine::DateTime utcNow) {
    if (truckData == nullptr) {
        return;
    }
    Tick(utcNow);
    // The state is read after Tick, which may have ended the trip by itself.
    if (!HasFlag(State(), TruckState::EnRoute)) {
        return;
    }
    // Relies on LeaveEdge shortening the route; the one city left is the destination.
    while (truckData->route.size() > 1) {
        LeaveEdge();
    }
    ArriveToDestination(true);
}

// Walks the route road by road without changing the truck. Rewards in other currencies are added
// to what routeRewards already holds.
RouteQuote Truck::SimulateRoute(const std::vector<CityData*>& route,
                                std::map<CurrencyType, std::int64_t>& routeRewards) const {
    RouteQuote quote;
    std::map<const CityData*, std::vector<std::int64_t>> coinsByEndCity;
    const std::vector<Cargo*> jobs = AllCargo();
    for (const Cargo* cargo : jobs) {
        if (cargo->Reward().Type == CurrencyType::Coins) {
            // Amounts stay separate per cargo, because AdjustedReward is applied to each one and
            // not to their sum.
            coinsByEndCity[cargo->EndCity()].push_back(cargo->Reward().Amount);
        }
    }
    float fuelNeed = 0.0f;
    std::int64_t profit = 0;
    std::set<const CityEdge*> seen;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const CityData* reached = route[i + 1];
        const CityEdge* edge = route[i] != nullptr && reached != nullptr ? route[i]->edges.Find(*reached) : nullptr;
        if (edge == nullptr) {
            // No road: the rest of the route cannot be driven, so it is not quoted.
            break;
        }
        RoadInfo road;
        road.incident = edge->incidentType;
        // A road driven twice shows its extra reward only the first time.
        if (seen.insert(edge).second && edge->extraRewardData) {
            road.extraRewardType = edge->extraRewardData->rewardType;
        }
        road.distance = edge->length;
        road.modifier = edge->incidentType == IncidentType::Taxes ? edge->RewardModifier() : edge->SpeedModifier();
        quote.distance += edge->length;
        quote.travelTime += edge->length / GetAdjustedModifiedEdgeSpeed(*edge);
        fuelNeed += edge->length * edge->RangeExhaustionRateModifier() * edgeRangeExhaustionRateModifier;
        // The road's modifier is applied before the delivery below, so cargo for the city just
        // reached is affected too. Cargo bound for the second city passes through two modifiers.
        const float modifier = edge->RewardModifier() * edgeRewardModifier;
        if (modifier != 1.0f) {
            for (auto& [city, amounts] : coinsByEndCity) {
                for (std::int64_t& amount : amounts) {
                    amount = Cargo::AdjustedReward(amount, modifier);
                }
            }
        }
        if (auto found = coinsByEndCity.find(reached); found != coinsByEndCity.end()) {
            for (const std::int64_t amount : found->second) {
                road.profit += amount;
            }
            profit += road.profit;
            // Delivered cargo is removed, so a later visit does not pay again.
            coinsByEndCity.erase(found);
        }
        quote.roadInfo.push_back(road);
    }
    const float fuel = truckData != nullptr ? truckData->routeRange : 0.0f;
    // Each refill is counted as a full tank: a need of 250 with 100 in the tank and a range of 100
    // gives ceil(1.5), so two refills. The range check keeps the division away from zero.
    if (fuelNeed > fuel && range > 0.0f) {
        quote.travelTime += refillTime * std::ceil((fuelNeed - fuel) / range);
    }
    quote.profit = Currency(CurrencyType::Coins, profit);
    // Single precision throughout, like the distance, weight and speed it is made of; in double a 1961-mile road
    // at weight 10 and speed 72 would cost one coin more (191.00002 rounds up to 192).
    const float cost = std::pow(quote.distance, 0.35f) * std::pow(weight, 0.7f) * std::sqrt(speed / 10.0f);
    quote.cost = Currency(CurrencyType::Coins, PriceUp(cost));
    // Rewards that are not coins are taken at their full amount, untouched by the road modifiers.
    for (const Cargo* cargo : jobs) {
        if (cargo->Reward().Type != CurrencyType::Coins &&
            std::find(route.begin(), route.end(), cargo->EndCity()) != route.end()) {
            routeRewards[cargo->Reward().Type] += cargo->Reward().Amount;
        }
    }
    return quote;
}

} // namespace Kivvy
