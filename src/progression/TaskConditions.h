#pragma once

#include <vector>

#include "engine/core/DateTime.h"
#include "world/CargoType.h"

namespace Kivvy {

class ITaskGame;
class Truck;
class VehiclePart;

// Whether a task can be drawn: predicates over the owned active trucks. Without a game there are no trucks.
class TaskConditions {
public:
    TaskConditions() = delete;

    // Some truck has an equippable part that is not in one of its slots.
    static bool CanEquipPart(const ITaskGame* game);
    // Some truck has an equippable part with the duplicates for its next level.
    static bool CanUpgradePart(const ITaskGame* game);
    static bool CanUpgradeTank(const ITaskGame* game);
    static bool CanUpgradeEngine(const ITaskGame* game);
    // Some truck's crusher is idle and one of its parts has at least `count` duplicates.
    static bool CanScrapParts(const ITaskGame* game, int count);
    // Some truck has room for the kind, its equipped trailer included; false without trucks.
    static bool CanCarry(const ITaskGame* game, CargoType cargoType);
    // As CanCarry, but any trailer the truck has bought counts, equipped or not.
    static bool CanCarryWithOwnedTrailers(const ITaskGame* game, CargoType cargoType);
    // The wheel's season runs at utcNow and does not end before `until`.
    static bool LuckyWheelRunsUntil(const ITaskGame* game, Engine::DateTime utcNow, Engine::DateTime until);

    // The truck's unlocked parts whose type one of its slots takes.
    static std::vector<VehiclePart*> EquippableParts(Truck& truck);
};

} // namespace Kivvy
