#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/OrderedMap.h"
#include "fleet/ITruckOwner.h"
#include "fleet/TruckByCurrentCityNameComparer.h"
#include "world/CargoType.h"

namespace Kivvy {

class TruckData;
class VehiclePart;

// The game's trucks: every truck object of the scene, owned or not, the owned ones in order of acquisition and
// the parts pool of the owned trucks. The controller keeps one for the life of the scene and forwards its truck
// operations here.
class Fleet final : public ITruckOwner {
public:
    // `cities` is the graph's city list (map order); it and the generator must outlive the fleet.
    Fleet(const std::vector<CityData*>& cities, Engine::Random& random) : cities(cities), random(random) {}
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;
    ~Fleet() override;

    // Takes the scene's truck objects, in catalogue order, and makes each the owner of its parts.
    void AdoptTrucks(std::vector<std::unique_ptr<Truck>> trucks);

    const std::vector<CityData*>& Cities() const override { return cities; }
    Engine::Random& Random() override { return random; }
    void AddTruck(Truck& truck) override;

    // The load's truck step: every truck, in order, gets its record (an old uid's record is taken over when no
    // record has the uid yet; a truck without one gets a new record), binds it and its VIP factor, joins the
    // truck list of the city it stands in, whose unlock runs through `unlockCity`, and is added to the owned
    // trucks unless it is locked.
    void LoadTrucks(Engine::Json::OrderedMap<std::string, TruckData>& records, bool isVip,
                    const std::function<void(CityData&)>& unlockCity);
    // The save's truck step: every truck's part states into its record.
    void WriteTrucksToRecords();

    // The owned trucks that are not deactivated, in ownership order.
    std::vector<Truck*> OwnedActiveTrucks() const;
    std::vector<VehiclePart*> LockedPartsPool() const;
    std::vector<VehiclePart*> UnlockedPartsPool() const;
    // Every unlocked part holds the most duplicates allowed; true without unlocked parts.
    bool MaxDuplicatesReachedOnAllParts() const;
    // With no truck, the first owned active truck. Otherwise the truck `direction` steps away among the owned
    // active trucks ordered by their current cities (those on the road first), wrapping around; a truck not in
    // that list stands at -1.
    Truck* NextTruck(const Truck* truck, int direction) const;
    // True when no owned active truck has a slot of the kind, also when there is no owned active truck.
    bool NoVehiclesWithCargoType(CargoType type) const;
    Truck* FindTruck(std::string_view uid) const;

    std::vector<Truck*> allTrucks;         // every truck of the scene, catalogue order
    std::vector<Truck*> ownedTrucks;       // ownership order
    std::vector<VehiclePart*> allPartsPool; // the parts of the owned trucks
    TruckByCurrentCityNameComparer truckComparer;

private:
    const std::vector<CityData*>& cities;
    Engine::Random& random;
    std::vector<std::unique_ptr<Truck>> trucks; // owned here; allTrucks points into it
};

} // namespace Kivvy
