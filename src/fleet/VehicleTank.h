#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/VehicleUpgrade.h"
#include "shell/Currency.h"

namespace Kivvy {

class TruckData;

// Entry k of a tank table describes tank level k + 2: its effect and the price of reaching it.
struct VehicleTankLevelData {
    Currency upgradeCost;
    int rangeIncrement = 0;          // range units added to the truck's range
    float refillTimeModifier = 1.0f; // multiplies the refill time
};

// Authored and read-only; several trucks may share one.
struct VehicleTankTable {
    std::string name; // the asset name, the context of the upgrade payment
    std::vector<VehicleTankLevelData> tankLevelData;
};

// A truck's tank: the shared level table and record binding, with the tank's own factors.
class VehicleTank final : public VehicleUpgrade<VehicleTank, VehicleTankLevelData, VehicleTankTable> {
public:
    static constexpr const char* PART = "tank";
    static int& LevelOf(TruckData& record);
    static const std::vector<VehicleTankLevelData>& LevelsOf(const VehicleTankTable& table) {
        return table.tankLevelData;
    }

    using VehicleUpgrade::VehicleUpgrade;

    float CurrentRefillTimeModifier() const;
    int CurrentRangeIncrement() const;

    // One level up, unchecked: callers ask CanUpgradeTank first.
    void UpgradeTank() { Upgrade(); }
    // False at the maximum (logged) and, without VIP, from level 5 on, where the VIP pack dialog is shown.
    bool CanUpgradeTank(bool isVIP) const { return CanUpgrade(isVIP); }
};

} // namespace Kivvy
