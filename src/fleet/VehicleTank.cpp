#include "fleet/VehicleTank.h"

#include <algorithm>

#include "fleet/TruckData.h"
#include "shell/ExtensionMethods.h"
#include "shell/IDialogPort.h"

namespace Kivvy {

void VehicleTank::Load(TruckData& record) {
    truckData = &record;
    const int clamped = std::clamp(record.tankLevel, 1, MaxLevel());
    if (clamped != record.tankLevel) {
        ExtensionMethods::ThisObjectLogWarning(*this, "Saved tank level " + std::to_string(record.tankLevel) +
                                                          " is outside 1.." + std::to_string(MaxLevel()) + "; using " +
                                                          std::to_string(clamped));
        record.tankLevel = clamped;
    }
}

int VehicleTank::Level() const {
    return truckData != nullptr ? truckData->tankLevel : 1;
}

int VehicleTank::MaxLevel() const {
    return table != nullptr ? static_cast<int>(table->tankLevelData.size()) + 1 : 1;
}

const VehicleTankLevelData* VehicleTank::Entry(int index) const {
    if (table == nullptr || index < 0 || index >= static_cast<int>(table->tankLevelData.size())) {
        return nullptr;
    }
    return &table->tankLevelData[static_cast<std::size_t>(index)];
}

std::optional<Currency> VehicleTank::NextUpgradeCost() const {
    if (IsMaxLevel()) {
        return std::nullopt;
    }
    const VehicleTankLevelData* next = Entry(std::max(Level(), 1) - 1);
    return next != nullptr ? std::optional<Currency>(next->upgradeCost) : std::nullopt;
}

// A level past the table (an unchecked upgrade) reads as the last entry.
float VehicleTank::CurrentRefillTimeModifier() const {
    if (Level() <= 1) {
        return 1.0f;
    }
    const VehicleTankLevelData* entry = Entry(std::min(Level(), MaxLevel()) - 2);
    return entry != nullptr ? entry->refillTimeModifier : 1.0f;
}

int VehicleTank::CurrentRangeIncrement() const {
    if (Level() <= 1) {
        return 0;
    }
    const VehicleTankLevelData* entry = Entry(std::min(Level(), MaxLevel()) - 2);
    return entry != nullptr ? entry->rangeIncrement : 0;
}

const std::string& VehicleTank::Name() const {
    static const std::string none;
    return table != nullptr ? table->name : none;
}

void VehicleTank::UpgradeTank() {
    if (truckData != nullptr) {
        ++truckData->tankLevel;
    }
}

bool VehicleTank::CanUpgradeTank(bool isVIP) const {
    if (IsMaxLevel()) {
        ExtensionMethods::ThisObjectLog(*this, "Maximum upgrade level reached for selected tank");
        return false;
    }
    if (isVIP || Level() < NON_VIP_MAX_LEVEL) {
        return true;
    }
    IDialogPort::TextDialogOn(dialogs, "VehicleTank", "Get VIP pack", "Purchase VIP pack to unlock more levels!");
    return false;
}

bool VehicleTank::IsUpgradable(bool isVIP) const {
    if (IsMaxLevel()) {
        return false;
    }
    return isVIP || Level() < NON_VIP_MAX_LEVEL;
}

} // namespace Kivvy
