#pragma once

#include <vector>

#include "shell/Currency.h"
#include "world/CityType.h"

namespace Kivvy {

// What a city gives at one level.
struct CityUpgradeLevel {
    int numberOfJobs = 0;     // jobs generated at each refresh
    float refillBoost = 0.0f; // fraction in [0, 1): how much faster trucks refuel in the city
    int numberOfLayovers = 0; // jobs that may be left in the city as layovers
};

// The level table of one city type. Level L reads upgradeLevels[L - 1]; upgradePrices[L - 1] is the price of
// going from level L to L + 1, so the table holds one price per level below the maximum.
struct CityUpgradeData {
    std::vector<CityUpgradeLevel> upgradeLevels;
    std::vector<Currency> upgradePrices;
    CityType cityType = CityType::Normal;
};

} // namespace Kivvy
