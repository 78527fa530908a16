/*
 * Turns the base odds into the weights of one draw and a roll into a kind: ChancesForDraw adjusts
 * a copy of the table, which Pick then walks in order.
 */
#include "economy/ExtraRewardsData.h"

namespace Kivvy {

std::vector<ExtraRewardTypeChance> ExtraRewardsData::ChancesForDraw(bool partsCapped) const {
    std::vector<ExtraRewardTypeChance> chances = rewardsChances;
    int zeroed = 0;
    float spread = 0.0f;
    for (ExtraRewardTypeChance& entry : chances) {
        const bool capped =
            (entry.rewardType == ExtraRewardType::CityKey && cityKeysGenerated >= MAX_CITY_KEYS_GENERATED) ||
            (entry.rewardType == ExtraRewardType::Part && partsCapped);
        if (capped) {
            spread += entry.chance;
            entry.chance = 0.0f;
            ++zeroed;
        }
    }
    const int remaining = static_cast<int>(chances.size()) - zeroed;
    if (zeroed >= 1 && spread > 0.0f && remaining > 0) {
        // With only city keys capped, their 0.5 goes to four kinds at 0.125 each; parts rise from
        // 0.3 to 0.425 and the sum stays 1.
        const float share = spread / static_cast<float>(remaining);
        for (ExtraRewardTypeChance& entry : chances) {
            if (entry.chance > 0.0f) {
                entry.chance += share;
            }
        }
    }
    return chances;
}

std::optional<ExtraRewardType> ExtraRewardsData::Pick(const std::vector<ExtraRewardTypeChance>& chances, float roll) {
    float sum = 0.0f;
    for (const ExtraRewardTypeChance& entry : chances) {
        sum += entry.chance;
        // A kind without weight is never drawn, not even by a roll of exactly 0.
        if (entry.chance > 0.0f && sum >= roll) {
            // With the default odds a roll of 0.6 passes city keys at 0.5 and stops at parts,
            // where the sum is 0.8.
            return entry.rewardType;
        }
    }
    return std::nullopt;
}

} // namespace Kivvy
