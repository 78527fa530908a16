/*
 * Binds the shared upgrade logic to the engine level in a truck's record and reads the current
 * level's speed and weight factors, using 1 when there is no entry.
 */
#include "fleet/VehicleEngine.h"

#include "fleet/VehicleUpgradeImpl.h"

namespace Kivvy {

template class VehicleUpgrade<VehicleEngine, VehicleEngineLevelData, VehicleEngineTable>;

int& VehicleEngine::LevelOf(TruckData& record) {
    return record.engineLevel;
}

float VehicleEngine::CurrentSpeedModifier() const {
    const VehicleEngineLevelData* entry = CurrentEntry();
    return entry != nullptr ? entry->speedModifier : 1.0f;
}

float VehicleEngine::CurrentWeightModifier() const {
    const VehicleEngineLevelData* entry = CurrentEntry();
    return entry != nullptr ? entry->weightModifier : 1.0f;
}

} // namespace Kivvy
