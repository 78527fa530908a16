#pragma once

#include <string_view>

namespace Kivvy {

// Which truck value a part's modifier multiplies. The capacity kinds multiply nothing.
enum class VehicleStatModifierType : int {
    SpeedModifier = 0,
    WeightModifier = 1,
    RangeModifier = 2,
    EdgeRangeExhaustionRateModifier = 3,
    EdgeSpeedModifier = 4,
    EdgeMaxSpeedModifier = 5,
    EdgeRewardModifier = 6,
    AnimalCapacityModifier = 7,
    RefillRateModifier = 8,
    CrateCapacityModifier = 9,
    FrozenGoodsCapacityModifier = 10,
    LiquidCapacityModifier = 11,
    SuperHeavyCapacityModifier = 12,
};

// The value name ("RangeModifier"); empty for a value without one.
std::string_view EnumName(VehicleStatModifierType type);
bool IsCapacityModifier(VehicleStatModifierType type);

// One stat factor of a part: `value` is the factor reached at the part's maximum level.
struct VehicleStatModifier {
    // Grows linearly from 1 + (value - 1) / maxLevel at level 1 to exactly `value` at maxLevel, in single
    // precision. A table without levels (maxLevel below 1) gives `value`.
    float GetValue(int partLevel, int maxLevel) const;

    VehicleStatModifierType type = VehicleStatModifierType::SpeedModifier;
    float value = 1.0f;
};

} // namespace Kivvy
