#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/CurrencyType.h"
#include "world/CargoData.h"

namespace Engine {
class Random;
}

namespace Kivvy {

class CityData;
class IJobTrucks;

// What a generator reads from the game while it runs.
struct CargoContext {
    Engine::Random& random;
    IJobTrucks* trucks = nullptr; // none: there is no truck to carry anything

    bool NoVehiclesWithCargoType(CargoType type) const;
};

// Takes the next record of a generator and answers whether it wants another. A generator draws nothing for a
// record nobody asked for.
using CargoYield = std::function<bool(CargoData record)>;

enum class CargoInstructionKind : int {
    CargoOrAnimal = 0,
    LiquidGoods = 1,
    FrozenGoodsDefault = 2,
    FrozenGoods = 3,
    SuperHeavyLoad = 4,
};

// A job generator: each city's authored list runs first, then the coded defaults.
class CargoInstruction {
public:
    virtual ~CargoInstruction() = default;

    virtual CargoInstructionKind Kind() const = 0;
    // Hands the records it makes for a job starting in startCity to yield, one at a time, until yield says
    // enough or the generator has no more.
    virtual void Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const = 0;
    // The text sprite tag of the kind it makes, for the authoring tools; empty where none is set.
    virtual std::string GetCargoIcon() const { return ""; }

    // A record from startCity to a reachable city: one of its own region with probability 0.8 when both
    // groups are reachable, always when only its region is, never when none of it is. cargoType stays Crate
    // and no reward is set. None when nothing is reachable over unlocked roads.
    static std::optional<CargoData> RandomCargoDataWithRegionalPreference(CityData& startCity, Engine::Random& random);
};

// Crates and animals to regional destinations for as long as asked, random reward x1.
class CargoOrAnimalInstruction final : public CargoInstruction {
public:
    CargoInstructionKind Kind() const override { return CargoInstructionKind::CargoOrAnimal; }
    void Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const override;
};

// At most one liquid job, random reward x3, when some truck can carry liquids.
class LiquidGoodsInstruction final : public CargoInstruction {
public:
    CargoInstructionKind Kind() const override { return CargoInstructionKind::LiquidGoods; }
    void Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const override;
    std::string GetCargoIcon() const override { return "<sprite=15>"; }
};

// Up to `count` frozen-goods jobs to regional destinations paying Zindo, when some truck can carry them.
class FrozenGoodsDefaultInstruction final : public CargoInstruction {
public:
    explicit FrozenGoodsDefaultInstruction(int count = 3) : count(count) {}
    CargoInstructionKind Kind() const override { return CargoInstructionKind::FrozenGoodsDefault; }
    void Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const override;

    int count = 3;
};

// `count` frozen-goods jobs to one destination, paying Zindo or coins, when some truck can carry them and
// the destination is reachable over unlocked roads.
class FrozenGoodsInstruction final : public CargoInstruction {
public:
    CargoInstructionKind Kind() const override { return CargoInstructionKind::FrozenGoods; }
    void Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const override;
    std::string GetCargoIcon() const override { return "<sprite=16>"; }

    CityData* destination = nullptr;
    int count = 1;
    bool isZindoJob = false;
};

struct WeightedRewardType {
    CurrencyType rewardType = CurrencyType::Coins;
    float weight = 0.0f;
};

// One super-heavy load to one destination, its currency drawn by weight, when the destination is reachable
// over unlocked roads; offered whether or not a truck can carry it.
class SuperHeavyLoadInstruction final : public CargoInstruction {
public:
    CargoInstructionKind Kind() const override { return CargoInstructionKind::SuperHeavyLoad; }
    void Evaluate(CargoContext& context, CityData& startCity, const CargoYield& yield) const override;
    std::string GetCargoIcon() const override { return "<sprite=17>"; }

    // The currency the weights pick for a draw r in [0, sum of weights]: the first entry after whose weight
    // is taken off r is at or below 0; the first entry's when rounding leaves none. Requires an entry.
    CurrencyType PickRewardType(float draw) const;

    CityData* destination = nullptr;
    std::vector<WeightedRewardType> weightedRewards;
};

} // namespace Kivvy
