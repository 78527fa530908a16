#include "shell/Game.h"

namespace Kivvy {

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

Engine::Random& Game::Random() {
    return world.Random();
}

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
