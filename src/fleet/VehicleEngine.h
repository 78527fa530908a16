#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/VehicleUpgrade.h"
#include "shell/Currency.h"

namespace Kivvy {

class TruckData;

// Entry k of an engine table describes engine level k + 2: its factors and the price of reaching it.
struct VehicleEngineLevelData {
    Currency upgradeCost;
    float speedModifier = 1.0f;
    float weightModifier = 1.0f;
};

// Authored and read-only; several trucks may share one.
struct VehicleEngineTable {
    std::string name; // the asset name, the context of the upgrade payment
    std::vector<VehicleEngineLevelData> engineLevelData;
};

// A truck's engine: the shared level table and record binding, with the engine's own factors.
class VehicleEngine final : public VehicleUpgrade<VehicleEngine, VehicleEngineLevelData, VehicleEngineTable> {
public:
    static constexpr const char* PART = "engine";
    static int& LevelOf(TruckData& record);
    static const std::vector<VehicleEngineLevelData>& LevelsOf(const VehicleEngineTable& table) {
        return table.engineLevelData;
    }

    using VehicleUpgrade::VehicleUpgrade;

    float CurrentSpeedModifier() const;
    float CurrentWeightModifier() const;

    // One level up, unchecked: callers ask CanUpgradeEngine first.
    void UpgradeEngine() { Upgrade(); }
    // False at the maximum (logged) and, without VIP, from level 5 on, where the VIP pack dialog is shown.
    bool CanUpgradeEngine(bool isVIP) const { return CanUpgrade(isVIP); }
};

} // namespace Kivvy
