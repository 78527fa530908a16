#include "fleet/VehicleEngine.h"

#include <algorithm>

#include "fleet/TruckData.h"
#include "shell/ExtensionMethods.h"
#include "shell/IDialogPort.h"

namespace Kivvy {

void VehicleEngine::Load(TruckData& record) {
    truckData = &record;
    const int clamped = std::clamp(record.engineLevel, 1, MaxLevel());
    if (clamped != record.engineLevel) {
        ExtensionMethods::ThisObjectLogWarning(*this, "Saved engine level " + std::to_string(record.engineLevel) +
                                                          " is outside 1.." + std::to_string(MaxLevel()) + "; using " +
                                                          std::to_string(clamped));
        record.engineLevel = clamped;
    }
}

int VehicleEngine::Level() const {
    return truckData != nullptr ? truckData->engineLevel : 1;
}

int VehicleEngine::MaxLevel() const {
    return table != nullptr ? static_cast<int>(table->engineLevelData.size()) + 1 : 1;
}

const VehicleEngineLevelData* VehicleEngine::Entry(int index) const {
    if (table == nullptr || index < 0 || index >= static_cast<int>(table->engineLevelData.size())) {
        return nullptr;
    }
    return &table->engineLevelData[static_cast<std::size_t>(index)];
}

std::optional<Currency> VehicleEngine::NextUpgradeCost() const {
    if (IsMaxLevel()) {
        return std::nullopt;
    }
    const VehicleEngineLevelData* next = Entry(std::max(Level(), 1) - 1);
    return next != nullptr ? std::optional<Currency>(next->upgradeCost) : std::nullopt;
}

// A level past the table (an unchecked upgrade) reads as the last entry.
float VehicleEngine::CurrentSpeedModifier() const {
    if (Level() <= 1) {
        return 1.0f;
    }
    const VehicleEngineLevelData* entry = Entry(std::min(Level(), MaxLevel()) - 2);
    return entry != nullptr ? entry->speedModifier : 1.0f;
}

float VehicleEngine::CurrentWeightModifier() const {
    if (Level() <= 1) {
        return 1.0f;
    }
    const VehicleEngineLevelData* entry = Entry(std::min(Level(), MaxLevel()) - 2);
    return entry != nullptr ? entry->weightModifier : 1.0f;
}

const std::string& VehicleEngine::Name() const {
    static const std::string none;
    return table != nullptr ? table->name : none;
}

void VehicleEngine::UpgradeEngine() {
    if (truckData != nullptr) {
        ++truckData->engineLevel;
    }
}

bool VehicleEngine::CanUpgradeEngine(bool isVIP) const {
    if (IsMaxLevel()) {
        ExtensionMethods::ThisObjectLog(*this, "Maximum upgrade level reached for selected engine");
        return false;
    }
    if (isVIP || Level() < NON_VIP_MAX_LEVEL) {
        return true;
    }
    IDialogPort::TextDialogOn(dialogs, "VehicleEngine", "Get VIP pack", "Purchase VIP pack to unlock more levels!");
    return false;
}

bool VehicleEngine::IsUpgradable(bool isVIP) const {
    if (IsMaxLevel()) {
        return false;
    }
    return isVIP || Level() < NON_VIP_MAX_LEVEL;
}

} // namespace Kivvy
