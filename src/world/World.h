#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/json/OrderedMap.h"
#include "fleet/ITruckOwner.h"
#include "fleet/TruckByCurrentCityNameComparer.h"
#include "fleet/TruckRoster.h"
#include "world/CityGraph.h"
#include "world/CityGraphServices.h"
#include "world/JobServices.h"

namespace Engine {
class Random;
class WallClock;
} // namespace Engine

namespace Kivvy {

class Cargo;
class CargoContent;
class CargoData;
class IDialogPort;
class JobSystem;
class Truck;
class TruckCatalog;
class TruckData;
class VehiclePart;
class WorldContent;

// What the world reports to the game around it.
class IWorldSink {
public:
    virtual ~IWorldSink() = default;
    // A truck reached a city of its route, still standing on the road it leaves.
    virtual void OnTruckCityEnter(Truck& truck, CityData& city) = 0;
};

// The run of the game world, without any scene: the road graph over the authored cities and their run state,
// the jobs, every truck of the catalogue and the ones the player owns, and the world tick. The authored content
// outlives it; the cities' truck lists hold weak handles, so a world that goes leaves nothing dangling in them.
class World final : public ICityTrucks, public IJobTrucks, public ITruckOwner {
public:
    // Borrowed for the world's life; any may be none (a run without a map, jobs or trucks).
    struct Content {
        WorldContent* world = nullptr;
        const CargoContent* cargo = nullptr;
        const TruckCatalog* trucks = nullptr;
    };
    // Where the world pays, asks and reports; the controller gives all of them, a test what it needs.
    struct Services {
        ICityWallet* wallet = nullptr;
        ICityDialogs* dialogs = nullptr;
        IWorldSink* sink = nullptr;
        IDialogPort* port = nullptr; // where the trucks' dialogs open
    };

    // The clock and the generator must outlive the world.
    World(const Engine::WallClock& clock, Engine::Random& random, Content content, Services services);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() override;

    bool HasMap() const { return content.world != nullptr; }
    // The world clock's now, as UTC.
    Engine::DateTime UtcNow() const;
    const Content& Authored() const { return content; }

    // Start-up, in the controller's order.
    // The graph over the map's cities; false without a map.
    bool BuildCities();
    // Every truck owns its parts and reports its arrivals to the sink.
    void PrepareTrucks();
    // Every truck, in order, gets its record (an old uid's record is taken over when no record has the uid yet;
    // a truck without one gets a new record), binds it and the VIP factor, joins the truck list of the city it
    // stands in, which is unlocked, and is added to the owned trucks unless it is locked.
    void LoadTrucks(Engine::Json::OrderedMap<std::string, TruckData>& records, bool isVip);
    // The save's truck step: every truck's part states into its record.
    void WriteTrucksToRecords();
    // The load's job step: a job object for every record, in order. A waiting job joins its current city's
    // list; a carried one goes aboard the truck named by its vehicle id (a truck's former uid names it too, and
    // boarding writes the current one). A job whose truck is unknown, or has no free slot for it, is dropped
    // with a log line.
    void LoadJobs(const std::vector<CargoData>& records);
    // The save's job list: the jobs waiting in every city (map order), then those an open screen holds, then
    // those aboard every truck; a job reached twice is written once.
    std::vector<CargoData> CollectJobRecords(const std::vector<const Cargo*>& heldByScreen) const;
    // After the load: every owned active truck's stats and movement are worked out again from its record.
    void EstimateTrucks();

    // One pass of the world tick: the cities whose jobs are due get new ones, then every owned active truck
    // drives, one after another in ownership order (so a catch-up pays them in that order), unless trips are
    // held.
    void Tick(Engine::DateTime utcNow);
    // While held (the forced tutorial), the tick moves no truck.
    void HoldTrips(bool held) { tripsHeld = held; }

    // Cities.
    const std::vector<CityData*>& Cities() const override { return cityGraph.cities; }
    bool UnlockCity(CityData& city, UnlockCityOptions options) { return cityGraph.UnlockCity(city, options); }
    // The city's job list is refreshed at the given moment.
    void SpawnNewJobs(CityData& city, Engine::DateTime utcNow);
    // The jobs of the world; none without authored job content.
    JobSystem* Jobs() const { return jobSystem.get(); }

    // Trucks.
    Engine::Random& Random() override { return random; }
    void AddTruck(Truck& truck) override;
    // The owned trucks that are not deactivated, in ownership order.
    std::vector<Truck*> OwnedActiveTrucks() const;
    std::vector<VehiclePart*> LockedPartsPool() const;
    std::vector<VehiclePart*> UnlockedPartsPool() const;
    // Every unlocked part holds the most duplicates allowed; true without unlocked parts.
    bool MaxDuplicatesReachedOnAllParts() const;
    // With no truck, the first owned active truck. Otherwise the truck `direction` steps away among the owned
    // active trucks ordered by truckComparer (those on the road first), wrapping around.
    Truck* NextTruck(const Truck* truck, int direction) const;
    Truck* FindTruck(std::string_view uid) const;
    // True when no owned active truck has a slot of the kind, also when there is none.
    bool NoVehiclesWithCargoType(CargoType type) override;
    void CollectCargoAboardTrucksIn(const CityData& city, std::vector<const Cargo*>& jobs) override;
    bool HasActiveTruckIn(const CityData& city) override;
    // Some owned active truck on the road has the city on its route.
    bool ThisCityIsInRoute(const CityData& city) override;
    // Every truck standing in `from` moves to `destination` (a city about to be closed).
    void MoveTrucks(CityData& from, CityData& destination) override;

    // The entry `direction` steps away from `current` in `order`, wrapping around; a current entry that is not in
    // the order counts as standing at -1. None for an empty order.
    template <class T> static T* NextInCycle(std::span<T* const> order, const T* current, int direction);

    CityGraph cityGraph;                    // the cities in map-dot order and their roads
    std::vector<Truck*> allTrucks;          // every truck object of the world, owned or not
    std::vector<Truck*> ownedTrucks;        // the player's trucks, in order of acquisition
    std::vector<VehiclePart*> allPartsPool; // the parts of all owned trucks
    TruckByCurrentCityNameComparer truckComparer;
    Truck* campaign4TruckReward = nullptr; // the campaign's truck rewards, from the catalogue
    Truck* campaign24TruckReward = nullptr;

private:
    void CreateTrucks();

    const Engine::WallClock& clock;
    Engine::Random& random;
    Content content;
    Services services;
    bool tripsHeld = false;
    std::unique_ptr<JobSystem> jobSystem;                 // after the graph, whose city list it walks, so it goes first
    std::vector<Engine::ScopedConnection> cityEnterLinks; // every truck's arrivals
    TruckRoster truckRoster;                              // owns allTrucks' objects; last, so the trucks go first
};

template <class T> T* World::NextInCycle(std::span<T* const> order, const T* current, int direction) {
    const int count = static_cast<int>(order.size());
    if (count == 0) {
        return nullptr;
    }
    if (current == nullptr) {
        return order.front();
    }
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (order[static_cast<std::size_t>(i)] == current) {
            index = i;
            break;
        }
    }
    int next = (index + direction) % count;
    if (next < 0) {
        next += count;
    }
    return order[static_cast<std::size_t>(next)];
}

} // namespace Kivvy
