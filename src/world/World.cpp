/*
 * Ties trucks, cities and jobs together: it creates them from content, restores them from saved
 * records, advances them on each tick and answers questions about them. The roster takes over the
 * created trucks, while allTrucks and ownedTrucks are lists of plain pointers to them. Loading
 * truck records fills ownedTrucks and the parts pool, from which later queries draw. Without cargo
 * content there is no job system, and without a truck catalogue no trucks are made; the methods
 * cope with both.
 */
#include "world/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePart.h"
#include "shell/GameTime.h"
#include "world/Cargo.h"
#include "world/CargoContent.h"
#include "world/CityData.h"
#include "world/JobSystem.h"
#include "world/WorldContent.h"

namespace Kivvy {

// The job system is built before the city graph receives its services, because the graph is handed
// a plain pointer to it. That pointer is null when there is no cargo content.
World::World(const Engine::WallClock& clock, Engine::Random& random, Content content, Services services)
    : clock(clock), random(random), content(content), services(services) {
    if (WorldContent* world = content.world) {
        cityGraph.cityUpgradeData = world->UpgradeTables();
        cityGraph.cityUnlockRequiredKeys = world->cityUnlockRequiredKeys;
    }
    if (const CargoContent* cargo = content.cargo) {
        jobSystem = std::make_unique<JobSystem>(cityGraph.cities, random, cargo->catalogs, cargo->cargoRefreshInterval);
        jobSystem->SetServices(JobSystem::Services{this, &clock});
    }
    cityGraph.SetServices(CityGraph::Services{services.wallet, services.dialogs, jobSystem.get(), this});
    CreateTrucks();
}

Engine::DateTime World::UtcNow() const {
    return GameTime::UtcNow(clock);
}

// The roster is cleared first so that the weak handles of its trucks read as null, which is how
// the loop recognises the entries to remove. In the opposite order they would still look alive and
// stay in the cities' lists.
World::~World() {
    // The cities stay: drop the handles of the trucks that go with this world.
    truckRoster.Clear();
    for (CityData* city : cityGraph.cities) {
        std::erase_if(city->trucks, [](const Engine::Weak<Truck>& truck) { return truck.Get() == nullptr; });
    }
}

// The plain pointers are collected before the roster adopts the trucks. Moving a unique_ptr does
// not move the object it owns, so they remain valid. The reward lookups come last because
// FindTruck searches allTrucks.
void World::CreateTrucks() {
    const TruckCatalog* catalog = content.trucks;
    if (catalog == nullptr) {
        return;
    }
    std::vector<std::unique_ptr<Truck>> created = catalog->CreateTrucks();
    for (const auto& truck : created) {
        truck->scrapMechanic.SetClock(clock);
        truck->SetDialogs(services.port);
        allTrucks.push_back(truck.get());
    }
    truckRoster.Adopt(std::move(created));
    campaign4TruckReward = FindTruck(catalog->campaign4TruckReward);
    campaign24TruckReward = FindTruck(catalog->campaign24TruckReward);
}

bool World::BuildCities() {
    if (!HasMap()) {
        return false;
    }
    cityGraph.Build(content.world->map);
    return true;
}

// Old links are dropped before new ones are added. The sink is tested at each arrival rather than
// here, so trucks may arrive while there is none.
void World::PrepareTrucks() {
    cityEnterLinks.clear();
    for (Truck* truck : allTrucks) {
        truck->SetPartOwnership();
        cityEnterLinks.emplace_back(truck->onCityEnter.Add([this](Truck& arrived, CityData& city) {
            if (services.sink != nullptr) {
                services.sink->OnTruckCityEnter(arrived, city);
            }
        }));
    }
}

// Restores each truck from its record, first moving a record saved under an old uid to the present
// one. A record already stored under the present uid wins, and the old one is then left alone. The
// truck's state and city are read only after its Load, since they decide which lists it joins.
void World::LoadTrucks(Engine::Json::OrderedMap<std::string, TruckData>& records, bool isVip) {
    for (Truck* truck : allTrucks) {
        if (!truck->oldUid.empty() && truck->oldUid != truck->uid && !records.Contains(truck->uid)) {
            if (const TruckData* old = records.Find(truck->oldUid)) {
                // Copied, because old points into the map and the erase would leave it dangling.
                const TruckData moved = *old;
                // Erased first, so the record keeps its place in the saved order.
                records.Erase(truck->oldUid);
                records.Set(truck->uid, moved);
            }
        }
        truck->Load(records[truck->uid]);
        truck->SetRefuelTimeModifier(isVip);
        if (CityData* city = truck->CurrentCity()) {
            // The search keeps a truck from being listed twice when its city already has it.
            if (std::find(city->trucks.begin(), city->trucks.end(), truck) == city->trucks.end()) {
                city->trucks.push_back(truck);
            }
            UnlockCity(*city, UnlockCityOptions::None);
        }
        // AddTruck does not check for duplicates, so loading twice into the same world would list
        // an unlocked truck and its parts twice.
        if (!HasFlag(truck->State(), TruckState::Locked)) {
            AddTruck(*truck);
        }
    }
}

void World::WriteTrucksToRecords() {
    for (Truck* truck : allTrucks) {
        truck->WritePartsToRecord();
    }
}

// Each record ends up in one place: in its city's list when it is waiting, otherwise aboard its
// carrier. Records that fit neither are logged and skipped, and the rest still load.
void World::LoadJobs(const std::vector<CargoData>& records) {
    if (jobSystem == nullptr) {
        if (!records.empty()) {
            Engine::Log::Warning("[World] No job content: the saved jobs are not loaded");
        }
        return;
    }
    for (const CargoData& record : records) {
        // A missing and an empty vehicle id both mean that the job waits in a city. Testing for a
        // missing one first protects the dereference.
        const bool waiting = !record.vehicleId || record.vehicleId->empty();
        Truck* carrier = nullptr;
        if (!waiting) {
            for (Truck* truck : allTrucks) {
                // A truck whose uid changed still finds the jobs saved under its old one.
                if (truck->uid == *record.vehicleId || (!truck->oldUid.empty() && truck->oldUid == *record.vehicleId)) {
                    carrier = truck;
                    break;
                }
            }
            if (carrier == nullptr) {
                Engine::Log::Warning("[World] A saved job names an unknown truck " + *record.vehicleId +
                                     " and is dropped");
                continue;
            }
        } else if (record.currentCity == nullptr) {
            Engine::Log::Warning("[World] A saved waiting job has no city and is dropped");
            continue;
        }
        const CargoHandle job = jobSystem->CreateCargoFromCargoData(record);
        Cargo* created = job.Get();
        if (created == nullptr) {
            continue;
        }
        if (waiting) {
            record.currentCity->cargo.push_back(job);
        } else if (!carrier->LoadCargo(*created)) {
            // By now the job exists but neither a city nor a truck holds it, so it is handed back
            // to the job system for clean-up.
            Engine::Log::Warning("[World] Truck " + carrier->uid + " has no free slot for a saved job; it is dropped");
            jobSystem->CleanUpCargo(created);
        }
    }
}

// Gathers jobs from the cities, then from the screen, then from the trucks. A job found in several
// places is written once, at its first place in that order, and empty handles are skipped.
std::vector<CargoData> World::CollectJobRecords(const std::vector<const Cargo*>& heldByScreen) const {
    std::vector<CargoData> records;
    std::unordered_set<const Cargo*> written;
    const auto add = [&](const Cargo* job) {
        if (job != nullptr && written.insert(job).second) {
            records.push_back(job->cargoData);
        }
    };
    for (const CityData* city : cityGraph.cities) {
        for (const CargoHandle& job : city->cargo) {
            add(job.Get());
        }
    }
    for (const Cargo* job : heldByScreen) {
        add(job);
    }
    for (const Truck* truck : allTrucks) {
        for (const Cargo* job : truck->AllCargo()) {
            add(job);
        }
    }
    return records;
}

void World::EstimateTrucks() {
    for (Truck* truck : OwnedActiveTrucks()) {
        truck->ReparentAllCargo(); // the loaded jobs show in their slots
        truck->ModifyStats();
        truck->SetMovementPropertiesFromRouteParameters();
    }
}

// New jobs appear even while trips are held; the hold stops only the trucks.
void World::Tick(Engine::DateTime utcNow) {
    if (jobSystem != nullptr) {
        jobSystem->SpawnDueJobs(utcNow);
    }
    if (tripsHeld) {
        return;
    }
    // By index: an arrival's payout may add a truck to the list.
    for (std::size_t i = 0; i < ownedTrucks.size(); ++i) {
        // The pointer is copied out, so the list may reallocate during the truck's tick. The size
        // is read again on each pass, so a truck added by an arrival is reached in the same tick.
        Truck* truck = ownedTrucks[i];
        if (truck->Owned() && !truck->truckData->deactivated) {
            truck->Tick(utcNow);
        }
    }
}

void World::SpawnNewJobs(CityData& city, Engine::DateTime utcNow) {
    if (jobSystem != nullptr) {
        jobSystem->SpawnNewJobs(city, utcNow);
    }
}

// Puts the truck at the end, so ownedTrucks keeps the order in which trucks were added. The parts
// pool borrows its pointers from the truck, which must therefore outlive it.
void World::AddTruck(Truck& truck) {
    ownedTrucks.push_back(&truck);
    for (const auto& part : truck.allParts) {
        allPartsPool.push_back(part.get());
    }
}

// Builds a new list on each call, so callers may sort it or add trucks to the world while walking
// it.
std::vector<Truck*> World::OwnedActiveTrucks() const {
    std::vector<Truck*> active;
    for (Truck* truck : ownedTrucks) {
        if (truck->truckData != nullptr && !truck->truckData->deactivated) {
            active.push_back(truck);
        }
    }
    return active;
}

std::vector<VehiclePart*> World::LockedPartsPool() const {
    std::vector<VehiclePart*> locked;
    for (VehiclePart* part : allPartsPool) {
        if (!part->Unlocked()) {
            locked.push_back(part);
        }
    }
    return locked;
}

std::vector<VehiclePart*> World::UnlockedPartsPool() const {
    std::vector<VehiclePart*> unlocked;
    for (VehiclePart* part : allPartsPool) {
        if (part->Unlocked()) {
            unlocked.push_back(part);
        }
    }
    return unlocked;
}

// Also true when no part is unlocked, since all_of holds for an empty range.
bool World::MaxDuplicatesReachedOnAllParts() const {
    const std::vector<VehiclePart*> unlocked = UnlockedPartsPool();
    return std::all_of(unlocked.begin(), unlocked.end(),
                       [](const VehiclePart* part) { return part->MaxDuplicatesReached(); });
}

// Without a truck to start from, the answer is the first active truck in the order of adding, not
// in sorted order. The stable sort keeps that order among trucks the comparer ranks as equal, so
// stepping through them is repeatable.
Truck* World::NextTruck(const Truck* truck, int direction) const {
    std::vector<Truck*> order = OwnedActiveTrucks();
    if (truck == nullptr) {
        return order.empty() ? nullptr : order.front();
    }
    std::stable_sort(order.begin(), order.end(), truckComparer);
    return NextInCycle<Truck>(order, truck, direction);
}

// Compares the present uid only; a truck's old uid is not matched here, unlike in LoadJobs.
Truck* World::FindTruck(std::string_view uid) const {
    for (Truck* truck : allTrucks) {
        if (truck->uid == uid) {
            return truck;
        }
    }
    return nullptr;
}

// Deactivated trucks do not count, and with no active truck at all the answer is true.
bool World::NoVehiclesWithCargoType(CargoType type) {
    for (const Truck* truck : OwnedActiveTrucks()) {
        if (truck->GetCargoCapacity(type) > 0) {
            return false;
        }
    }
    return true;
}

// Appends to the caller's list without clearing it. It goes by the city's own truck list, so
// deactivated trucks are not filtered out, and handles to vanished trucks are skipped.
void World::CollectCargoAboardTrucksIn(const CityData& city, std::vector<const Cargo*>& jobs) {
    for (const Engine::Weak<Truck>& standing : city.trucks) {
        if (const Truck* truck = standing.Get()) {
            for (const Cargo* job : truck->AllCargo()) {
                jobs.push_back(job);
            }
        }
    }
}

bool World::HasActiveTruckIn(const CityData& city) {
    for (const Truck* truck : OwnedActiveTrucks()) {
        if (truck->CurrentCity() == &city) {
            return true;
        }
    }
    return false;
}

// The copy holds weak handles, so a truck that disappears during the moves is passed over.
void World::MoveTrucks(CityData& from, CityData& destination) {
    const std::vector<Engine::Weak<Truck>> standing = from.trucks; // each move edits the list
    for (const Engine::Weak<Truck>& handle : standing) {
        if (Truck* truck = handle.Get()) {
            truck->MoveToCity(destination);
            Engine::Log::Info("[World] Truck " + truck->uid + " moved from " + from.name + " to " + destination.name);
        }
    }
}

// A truck that is not en route is ignored even if its route still lists the city. Cities are
// matched by address, not by name.
bool World::ThisCityIsInRoute(const CityData& city) {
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
