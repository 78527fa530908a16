#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/CurrencyWithLevelMultiplier.h"

namespace Kivvy {

// The authored rewards of the rewarded videos: the ad ladder's rungs and free reward, and the flying buttons'.
struct AdRewardsContent {
    static constexpr const char* FILE = "adRewards.json";

    std::vector<CurrencyWithLevelMultiplier> rungs;
    int rungButtons = 0; // buttons of the ladder; those past the rewards pay the last one
    CurrencyWithLevelMultiplier freeReward;
    CurrencyWithLevelMultiplier flyingCoins;
    CurrencyWithLevelMultiplier flyingZindo;
    float movingSpeed = 0.1f; // share of the flight per second

    // Nothing to claim (one log line) when the file does not read.
    static AdRewardsContent Load(const std::filesystem::path& dataFolder);
    static AdRewardsContent Parse(const std::string& text);
};

} // namespace Kivvy
