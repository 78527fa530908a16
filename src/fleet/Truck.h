#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "fleet/ScrapMechanic.h"
#include "fleet/TruckState.h"
#include "fleet/Vehicle.h"
#include "fleet/VehicleEngine.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehicleTank.h"
#include "shell/Currency.h"
#include "shell/IRewardable.h"
#include "world/ExtraRewardType.h"
#include "world/IncidentType.h"

namespace Engine {
class Node;
class Random;
class Texture;
} // namespace Engine

namespace Kivvy {

class CityData;
class Dotling;
struct CityEdge;
class IDialogPort;
class ITruckOwner;
class TruckData;
class TruckView;

// Where a truck shows the effect objects of one effect kind of its equipped parts.
struct VehiclePartEffect {
    VehiclePartEffectType vehiclePartEffectType = VehiclePartEffectType::None;
    std::vector<Engine::Weak<Engine::Node>> effectContainers;    // anchors, authored
    std::vector<Engine::Weak<Engine::Node>> instantiatedEffects; // shown now; rebuilt by ModifyStats
};

// One road of a quoted route, in route order.
struct RoadInfo {
    IncidentType incident = IncidentType::None;
    ExtraRewardType extraRewardType = ExtraRewardType::None; // none when the road was listed earlier in the route
    std::int64_t profit = 0;                                 // coins paid in the city it reaches
    float distance = 0.0f;                                   // miles
    float modifier = 1.0f;                                   // the toll factor of a toll road, else the speed factor
};

// What a planned route means for the truck, computed without touching it or its jobs.
struct RouteQuote {
    float distance = 0.0f;   // miles
    float travelTime = 0.0f; // real seconds, refuel stops included
    Currency cost{CurrencyType::Coins, 0};
    Currency profit{CurrencyType::Coins, 0};
    std::vector<RoadInfo> roadInfo;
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

    // Trip events, counted by the task systems.
    static inline Engine::Event<> onRouteStart;
    static inline Engine::Event<> onStarCityCargoDeparture;
    static inline Engine::Event<> onRefuel;
    static inline Engine::Event<> onIncidentRoadEnter;
    static inline Engine::Event<> onIcedRoadEnter;
    static inline Engine::Event<> onTrafficJamRoadEnter;
    static inline Engine::Event<> onSteepHillRoadEnter;
    static inline Engine::Event<> onTollRoadEnter;
    static inline Engine::Event<> onIncidentRoadExit;
    static inline Engine::Event<> onIcedRoadExit;
    static inline Engine::Event<> onTrafficJamRoadExit;
    static inline Engine::Event<> onSteepHillRoadExit;
    static inline Engine::Event<> onTollRoadExit;
    static inline Engine::Event<> onDifferentRegionEnterWithCargo;
    static inline Engine::Event<int> onRouteEnd; // whole seconds of the trip

    // Raised at every city of the route the truck reaches; route[0] is still the city left.
    Engine::Event<Truck&, CityData&> onCityEnter;
    Engine::Event<Truck&> onEdgeEnter;

    // A truck covers its speed x TIME_SPEEDUP miles per real hour.
    static constexpr float TIME_SPEEDUP = 200.0f;
    static constexpr float REFILL_MILE_INCREMENT = 10.0f;
    static constexpr float REFILL_ZINDO_PRICE_INCREMENT = 0.1f;
    static constexpr float FINISH_MILE_INCREMENT = 10.0f;
    static constexpr float FINISH_ZINDO_PRICE_INCREMENT = 0.2f;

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
    // Where the truck's dialogs (and its engine's and tank's) open; it must outlive the truck. None: warnings.
    void SetDialogs(IDialogPort* port);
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
    // Stands the truck in the city instead of the one it stands in.
    void MoveToCity(CityData& city);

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
    // Lays the texture (none: no overlay) over the painted body and saves its id.
    void SetOverlayTexture(const Engine::Texture* texture, std::string uid);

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
    // The road from route[0] to route[1] while on the road; none otherwise.
    CityEdge* CurrentEdge() const;
    float CurrentEdgeRatio() const;
    float RemainingTime() const { return remainingTime - refuelingTime; }
    float RemainingDistance() const { return remainingDistance; }
    float RefuelingTime() const { return refuelingTime; }
    // Less than 1 in a city with a refill boost: refuelling there is faster.
    float CurrentCityRefillBoostMultiplier() const;
    float RefillTimeWithCityBonus() const { return refillTime * CurrentCityRefillBoostMultiplier(); }
    float RemainingRefuelTime() const { return RefillTimeWithCityBonus() - refuelingTime; }
    float RangeRatio() const;
    CityData* FinalCity() const;
    // Heading shown on the road; the short way round may cross the 180 degree meridian.
    bool MovingWest() const;
    float CurrentSpeed() const;
    // Zindo to fill the tank at once: 0.1 per 10 range units missing, rounded up.
    const Currency& InstantRefillPrice() const;
    // Zindo to finish the trip at once: 0.2 per 10 miles left, rounded up.
    const Currency& InstantFinishPrice() const;
    // The road has a speed or fuel effect and the truck is at its very start.
    static bool EnteredIncidentRoad(const CityEdge& edge, float routeLegProgress);

    // Road factors combined with the truck's own.
    // Miles per real second.
    float GetAdjustedModifiedEdgeSpeed(const CityEdge& edge) const;
    float GetModifiedEdgeRangeExhaustionRateModifier(const CityEdge& edge) const;
    float GetModifiedEdgeRewardModifier(const CityEdge& edge) const;

