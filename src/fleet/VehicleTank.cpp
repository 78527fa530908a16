/*
 * Binds the shared upgrade logic to the tank level in the record and reads the tank's effects,
 * which are neutral at level 1: factor 1, increment 0.
 */
#include "fleet/VehicleTank.h"

#include "fleet/VehicleUpgradeImpl.h"

namespace Kivvy {

// Emits the template's bodies here, so files that include just the class header can link against
// them.
template class VehicleUpgrade<VehicleTank, VehicleTankLevelData, VehicleTankTable>;

int& VehicleTank::LevelOf(TruckData& record) {
    return record.tankLevel;
}

float VehicleTank::CurrentRefillTimeModifier() const {
    const VehicleTankLevelData* entry = CurrentEntry();
    return entry != nullptr ? entry->refillTimeModifier : 1.0f;
}

int VehicleTank::CurrentRangeIncrement() const {
    const VehicleTankLevelData* entry = CurrentEntry();
    return entry != nullptr ? entry->rangeIncrement : 0;
}

} // namespace Kivvy
