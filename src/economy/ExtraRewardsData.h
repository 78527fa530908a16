#pragma once

#include <optional>
#include <vector>

#include "economy/CityEdgeExtraRewardData.h"
#include "world/ExtraRewardType.h"
#include "engine/core/DateTime.h"

namespace Kivvy {

struct ExtraRewardTypeChance {
    ExtraRewardType rewardType = ExtraRewardType::None;
    float chance = 0.0f;
};

// The road extra rewards' saved state, and the fixed odds of each kind.
class ExtraRewardsData {
public:
    static constexpr int MAX_CITY_KEYS_GENERATED = 100;
    static constexpr int MAX_GENERATED_EXTRA_REWARDS = 30;
    static constexpr Engine::TimeSpan REWARD_GENERATION_COOLDOWN = Engine::TimeSpan(0, 30, 0);

    Engine::DateTime lastGeneration; // The last successful generation; the minimum time for none.
    std::vector<CityEdgeExtraRewardData> cityEdgesExtraRewards;
    int cityKeysGenerated = 0; // City-key rewards ever put on roads.

    // Not saved.
    std::vector<ExtraRewardTypeChance> rewardsChances = {
        {ExtraRewardType::CityKey, 0.5f}, {ExtraRewardType::Part, 0.3f},      {ExtraRewardType::Coins, 0.1f},
        {ExtraRewardType::Zindo, 0.05f},  {ExtraRewardType::PlayerXp, 0.05f},
    };

    // The weights of one draw: a kind that cannot be given any more (city keys past their cap; parts when
    // partsCapped) gets none and its weight is shared among the kinds that still have one.
    std::vector<ExtraRewardTypeChance> ChancesForDraw(bool partsCapped) const;
    // The first kind with a weight whose running sum of weights reaches the roll; none when no sum does.
    static std::optional<ExtraRewardType> Pick(const std::vector<ExtraRewardTypeChance>& chances, float roll);

    template <class A> void Members(A& a) {
        a("lastGeneration", lastGeneration);
        a("cityEdges", cityEdgesExtraRewards);
        a("cityKeysGenerated", cityKeysGenerated);
    }
};

} // namespace Kivvy