    // Presentation, on the truck's display object (nothing happens while it has none).
    // The loop its road sound plays: "OnTheRoadDiesel", "OnTheRoadElectric", "OnTheRoadTractor" or
    // "OnTheRoadHorse"; empty for none.
    std::string_view EngineSoundName() const;
    // Wheels turning, bumps and the horn now and then, the engine loop; the refuel vehicle goes.
    void StartDrivingAnimation();
    // The truck stops looking driven: the refuel vehicle shows while it refuels and is hidden otherwise.
    void StopDrivingAnimation();
    void StopEngineSound();
    // Shown exactly while the truck refuels.
    void ShowRefuelVehicle();
    void HideRefuelVehicle();
    // Standing trucks face left; the road screen turns them by the direction of travel.
    void SetTruckOrientation(bool lookToLeft);
    // The driver figure goes back into the truck from wherever a screen put it.
    void ReturnDriver();
    TruckView* View() const;
    // The driver figure of the truck's view; none without one.
    Dotling* Driver() const;

    // Scrap.
    void ScrapParts(VehiclePart& part, int amount) { scrapMechanic.ScrapParts(part, amount); }

    // Trip.
    // Advances the crusher, then the trip, or the refuelling in a city, from the stored clock to utcNow.
    void Tick(Engine::DateTime utcNow);
    // The first city must be the one the truck stands in; false leaves it standing there.
    bool StartRoute(const std::vector<CityData*>& newRoute, Engine::DateTime utcNow);
    // The trip estimate: distance and time left, refuel stops included.
    void SetMovementPropertiesFromRouteParameters();
    // The toll of the current road on every coin job on board.
    void ApplyCurrentEdgeCargoRewardModifier();
    // The caller has charged the price first.
    void InstantRefill(Engine::DateTime utcNow);
    // Every road left is passed at once, with its events, deliveries and tolls; the caller has charged the price.
    void InstantFinish(Engine::DateTime utcNow);
    // Length, time, cost and coin profit of the route, and one row per road; the non-coin rewards of the jobs
    // ending on the route are added to routeRewards. Replays the toll rule of the drive exactly.
    RouteQuote SimulateRoute(const std::vector<CityData*>& route,
                             std::map<CurrencyType, std::int64_t>& routeRewards) const;

    // Authored.
    CityData* initialCity = nullptr; // where a newly owned truck is placed
    bool isPremium = false;
    int unlockLevel = 0; // the player level from which it can be bought
    std::vector<std::unique_ptr<VehiclePart>> allParts;
    std::vector<VehiclePartEffect> partEffects;
    std::vector<std::unique_ptr<Vehicle>> trailers; // the trailers it can tow, its own objects
    VehicleEngine vehicleEngine;
    VehicleTank vehicleTank;
    ScrapMechanic scrapMechanic;
    float baseRefillTime = 0.0f; // seconds to fill an empty tank
    float baseRange = 0.0f;      // range units
    VehicleSoundOnTheRoad vehicleSoundOnTheRoad = VehicleSoundOnTheRoad::Diesel;
    VehicleStartSound vehicleStartSound = VehicleStartSound::Truck;
    FuelingType fuelingType = FuelingType::Oil;
    // The cab window the driver shows through and where the figure's top-left pixel sits, in the body picture's
    // pixels from its top-left; an empty window: the driver is drawn whole at the seat.
    Engine::IntRect driverWindow;
    Engine::Vector2Int driverSeat;
    std::array<Engine::Color, 3> defaultColors{Engine::Color::White(), Engine::Color::White(), Engine::Color::White()};

    // Run time.
    TruckData* truckData = nullptr;            // the bound record, owned by the save record
    std::vector<VehiclePart*> equippedParts;   // one per slot; nullptr for an empty slot
    Vehicle* equippedTrailer = nullptr;        // one of `trailers`, or none
    std::array<Engine::Color, 3> bodyColors{}; // the paint, set by Load
    Engine::Weak<Engine::Node> refuelVehicleContainer;
    IDialogPort* dialogs = nullptr;

protected:
    Vehicle* TowedVehicle() const override { return equippedTrailer; }

private:
    void ApplyPart(VehiclePart& part);
    void PlaceEffects(VehiclePart& part);
    void ClearEffects();
    // Colours the body without saving the colour.
    void PaintBody(int index, Engine::Color color);
    static CityData* RandomUnlockedCity(ITruckOwner& owner);

    bool UpdateEnRoute(Engine::DateTime utcNow);
    void UpdateInCity(Engine::DateTime utcNow);
    void EnterEdge();
    void LeaveEdge();
    void ArriveToDestination(bool fromInstantFinish);
    // A saved route that can no longer be driven: the truck stands in its first city again.
    void ResetToFirstCity();
    bool RouteIsDrivable() const;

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

    // The trip estimate; caches, never saved.
    float remainingTime = 0.0f;     // seconds to the destination, refuel stops included
    float refuelingTime = 0.0f;     // on the road: seconds waited toward a pending refuel; in a city: the fuel as time
    float remainingDistance = 0.0f; // miles
    mutable Currency instantRefillPrice{CurrencyType::Zindo, 0};
    mutable Currency instantFinishPrice{CurrencyType::Zindo, 0};
};

} // namespace Kivvy
