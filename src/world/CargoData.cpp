/*
 * Prices a job from the shortest route between its two cities. CalculateCoinsAmount is the base of
 * both currencies: the coins reward takes it as it is and the Zindo reward divides it, while the
 * random reward draws once to choose between the two.
 */
#include "world/CargoData.h"

#include <algorithm>
#include <limits>

#include "engine/core/Random.h"
#include "world/CityData.h"
#include "world/RewardRounding.h"

namespace Kivvy {
namespace {

constexpr float COINS_CAP = 1500.0f;
constexpr int ZINDO_PER_COIN_DIVISOR = 14;
constexpr float COINS_SHARE_OF_RANDOM_REWARDS = 0.8f;

} // namespace

float CargoData::DistanceMiles() const {
    if (startCity == nullptr || endCity == nullptr) {
        // Infinity still gives a finite reward, because the minimum in CalculateCoinsAmount then
        // picks the cap.
        return std::numeric_limits<float>::infinity();
    }
    return startCity->ShortestRouteLength(*endCity);
}

int CargoData::CalculateCoinsAmount(float multiplier) const {
    // The cap applies before the multiplier: 400 miles give 60 coins, or 180 at x3, while a capped
    // route at x3 pays 4500.
    const float coins = std::min(DistanceMiles() / 10.0f + 20.0f, COINS_CAP) * multiplier;
    return RoundHalfToEvenInt32(coins);
}

void CargoData::CalculateCoinsReward(float multiplier) {
    reward = Currency(CurrencyType::Coins, CalculateCoinsAmount(multiplier));
}

void CargoData::CalculateZindoReward(float multiplier) {
    // Integer division drops the remainder: 60 coins become 4 Zindo, and an amount below 14
    // becomes 0.
    reward = Currency(CurrencyType::Zindo, CalculateCoinsAmount(multiplier) / ZINDO_PER_COIN_DIVISOR);
}

void CargoData::CalculateRandomReward(float multiplier, Engine::Random& random) {
    if (random.Value() < COINS_SHARE_OF_RANDOM_REWARDS) {
        CalculateCoinsReward(multiplier);
    } else {
        CalculateZindoReward(multiplier);
    }
}

} // namespace Kivvy
