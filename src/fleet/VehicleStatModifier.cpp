/*
 * Turns a part's stored factor and level into the multiplier in force, and sorts and names the
 * modifier kinds. The functions keep no state and can be called in any order. The level and the
 * table's maximum come from the caller, and neither is clamped here.
 */
#include "fleet/VehicleStatModifier.h"

namespace Kivvy {

std::string_view EnumName(VehicleStatModifierType type) {
    switch (type) {
    case VehicleStatModifierType::SpeedModifier:
        return "SpeedModifier";
    case VehicleStatModifierType::WeightModifier:
        return "WeightModifier";
    case VehicleStatModifierType::RangeModifier:
        return "RangeModifier";
    case VehicleStatModifierType::EdgeRangeExhaustionRateModifier:
        return "EdgeRangeExhaustionRateModifier";
    case VehicleStatModifierType::EdgeSpeedModifier:
        return "EdgeSpeedModifier";
    case VehicleStatModifierType::EdgeMaxSpeedModifier:
        return "EdgeMaxSpeedModifier";
    case VehicleStatModifierType::EdgeRewardModifier:
        return "EdgeRewardModifier";
    case VehicleStatModifierType::AnimalCapacityModifier:
        return "AnimalCapacityModifier";
    case VehicleStatModifierType::RefillRateModifier:
        return "RefillRateModifier";
    case VehicleStatModifierType::CrateCapacityModifier:
        return "CrateCapacityModifier";
    case VehicleStatModifierType::FrozenGoodsCapacityModifier:
        return "FrozenGoodsCapacityModifier";
    case VehicleStatModifierType::LiquidCapacityModifier:
        return "LiquidCapacityModifier";
    case VehicleStatModifierType::SuperHeavyCapacityModifier:
        return "SuperHeavyCapacityModifier";
    }
    // Reached by a number outside the enum, such as one cast from data. The switch has no default
    // label, so a compiler can warn when a new kind lacks a name.
    return {};
}

bool IsCapacityModifier(VehicleStatModifierType type) {
    switch (type) {
    case VehicleStatModifierType::AnimalCapacityModifier:
    case VehicleStatModifierType::CrateCapacityModifier:
    case VehicleStatModifierType::FrozenGoodsCapacityModifier:
    case VehicleStatModifierType::LiquidCapacityModifier:
    case VehicleStatModifierType::SuperHeavyCapacityModifier:
        return true;
    default:
        return false;
    }
}

float VehicleStatModifier::GetValue(int partLevel, int maxLevel) const {
    // Also keeps the division below from dividing by zero.
    if (maxLevel < 1) {
        return value;
    }
    // With a value of 1.5 and a maxLevel of 5, each level adds 0.1, so level 3 gives 1.3. Level 0
    // gives 1, and a level above maxLevel carries on along the same line past the value.
    return (value - 1.0f) / static_cast<float>(maxLevel) * static_cast<float>(partLevel) + 1.0f;
}

} // namespace Kivvy
