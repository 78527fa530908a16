/*
 * Derives the level, price, effect entry and upgrade permission from a level table and a truck's
 * record. Load must bind a record before an upgrade has any effect; until then the level reads as
 * 1. The level is not copied into the object, so a change to the record shows in the next call.
 * Table and record are reached through the derived class's static functions.
 */
#pragma once

// The bodies of VehicleUpgrade, for the files that instantiate it.

#include <algorithm>
#include <string>

#include "fleet/TruckData.h"
#include "fleet/VehicleUpgrade.h"
#include "shell/ExtensionMethods.h"
#include "shell/IDialogPort.h"

namespace Kivvy {

template <class Derived, class LevelData, class Table>
void VehicleUpgrade<Derived, LevelData, Table>::Load(TruckData& record) {
    // The address is kept, so the record must outlive this object or be replaced by another Load.
    truckData = &record;
    int& level = Derived::LevelOf(record);
    // With nine entries the maximum is 10: a saved 14 becomes 10 and a saved 0 becomes 1. Since
    // level is a reference, the correction lands in the record itself.
    const int clamped = std::clamp(level, 1, MaxLevel());
    if (clamped != level) {
        ExtensionMethods::ThisObjectLogWarning(static_cast<const Derived&>(*this),
                                               "Saved " + std::string(Derived::PART) + " level " +
                                                   std::to_string(level) + " is outside 1.." +
                                                   std::to_string(MaxLevel()) + "; using " + std::to_string(clamped));
        level = clamped;
    }
}

template <class Derived, class LevelData, class Table> int VehicleUpgrade<Derived, LevelData, Table>::Level() const {
    return truckData != nullptr ? Derived::LevelOf(*truckData) : 1;
}

// Level 1 has no entry, hence the extra one. Without a table the maximum is 1, so a truck at level
// 1 already counts as fully upgraded.
template <class Derived, class LevelData, class Table> int VehicleUpgrade<Derived, LevelData, Table>::MaxLevel() const {
    return table != nullptr ? static_cast<int>(Derived::LevelsOf(*table).size()) + 1 : 1;
}

template <class Derived, class LevelData, class Table>
const LevelData* VehicleUpgrade<Derived, LevelData, Table>::Entry(int index) const {
    if (table == nullptr || index < 0 || index >= static_cast<int>(Derived::LevelsOf(*table).size())) {
        return nullptr;
    }
    return &Derived::LevelsOf(*table)[static_cast<std::size_t>(index)];
}

template <class Derived, class LevelData, class Table>
std::optional<Currency> VehicleUpgrade<Derived, LevelData, Table>::NextUpgradeCost() const {
    if (IsMaxLevel()) {
        return std::nullopt;
    }
    // The next level's entry sits at the current level minus one: level 1 reads entry 0, which
    // describes level 2. The lower bound of 1 keeps a level below the range from giving a negative
    // index.
    const LevelData* next = Entry(std::max(Level(), 1) - 1);
    return next != nullptr ? std::optional<Currency>(next->upgradeCost) : std::nullopt;
}

template <class Derived, class LevelData, class Table>
const LevelData* VehicleUpgrade<Derived, LevelData, Table>::CurrentEntry() const {
    if (Level() <= 1) {
        return nullptr;
    }
    // Level 3 reads entry 1. With a maximum of 10, level 12 is cut to 10 and reads entry 8, the
    // last. An empty table gives index -1, which Entry answers with null.
    return Entry(std::min(Level(), MaxLevel()) - 2);
}

template <class Derived, class LevelData, class Table>
const std::string& VehicleUpgrade<Derived, LevelData, Table>::Name() const {
    // The function returns a reference, so the empty name needs static storage.
    static const std::string none;
    return table != nullptr ? table->name : none;
}

template <class Derived, class LevelData, class Table> void VehicleUpgrade<Derived, LevelData, Table>::Upgrade() {
    if (truckData != nullptr) {
        ++Derived::LevelOf(*truckData);
    }
}

template <class Derived, class LevelData, class Table>
bool VehicleUpgrade<Derived, LevelData, Table>::CanUpgrade(bool isVIP) const {
    // The maximum is tested first, so a player without VIP at the top level gets the log and not
    // an offer that would unlock nothing.
    if (IsMaxLevel()) {
        ExtensionMethods::ThisObjectLog(static_cast<const Derived&>(*this),
                                        "Maximum upgrade level reached for selected " + std::string(Derived::PART));
        return false;
    }
    // Without VIP, level 4 may still rise to 5, while level 5 is refused.
    if (isVIP || Level() < NON_VIP_MAX_LEVEL) {
        return true;
    }
    IDialogPort::TextDialogOn(dialogs, ExtensionMethods::ShortClassName(typeid(Derived)), "Get VIP pack",
                              "Purchase VIP pack to unlock more levels!");
    return false;
}

// Silent twin of CanUpgrade; a change to the conditions there has to be made here too.
template <class Derived, class LevelData, class Table>
bool VehicleUpgrade<Derived, LevelData, Table>::IsUpgradable(bool isVIP) const {
    if (IsMaxLevel()) {
        return false;
    }
    return isVIP || Level() < NON_VIP_MAX_LEVEL;
}

} // namespace Kivvy
