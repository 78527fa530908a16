/*
 * The truck side of Game: it builds the trucks' display objects and passes the other truck
 * operations on to world, which holds the trucks. Game adds only what world is not given by
 * itself, such as the saved records and the VIP flag for loading.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "fleet/VehiclePart.h"
#include "shell/Game.h"

namespace Kivvy {

// Every truck's display object, before the load binds the records: it paints them and finds their refuel
// vehicles.
void Game::CreateTruckViews() {
    auto& hidden = AddChild<Engine::Node>("TruckViews");
    // The inactive parent keeps unused views out of sight. Fleet cards take views out of this
    // container and give them back to it, so it must outlive their use of it.
    hidden.SetActive(false);
    truckViewContainer = &hidden;
    const Engine::Assets* assets = GetScene() != nullptr ? GetScene()->GetAssets() : nullptr;
    // One view for each truck in the list at this moment, owned or not, so allTrucks has to be
    // filled beforehand.
    for (Truck* truck : world.allTrucks) {
        hidden.AddChild<TruckView>(*truck, assets, Random(), AudioManager::Instance(), truck->uid);
    }
}

void Game::PrepareTrucks() {
    world.PrepareTrucks();
}

void Game::LoadTrucks() {
    world.LoadTrucks(saveData.trucksDict, saveData.isVIP);
}

void Game::WriteTrucksToRecords() {
    world.WriteTrucksToRecords();
}

void Game::AddTruck(Truck& truck) {
    world.AddTruck(truck);
}

// Returned by reference: draws made through it advance the same generator that world hands to its
// other callers.
Engine::Random& Game::Random() {
    return world.Random();
}

// The vector is a copy that callers may sort or filter freely, but its pointers still lead to the
// shared trucks.
std::vector<Truck*> Game::OwnedActiveTrucks() const {
    return world.OwnedActiveTrucks();
}

std::vector<VehiclePart*> Game::LockedPartsPool() const {
    return world.LockedPartsPool();
}

std::vector<VehiclePart*> Game::UnlockedPartsPool() const {
    return world.UnlockedPartsPool();
}

bool Game::MaxDuplicatesReachedOnAllParts() const {
    return world.MaxDuplicatesReachedOnAllParts();
}

Truck* Game::NextTruck(const Truck* truck, int direction) const {
    return world.NextTruck(truck, direction);
}

Truck* Game::FindTruck(std::string_view uid) const {
    return world.FindTruck(uid);
}

bool Game::NoVehiclesWithCargoType(CargoType type) {
    return world.NoVehiclesWithCargoType(type);
}

bool Game::HasActiveTruckIn(const CityData& city) {
    return world.HasActiveTruckIn(city);
}

bool Game::ThisCityIsInRoute(const CityData& city) {
    return world.ThisCityIsInRoute(city);
}

} // namespace Kivvy
