#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/scene/Weak.h"
#include "world/CargoData.h"
#include "world/CargoState.h"
#include "world/NamedData.h"

namespace Engine {
class Node;
}

namespace Kivvy {

class CargoView;
class CityData;
class JobSystem;

// One job on the map: its record, the catalogue entry that pictures it and the state of its card. Created
// by the job system, which owns it; everything else holds it through a CargoHandle, which reads as empty
// once the job is destroyed.
class Cargo final : public Engine::Weakable {
public:
    // The entry belongs to an authored catalogue, which outlives every job; nullptr when the catalogue had none.
    Cargo(CargoData record, const NamedSprite* entry) : cargoData(std::move(record)), cargoSpriteData(entry) {}
    Cargo(const Cargo&) = delete;
    Cargo& operator=(const Cargo&) = delete;
    // The job's view goes with it.
    ~Cargo();

    // The record's fields.
    CityData* StartCity() const { return cargoData.startCity; }
    CityData* EndCity() const { return cargoData.endCity; }
    Kivvy::CargoType CargoType() const { return cargoData.cargoType; }
    const Currency& Reward() const { return cargoData.reward; }

    // Left in inCity on the way: inCity is not where the job was created.
    bool IsLayover(const CityData& inCity) const { return &inCity != cargoData.startCity; }

    // A road's toll: a coins reward becomes AdjustedReward(amount, rewardModifier); other currencies stay.
    // The trip engine calls it on every road a truck enters.
    void AdjustCoinsReward(float rewardModifier);
    // ceil(reward x rewardModifier) in single precision, held in the 32-bit range.
    static int AdjustedReward(std::int64_t reward, float rewardModifier);
    // Experience paid on delivery: min(ceil(d x 0.005), 50) in single precision, d the all-roads miles.
    std::int64_t CalculateXpReward() const;

    // The picture names of the catalogue entry; empty without an entry.
    const std::string& SpriteName() const;
    const std::string& CardSpriteName() const;

    // The view goes back under the hidden container (none: it stays where it is).
    void ReturnView(Engine::Node* hidden);

    Kivvy::CargoState State() const { return state; }
    void SetState(Kivvy::CargoState newState) { state = newState; }

    CargoData cargoData;                          // owned
    const NamedSprite* cargoSpriteData = nullptr; // from the kind's catalogue
    Engine::Weak<CargoView> view;                 // its scene object, made when something first shows it

private:
    friend class JobSystem;

    Kivvy::CargoState state = Kivvy::CargoState::Unselected;
    std::size_t ownerSlot = 0; // where the job system keeps it
};

} // namespace Kivvy
