#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/Currency.h"

namespace Kivvy {

class IDialogPort;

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

// A truck's engine: a read-only level table and the truck's own record, which holds the level. Level 1 is the
// base truck.
class VehicleEngine {
public:
    static constexpr int NON_VIP_MAX_LEVEL = 5;

    VehicleEngine() = default;
    explicit VehicleEngine(std::shared_ptr<const VehicleEngineTable> table) : table(std::move(table)) {}

    // Binds the record; a saved level outside 1..MaxLevel is clamped into it, with a warning.
    void Load(TruckData& record);

    // 1 while no record is bound.
    int Level() const;
    int MaxLevel() const;
    bool IsMaxLevel() const { return Level() >= MaxLevel(); }
    // None at the maximum level.
    std::optional<Currency> NextUpgradeCost() const;
    float CurrentSpeedModifier() const;
    float CurrentWeightModifier() const;
    const std::string& Name() const;

    // One level up, unchecked: callers ask CanUpgradeEngine first.
    void UpgradeEngine();
    // False at the maximum (logged) and, without VIP, from level 5 on, where the VIP pack dialog is shown.
    bool CanUpgradeEngine(bool isVIP) const;
    // Where that dialog opens; it must outlive this. None: a warning instead.
    void SetDialogs(IDialogPort* port) { dialogs = port; }
    // The same test, silent; the task conditions use it.
    bool IsUpgradable(bool isVIP) const;

private:
    const VehicleEngineLevelData* Entry(int index) const;

    std::shared_ptr<const VehicleEngineTable> table;
    TruckData* truckData = nullptr; // the truck's record; not owned
    IDialogPort* dialogs = nullptr;
};

} // namespace Kivvy
