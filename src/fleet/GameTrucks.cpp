#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePart.h"
#include "shell/Game.h"
#include "world/CityData.h"

namespace Kivvy {

void Game::CreateTrucks() {
    const TruckCatalog* catalog = context.trucks;
    if (catalog == nullptr) {
        return;
    }
    std::vector<std::unique_ptr<Truck>> created = catalog->CreateTrucks();
    for (const auto& truck : created) {
        allTrucks.push_back(truck.get());
    }
    truckRoster.Adopt(std::move(created), cityGraph.cities);
    campaign4TruckReward = FindTruck(catalog->campaign4TruckReward);
    campaign24TruckReward = FindTruck(catalog->campaign24TruckReward);
}

void Game::PrepareTrucks() {
    cityEnterLinks.clear();
    for (Truck* truck : allTrucks) {
        truck->SetPartOwnership();
        cityEnterLinks.emplace_back(
            truck->onCityEnter.Add([this](Truck& arrived, CityData& city) { OnTruckCityEnter(arrived, city); }));
    }
}

void Game::LoadTrucks() {
    auto& records = saveData.trucksDict;
    for (Truck* truck : allTrucks) {
        if (!truck->oldUid.empty() && truck->oldUid != truck->uid && !records.Contains(truck->uid)) {
            if (const TruckData* old = records.Find(truck->oldUid)) {
                const TruckData moved = *old;
                // Erased first, so the record keeps its place in the saved order.
                records.Erase(truck->oldUid);
                records.Set(truck->uid, moved);
            }
        }
        truck->Load(records[truck->uid]);
        truck->SetRefuelTimeModifier(saveData.isVIP);
        if (CityData* city = truck->CurrentCity()) {
            if (std::find(city->trucks.begin(), city->trucks.end(), truck) == city->trucks.end()) {
                city->trucks.push_back(truck);
            }
            UnlockCity(*city, UnlockCityOptions::None);
        }
        if (!HasFlag(truck->State(), TruckState::Locked)) {
            AddTruck(*truck);
        }
    }
}

void Game::WriteTrucksToRecords() {
    for (Truck* truck : allTrucks) {
        truck->WritePartsToRecord();
    }
}

void Game::AddTruck(Truck& truck) {
    ownedTrucks.push_back(&truck);
    for (const auto& part : truck.allParts) {
        allPartsPool.push_back(part.get());
    }
}

Engine::Random& Game::Random() {
    return context.random != nullptr ? *context.random : Engine::Random::Global();
}

std::vector<Truck*> Game::OwnedActiveTrucks() const {
    std::vector<Truck*> active;
    for (Truck* truck : ownedTrucks) {
        if (truck->truckData != nullptr && !truck->truckData->deactivated) {
            active.push_back(truck);
        }
    }
    return active;
}

std::vector<VehiclePart*> Game::LockedPartsPool() const {
    std::vector<VehiclePart*> locked;
    for (VehiclePart* part : allPartsPool) {
        if (!part->Unlocked()) {
            locked.push_back(part);
        }
    }
    return locked;
}

std::vector<VehiclePart*> Game::UnlockedPartsPool() const {
    std::vector<VehiclePart*> unlocked;
    for (VehiclePart* part : allPartsPool) {
        if (part->Unlocked()) {
            unlocked.push_back(part);
        }
    }
    return unlocked;
}

bool Game::MaxDuplicatesReachedOnAllParts() const {
    const std::vector<VehiclePart*> unlocked = UnlockedPartsPool();
    return std::all_of(unlocked.begin(), unlocked.end(),
                       [](const VehiclePart* part) { return part->MaxDuplicatesReached(); });
}

Truck* Game::NextTruck(const Truck* truck, int direction) const {
    std::vector<Truck*> order = OwnedActiveTrucks();
    if (truck == nullptr) {
        return order.empty() ? nullptr : order.front();
    }
    std::stable_sort(order.begin(), order.end(), truckComparer);
    return NextInCycle<Truck>(order, truck, direction);
}

Truck* Game::FindTruck(std::string_view uid) const {
    for (Truck* truck : allTrucks) {
        if (truck->uid == uid) {
            return truck;
        }
    }
    return nullptr;
}

bool Game::NoVehiclesWithCargoType(CargoType type) {
    for (const Truck* truck : OwnedActiveTrucks()) {
        if (truck->GetCargoCapacity(type) > 0) {
            return false;
        }
    }
    return true;
}

void Game::CollectCargoAboardTrucksIn(const CityData& city, std::vector<const Cargo*>& jobs) {
    for (const Truck* truck : city.trucks) {
        for (const Cargo* job : truck->AllCargo()) {
            jobs.push_back(job);
        }
    }
}

bool Game::HasActiveTruckIn(const CityData& city) {
    for (const Truck* truck : OwnedActiveTrucks()) {
        if (truck->CurrentCity() == &city) {
            return true;
        }
    }
    return false;
}

void Game::MoveTrucks(CityData& from, CityData& destination) {
    const std::vector<Truck*> standing = from.trucks; // each move edits the list
    for (Truck* truck : standing) {
        truck->MoveToCity(destination);
        Engine::Log::Info("[Game] Truck " + truck->uid + " moved from " + from.name + " to " + destination.name);
    }
}

bool Game::ThisCityIsInRoute(const CityData& city) {
    for (const Truck* truck : OwnedActiveTrucks()) {
        if (!HasFlag(truck->State(), TruckState::EnRoute)) {
            continue;
        }
        const std::vector<CityData*>& route = truck->CurrentRoute();
        if (std::find(route.begin(), route.end(), &city) != route.end()) {
            return true;
        }
    }
    return false;
}

} // namespace Kivvy
