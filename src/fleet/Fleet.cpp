/*
 * Holds the scene's trucks and answers questions about them. AdoptTrucks comes first and takes
 * ownership; LoadTrucks then binds a saved record to each truck and passes the unlocked ones to
 * AddTruck, which fills ownedTrucks and allPartsPool. The queries read these lists, and
 * WriteTrucksToRecords goes back over all trucks when saving. Cities hold plain pointers to the
 * trucks, added by LoadTrucks and erased by the destructor.
 */
#include "fleet/Fleet.h"

#include <algorithm>

#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePart.h"
#include "world/CityData.h"

namespace Kivvy {

Fleet::~Fleet() {
    // The cities outlive the scene; they must not keep pointing at its trucks.
    for (const auto& truck : trucks) {
        for (CityData* city : cities) {
            std::erase(city->trucks, truck.get());
        }
    }
}

void Fleet::AdoptTrucks(std::vector<std::unique_ptr<Truck>> newTrucks) {
    for (auto& truck : newTrucks) {
        truck->SetPartOwnership();
        // The plain pointer is taken before the move empties `truck`; the object itself stays
        // where it is.
        allTrucks.push_back(truck.get());
        trucks.push_back(std::move(truck));
    }
}

void Fleet::AddTruck(Truck& truck) {
    // Nothing here looks for an earlier entry, so a truck added twice would appear twice, and its
    // parts too.
    ownedTrucks.push_back(&truck);
    for (const auto& part : truck.allParts) {
        allPartsPool.push_back(part.get());
    }
}

void Fleet::LoadTrucks(Engine::Json::OrderedMap<std::string, TruckData>& records, bool isVip,
                       const std::function<void(CityData&)>& unlockCity) {
    for (Truck* truck : allTrucks) {
        if (!truck->oldUid.empty() && truck->oldUid != truck->uid && !records.Contains(truck->uid)) {
            if (const TruckData* old = records.Find(truck->oldUid)) {
                // A copy, because Erase destroys the record that `old` points to.
                const TruckData moved = *old;
                // Erased first, so the record keeps its place in the saved order.
                records.Erase(truck->oldUid);
                records.Set(truck->uid, moved);
            }
        }
        TruckData& record = records[truck->uid];
        truck->Load(record);
        truck->SetRefuelTimeModifier(isVip);
        if (CityData* city = truck->CurrentCity()) {
            if (std::find(city->trucks.begin(), city->trucks.end(), truck) == city->trucks.end()) {
                city->trucks.push_back(truck);
            }
            if (unlockCity) {
                unlockCity(*city);
            }
        }
        if (!HasFlag(truck->State(), TruckState::Locked)) {
            AddTruck(*truck);
        }
    }
}

void Fleet::WriteTrucksToRecords() {
    for (Truck* truck : allTrucks) {
        truck->WritePartsToRecord();
    }
}

std::vector<Truck*> Fleet::OwnedActiveTrucks() const {
    std::vector<Truck*> active;
    for (Truck* truck : ownedTrucks) {
        // A truck without a bound record is left out, as well as a deactivated one.
        if (truck->truckData != nullptr && !truck->truckData->deactivated) {
            active.push_back(truck);
        }
    }
    return active;
}

std::vector<VehiclePart*> Fleet::LockedPartsPool() const {
    std::vector<VehiclePart*> locked;
    for (VehiclePart* part : allPartsPool) {
        if (!part->Unlocked()) {
            locked.push_back(part);
        }
    }
    return locked;
}

std::vector<VehiclePart*> Fleet::UnlockedPartsPool() const {
    std::vector<VehiclePart*> unlocked;
    for (VehiclePart* part : allPartsPool) {
        if (part->Unlocked()) {
            unlocked.push_back(part);
        }
    }
    return unlocked;
}

bool Fleet::MaxDuplicatesReachedOnAllParts() const {
    const std::vector<VehiclePart*> unlocked = UnlockedPartsPool();
    return std::all_of(unlocked.begin(), unlocked.end(), [](const VehiclePart* part) {
        return part->MaxDuplicatesReached();
    });
}

Truck* Fleet::NextTruck(const Truck* truck, int direction) const {
    std::vector<Truck*> order = OwnedActiveTrucks();
    if (order.empty()) {
        return nullptr;
    }
    if (truck == nullptr) {
        return order.front();
    }
    // Only the local copy is sorted, so ownedTrucks keeps its order; trucks that compare equal
    // stay in order of acquisition.
    std::stable_sort(order.begin(), order.end(), truckComparer);
    const int count = static_cast<int>(order.size());
    const auto found = std::find(order.begin(), order.end(), truck);
    const int index = found == order.end() ? -1 : static_cast<int>(found - order.begin());
    // A true modulo: a step of several rounds backwards still lands inside the list.
    int next = (index + direction) % count;
    // The remainder keeps the sign of the dividend in C++. With 3 trucks, index 0 and direction -1
    // it is -1, which becomes 2, the last truck; a truck not found, at -1, reaches index 0 with
    // direction 1.
    if (next < 0) {
        next += count;
    }
    return order[static_cast<std::size_t>(next)];
}

bool Fleet::NoVehiclesWithCargoType(CargoType type) const {
    for (const Truck* truck : OwnedActiveTrucks()) {
        if (truck->GetCargoCapacity(type) > 0) {
            return false;
        }
    }
    return true;
}

Truck* Fleet::FindTruck(std::string_view uid) const {
    // Locked trucks are searched too, as allTrucks holds every adopted one.
    for (Truck* truck : allTrucks) {
        if (truck->uid == uid) {
            return truck;
        }
    }
    return nullptr;
}

} // namespace Kivvy
