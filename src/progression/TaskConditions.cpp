/*
 * Tells whether a task could be done at the moment, mostly by looking for one owned, active truck
 * that passes a test. The truck checks go through AnyTruck, which gives them the same answer,
 * false, when there is no game or no truck.
 */
#include "progression/TaskConditions.h"

#include <algorithm>
#include <memory>

#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "progression/ITaskGame.h"
#include "shell/UtcWindow.h"

namespace Kivvy {
namespace {

// Stops at the first truck that passes. Null entries are skipped here, so predicates can take a
// reference.
template <class Predicate> bool AnyTruck(const ITaskGame* game, Predicate predicate) {
    if (game == nullptr) {
        return false;
    }
    const std::vector<Truck*> trucks = game->OwnedActiveTrucks();
    return std::any_of(trucks.begin(), trucks.end(),
                       [&](Truck* truck) { return truck != nullptr && predicate(*truck); });
}

} // namespace

// Lists unlocked parts whose type fits at least one slot. The pointers are borrowed from
// truck.allParts and are valid only while the truck keeps those parts.
std::vector<VehiclePart*> TaskConditions::EquippableParts(Truck& truck) {
    std::vector<VehiclePart*> parts;
    const int slots = static_cast<int>(truck.equippedParts.size());
    for (const std::unique_ptr<VehiclePart>& part : truck.allParts) {
        if (part == nullptr || !part->Unlocked()) {
            continue;
        }
        for (int slot = 0; slot < slots; ++slot) {
            if (SlotPartType(slot) == part->partType) {
                parts.push_back(part.get());
                // Keeps a part from being listed twice when slots share a type: with slots of
                // types A, B, A, a part of type A is added at slot 0 and the search ends.
                break;
            }
        }
    }
    return parts;
}

bool TaskConditions::CanEquipPart(const ITaskGame* game) {
    return AnyTruck(game, [](Truck& truck) {
        const std::vector<VehiclePart*> parts = EquippableParts(truck);
        return std::any_of(parts.begin(), parts.end(), [&truck](VehiclePart* part) {
            // Compares the part objects, not their types, so a second part of a type already
            // fitted still counts as one to equip.
            return std::find(truck.equippedParts.begin(), truck.equippedParts.end(), part) == truck.equippedParts.end();
        });
    });
}

bool TaskConditions::CanUpgradePart(const ITaskGame* game) {
    return AnyTruck(game, [](Truck& truck) {
        const std::vector<VehiclePart*> parts = EquippableParts(truck);
        return std::any_of(parts.begin(), parts.end(), [](VehiclePart* part) { return part->CanUpgrade(); });
    });
}

bool TaskConditions::CanUpgradeTank(const ITaskGame* game) {
    const bool vip = game != nullptr && game->IsVip();
    return AnyTruck(game, [vip](Truck& truck) { return truck.vehicleTank.IsUpgradable(vip); });
}

bool TaskConditions::CanUpgradeEngine(const ITaskGame* game) {
    const bool vip = game != nullptr && game->IsVip();
    return AnyTruck(game, [vip](Truck& truck) { return truck.vehicleEngine.IsUpgradable(vip); });
}

bool TaskConditions::CanScrapParts(const ITaskGame* game, int count) {
    return AnyTruck(game, [count](Truck& truck) {
        if (truck.scrapMechanic.State() != ScrapMechanicState::Idle) {
            return false;
        }
        // One part has to reach the count by itself: for a count of 3, two parts with 2 duplicates
        // each do not pass, while one with 3 does.
        return std::any_of(truck.allParts.begin(), truck.allParts.end(),
                           [count](const auto& part) { return part != nullptr && part->Duplicates() >= count; });
    });
}

bool TaskConditions::CanCarry(const ITaskGame* game, CargoType cargoType) {
    return AnyTruck(game, [cargoType](Truck& truck) { return truck.GetCargoCapacity(cargoType) > 0; });
}

bool TaskConditions::CanCarryWithOwnedTrailers(const ITaskGame* game, CargoType cargoType) {
    return AnyTruck(game, [cargoType](Truck& truck) {
        // The truck's own capacity is tested before its record, so a truck without a record can
        // still pass; only trailers need the record, to show they are owned.
        if (truck.GetCargoCapacity(cargoType) > 0) {
            return true;
        }
        if (truck.truckData == nullptr) {
            return false;
        }
        return std::any_of(truck.trailers.begin(), truck.trailers.end(), [&](const std::unique_ptr<Vehicle>& trailer) {
            return trailer != nullptr && truck.truckData->TrailerOwned(trailer->uid) &&
                   trailer->GetCargoCapacity(cargoType) > 0;
        });
    });
}

bool TaskConditions::LuckyWheelRunsUntil(const ITaskGame* game, Engine::DateTime utcNow, Engine::DateTime until) {
    const UtcWindow* season = game != nullptr ? game->LuckyWheelSeason() : nullptr;
    // The season has to be running now and last to the given time; one that ends exactly then
    // passes, one that ends a minute earlier does not.
    return season != nullptr && season->Contains(utcNow) && season->End() >= until;
}

} // namespace Kivvy
