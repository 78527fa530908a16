#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "fleet/TruckState.h"
#include "fleet/Vehicle.h"
#include "fleet/VehicleEngine.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehicleTank.h"
#include "shell/IRewardable.h"

namespace Engine {
class Node;
class Random;
} // namespace Engine

namespace Kivvy {

class CityData;
class ITruckOwner;
class TruckData;

// Where a truck shows the effect objects of one effect kind of its equipped parts.
struct VehiclePartEffect {
    VehiclePartEffectType vehiclePartEffectType = VehiclePartEffectType::None;
    std::vector<Engine::Weak<Engine::Node>> effectContainers;    // anchors, authored
    std::vector<Engine::Weak<Engine::Node>> instantiatedEffects; // shown now; rebuilt by ModifyStats
};

// A truck: a vehicle with driving stats, engine, tank, parts and trailers. Every truck of the catalogue exists
// from the start, owned or not; what the player has done with it lives in its record, which the truck is bound
// to by Load and from which it derives everything else. The stats are not stored: ModifyStats recomputes them.
class Truck : public Vehicle, public IRewardable {
public:
    static constexpr float DEFAULT_REFUEL_TIME_MODIFIER = 1.0f;
    static constexpr float VIP_REFUEL_TIME_MODIFIER = 0.5f;

    // Raised when a truck becomes owned.
    static inline Engine::Event<> onTruckUnlocked;
    // Raised when a part (not none) is put into a slot.
    static inline Engine::Event<> onPartEquip;

    Truck() = default;
    ~Truck() override;

    // The truck icon of the text sprites and the name.
    std::string ToString() const override;

    // Part slots by rarity: Rare 1, Epic 2, Legendary 3; a Common truck has none.
    static int GetPartSlotsCount(VehicleRarity rarity);
    int PartSlotsCount() const { return GetPartSlotsCount(rarity); }

    // Record binding.
    // Binds the record and derives the truck's state from it: part records and slots, engine and tank levels,
    // trailer, route start and paint. Saved parts are equipped directly, without onPartEquip; slot entries past
    // the truck's slot count are kept in the record but not equipped.
    void Load(TruckData& record);
    // Keeps old records valid after parts got new uids or names: a part without a record takes over the first
    // record (in the map's order) whose key shares the text before the first "-" and belongs to no part of the
    // truck; an equipped name that no part has is replaced by the first part name with the same prefix.
    static void MigrateMovedParts(TruckData& record, std::span<const std::unique_ptr<VehiclePart>> parts);
    // What the save writes for this truck: every part's state under its uid.
    void WritePartsToRecord();
    void SetPartOwnership();

    // Ownership.
    // A purchase, an offer or a pass reward: GrantOwnership with the controller. Source and id are not used here.
    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;
    // Makes the truck owned in its initial city, or in a random unlocked one when that is missing or locked; it
    // comes with its equipped trailer. False, and nothing changed, when it was owned already or is not loaded.
    bool GrantOwnership(ITruckOwner& owner);
    // Moves the truck from its current city's list into a random unlocked city.
    void SetRandomCurrentCity(ITruckOwner& owner);

    // Stats.
    void ModifyStats();
    void SetRefuelTimeModifier(bool isVip);
    // Refused, with a dialog, while the equipped trailer carries a job. None unequips.
    bool EquipTrailer(Vehicle* trailer);
    // Puts the part (or none) into the slot and recomputes the stats.
    void EquipVehiclePart(VehiclePart* part, int slot);
    // Every equipped part, the engine and the tank are at their maximum levels.
    bool IsMaxed() const;
    // Paints one body part and saves the colour as RGBA hex (eight zeros for a colour without alpha).
    void SetBodyPartColor(Engine::Color color, PaintableBodyPart part);

    float Speed() const { return speed; }
    float Weight() const { return weight; }
    float Range() const { return range; }
    float RefillTime() const { return refillTime; }
    float EdgeSpeedModifier() const { return edgeSpeedModifier; }
    float EdgeMaxSpeedModifier() const { return edgeMaxSpeedModifier; }
    float EdgeRangeExhaustionRateModifier() const { return edgeRangeExhaustionRateModifier; }
    float EdgeRewardModifier() const { return edgeRewardModifier; }
    float RefuelTimeModifier() const { return refuelTimeModifier; }

    // State, read from the record.
    TruckState State() const;
    bool Owned() const;
    // route[0] while the truck stands in a city; none otherwise.
    CityData* CurrentCity() const;
    const std::vector<CityData*>& CurrentRoute() const;

    // Authored.
    CityData* initialCity = nullptr; // where a newly owned truck is placed
    bool isPremium = false;
    int unlockLevel = 0; // the player level from which it can be bought
    std::vector<std::unique_ptr<VehiclePart>> allParts;
    std::vector<VehiclePartEffect> partEffects;
    std::vector<std::unique_ptr<Vehicle>> trailers; // the trailers it can tow, its own objects
    VehicleEngine vehicleEngine;
    VehicleTank vehicleTank;
    float baseRefillTime = 0.0f; // seconds to fill an empty tank
    float baseRange = 0.0f;      // range units
    VehicleSoundOnTheRoad vehicleSoundOnTheRoad = VehicleSoundOnTheRoad::Diesel;
    FuelingType fuelingType = FuelingType::Oil;
    std::array<Engine::Color, 3> defaultColors{Engine::Color::White(), Engine::Color::White(), Engine::Color::White()};

    // Run time.
    TruckData* truckData = nullptr;            // the bound record, owned by the save record
    std::vector<VehiclePart*> equippedParts;   // one per slot; nullptr for an empty slot
    Vehicle* equippedTrailer = nullptr;        // one of `trailers`, or none
    std::array<Engine::Color, 3> bodyColors{}; // the paint, set by Load
    Engine::Weak<Engine::Node> refuelVehicleContainer;

protected:
    Vehicle* TowedVehicle() const override { return equippedTrailer; }

private:
    void ApplyPart(VehiclePart& part);
    void PlaceEffects(VehiclePart& part);
    void ClearEffects();
    static CityData* RandomUnlockedCity(ITruckOwner& owner);

    // Results of ModifyStats; caches, never saved.
    float speed = 0.0f;  // mph
    float weight = 0.0f; // tons
    float range = 0.0f;  // range units
    float refillTime = 0.0f;
    float edgeSpeedModifier = 1.0f;
    float edgeMaxSpeedModifier = 1.0f;
    float edgeRangeExhaustionRateModifier = 1.0f;
    float edgeRewardModifier = 1.0f;
    float refuelTimeModifier = DEFAULT_REFUEL_TIME_MODIFIER;
};

} // namespace Kivvy
