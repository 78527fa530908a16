/*
 * Makes the job records a city offers, one generator per sort of job. Each Evaluate checks its
 * preconditions, builds a record with a destination, sets kind and reward, and hands it to yield,
 * whose answer decides whether a repeating generator goes on. Destinations come either from a
 * regional draw over unlocked roads or from a fixed city that must be reachable over them. The
 * generators keep no state between calls, and random numbers come from the context.
 */
#include "world/CargoInstruction.h"

#include <cmath>

#include "engine/core/Random.h"
#include "world/CityData.h"
#include "world/JobServices.h"

namespace Kivvy {
namespace {

constexpr float SAME_REGION_SHARE = 0.8f;
constexpr float ANIMAL_SHARE = 0.5f;
constexpr float LIQUID_REWARD_MULTIPLIER = 3.0f;
constexpr float SUPER_HEAVY_REWARD_MULTIPLIER = 3.0f;

// The unlocked-route distance is finite exactly for the cities of the reachable list, and reads in O(1).
bool ReachableOverUnlockedRoads(CityData& from, const CityData* to) {
    // The null test comes first because a destination is null until one is set.
    return to != nullptr && std::isfinite(from.ShortestUnlockedRouteLength(*to));
}

// A new job waits where it starts, so currentCity and startCity are the same city; cargoId -1
// leaves the picture to be chosen later.
CargoData RecordTo(CityData& startCity, CityData& endCity, CargoType type) {
    CargoData record;
    record.currentCity = &startCity;
    record.startCity = &startCity;
    record.endCity = &endCity;
    record.cargoType = type;
    record.cargoId = -1;
    return record;
}

} // namespace

bool CargoContext::NoVehiclesWithCargoType(CargoType type) const {
    // Without a truck list the answer is true, so the liquid and frozen-goods generators make
    // nothing.
    return trucks == nullptr || trucks->NoVehiclesWithCargoType(type);
}

std::optional<CargoData> CargoInstruction::RandomCargoDataWithRegionalPreference(CityData& startCity,
                                                                                 Engine::Random& random) {
    const std::vector<CityData*>& reachable = startCity.UnlockedRouteReachableCities();
    // Leaving here keeps the index draw below from running on an empty group.
    if (reachable.empty()) {
        return std::nullopt;
    }
    const std::vector<CityData*>& sameRegion = startCity.UnlockedRouteReachableSameRegion();
    const std::size_t same = sameRegion.size();
    // The draw is taken only when both groups exist.
    const bool toSameRegion = same > 0 && (same == reachable.size() || random.Value() < SAME_REGION_SHARE);
    // With no city of the own region the other regions are taken, and when all reachable cities
    // are of the own region that list is. With 2 of 5 in the own region, the draw decides.
    const std::vector<CityData*>& group = toSameRegion ? sameRegion : startCity.UnlockedRouteReachableOtherRegions();
    // The index is used without a further check, which relies on Range leaving out its upper
    // bound.
    const int index = random.Range(0, static_cast<int>(group.size()));
    return RecordTo(startCity, *group[static_cast<std::size_t>(index)], CargoType::Crate);
}

void CargoOrAnimalInstruction::Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const {
    // Ends only when yield answers false or nothing is reachable, so the caller's yield must
    // refuse at some point.
    for (;;) {
        std::optional<CargoData> record = RandomCargoDataWithRegionalPreference(startCity, context.random);
        if (!record) {
            return;
        }
        // Replaces the Crate set by the regional draw. The random numbers are used in the order
        // destination, kind, reward; changing that order changes the jobs a given random sequence
        // produces.
        record->cargoType = context.random.Value() <= ANIMAL_SHARE ? CargoType::Animal : CargoType::Crate;
        record->CalculateRandomReward(1.0f, context.random);
        if (!yield(std::move(*record))) {
            return;
        }
    }
}

void LiquidGoodsInstruction::Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const {
    if (context.NoVehiclesWithCargoType(CargoType::Liquid)) {
        return;
    }
    std::optional<CargoData> record = RandomCargoDataWithRegionalPreference(startCity, context.random);
    if (!record) {
        return;
    }
    record->cargoType = CargoType::Liquid;
    record->CalculateRandomReward(LIQUID_REWARD_MULTIPLIER, context.random);
    // The answer of yield is not needed, since there is no second record to offer.
    yield(std::move(*record));
}

void FrozenGoodsDefaultInstruction::Evaluate(CargoContext& context, CityData& startCity,
                                             const CargoYield& yield) const {
    if (context.NoVehiclesWithCargoType(CargoType::FrozenGoods)) {
        return;
    }
    for (int attempt = 0; attempt < count; ++attempt) {
        std::optional<CargoData> record = RandomCargoDataWithRegionalPreference(startCity, context.random);
        if (!record) {
            // A failed attempt counts as well, so the loop ends after count turns even when
            // nothing is reachable.
            continue;
        }
        record->cargoType = CargoType::FrozenGoods;
        record->CalculateZindoReward(1.0f);
        if (!yield(std::move(*record))) {
            return;
        }
    }
}

// Draws no random numbers: the records of one call share their cities, kind and currency.
void FrozenGoodsInstruction::Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const {
    if (context.NoVehiclesWithCargoType(CargoType::FrozenGoods) ||
        !ReachableOverUnlockedRoads(startCity, destination)) {
        return;
    }
    for (int made = 0; made < count; ++made) {
        CargoData record = RecordTo(startCity, *destination, CargoType::FrozenGoods);
        if (isZindoJob) {
            record.CalculateZindoReward(1.0f);
        } else {
            record.CalculateCoinsReward(1.0f);
        }
        if (!yield(std::move(record))) {
            return;
        }
    }
}

// With weights 2, 1 and 1, a draw of 2.5 leaves 0.5 after the first entry and -0.5 after the
// second, so the second is picked; a draw of exactly 2 picks the first.
CurrencyType SuperHeavyLoadInstruction::PickRewardType(float draw) const {
    for (const WeightedRewardType& entry : weightedRewards) {
        draw -= entry.weight;
        if (draw <= 0.0f) {
            return entry.rewardType;
        }
    }
    return weightedRewards.front().rewardType;
}

void SuperHeavyLoadInstruction::Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const {
    // The test for an empty list must stay ahead of PickRewardType, which falls back on the front
    // entry.
    if (weightedRewards.empty() || !ReachableOverUnlockedRoads(startCity, destination)) {
        return;
    }
    // The weights need not add up to 1, because the draw is scaled to their sum.
    float sum = 0.0f;
    for (const WeightedRewardType& entry : weightedRewards) {
        sum += entry.weight;
    }
    const CurrencyType currency = PickRewardType(context.random.Range(0.0f, sum));
    CargoData record = RecordTo(startCity, *destination, CargoType::SuperHeavyLoad);
    switch (currency) {
    case CurrencyType::Coins:
        record.CalculateCoinsReward(SUPER_HEAVY_REWARD_MULTIPLIER);
        break;
    case CurrencyType::Zindo:
        record.CalculateZindoReward(SUPER_HEAVY_REWARD_MULTIPLIER);
        break;
    case CurrencyType::Scrap:
        record.reward = Currency(CurrencyType::Scrap, CargoData::SUPER_HEAVY_SCRAP_REWARD);
        break;
    default:
        // A currency without a rule of its own still gives a job, paying an amount of 0.
        record.reward = Currency(currency, 0);
        break;
    }
    yield(std::move(record));
}

} // namespace Kivvy
