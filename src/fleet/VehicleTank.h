#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/Currency.h"

namespace Kivvy {

class IDialogPort;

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

// A truck's tank: a read-only level table and the truck's own record, which holds the level. Level 1 is the
// base truck.
class VehicleTank {
public:
    static constexpr int NON_VIP_MAX_LEVEL = 5;

    VehicleTank() = default;
    explicit VehicleTank(std::shared_ptr<const VehicleTankTable> table) : table(std::move(table)) {}

    // Binds the record; a saved level outside 1..MaxLevel is clamped into it, with a warning.
    void Load(TruckData& record);

    // 1 while no record is bound.
    int Level() const;
    int MaxLevel() const;
    bool IsMaxLevel() const { return Level() >= MaxLevel(); }
    // None at the maximum level.
    std::optional<Currency> NextUpgradeCost() const;
    float CurrentRefillTimeModifier() const; // 1 at level 1
    int CurrentRangeIncrement() const;       // 0 at level 1
    const std::string& Name() const;

    // One level up, unchecked: callers ask CanUpgradeTank first.
    void UpgradeTank();
    // False at the maximum (logged) and, without VIP, from level 5 on, where the VIP pack dialog is shown.
    bool CanUpgradeTank(bool isVIP) const;
    // Where that dialog opens; it must outlive this. None: a warning instead.
    void SetDialogs(IDialogPort* port) { dialogs = port; }
    // The same test, silent; the task conditions use it.
    bool IsUpgradable(bool isVIP) const;

private:
    const VehicleTankLevelData* Entry(int index) const;

    std::shared_ptr<const VehicleTankTable> table;
    TruckData* truckData = nullptr; // the truck's record; not owned
    IDialogPort* dialogs = nullptr;
};

} // namespace Kivvy
