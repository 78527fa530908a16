#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "shell/Currency.h"

namespace Kivvy {

class IDialogPort;
class TruckData;

// What an engine and a tank have in common: a read-only level table (entry k describes level k + 2) and the
// truck's own record, which holds the level; level 1 is the base truck. `Derived` names its record field, its
// table's entries and the word its logs use.
template <class Derived, class LevelData, class Table> class VehicleUpgrade {
public:
    static constexpr int NON_VIP_MAX_LEVEL = 5;

    VehicleUpgrade() = default;
    explicit VehicleUpgrade(std::shared_ptr<const Table> table) : table(std::move(table)) {}

    // Binds the record; a saved level outside 1..MaxLevel is clamped into it, with a warning.
    void Load(TruckData& record);

    // 1 while no record is bound.
    int Level() const;
    int MaxLevel() const;
    bool IsMaxLevel() const { return Level() >= MaxLevel(); }
    // None at the maximum level.
    std::optional<Currency> NextUpgradeCost() const;
    const std::string& Name() const;

    // Where the VIP pack dialog opens; it must outlive this. None: a warning instead.
    void SetDialogs(IDialogPort* port) { dialogs = port; }
    // Without logs or dialogs: below the maximum and, without VIP, below level 5.
    bool IsUpgradable(bool isVIP) const;

protected:
    // One level up, unchecked.
    void Upgrade();
    // False at the maximum (logged) and, without VIP, from level 5 on, where the VIP pack dialog is shown.
    bool CanUpgrade(bool isVIP) const;
    // The entry of the current level; none at level 1. A level past the table (an unchecked upgrade) reads as
    // the last entry.
    const LevelData* CurrentEntry() const;

private:
    const LevelData* Entry(int index) const;

    std::shared_ptr<const Table> table;
    TruckData* truckData = nullptr; // the truck's record; not owned
    IDialogPort* dialogs = nullptr;
};

} // namespace Kivvy
