/*
 * Works out what a job pays and ties its view to its lifetime: the view is destroyed with the job,
 * or parked under a hidden container until it is shown again.
 */
#include "world/Cargo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/CargoView.h"
#include "world/RewardRounding.h"

namespace Kivvy {
namespace {

constexpr float XP_PER_MILE = 0.005f;
constexpr float XP_CAP = 50.0f;

// The name getters return references, so the empty name must outlive their calls.
const std::string NO_SPRITE;

} // namespace

Cargo::~Cargo() {
    if (CargoView* shown = view.Get()) {
        shown->Destroy();
    }
}

void Cargo::ReturnView(Engine::Node* hidden) {
    CargoView* shown = view.Get();
    if (shown != nullptr && hidden != nullptr && shown->Parent() != hidden) {
        shown->SetParent(*hidden, Engine::ReparentMode::KeepLocalLayout);
    }
}

void Cargo::AdjustCoinsReward(float rewardModifier) {
    if (cargoData.reward.Type == CurrencyType::Coins) {
        // The result is stored back, so tolls compound and each one rounds up: 101 at 0.9 becomes
        // 91, then 82.
        cargoData.reward.Amount = AdjustedReward(cargoData.reward.Amount, rewardModifier);
    }
}

int Cargo::AdjustedReward(std::int64_t reward, float rewardModifier) {
    const float adjusted = std::ceil(static_cast<float>(reward) * rewardModifier);
    // A NaN factor leads here, as does zero times infinity.
    if (std::isnan(adjusted)) {
        // No factor to apply: the reward stays what it was.
        return static_cast<int>(std::clamp<std::int64_t>(reward, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
    }
    return SaturatingInt32(adjusted);
}

std::int64_t Cargo::CalculateXpReward() const {
    // 1,500 miles give 7.5, paid as 8; 12,000 give 60, held at 50.
    const float xp = std::min(std::ceil(cargoData.DistanceMiles() * XP_PER_MILE), XP_CAP);
    return static_cast<std::int64_t>(xp);
}

const std::string& Cargo::SpriteName() const {
    return cargoSpriteData == nullptr ? NO_SPRITE : cargoSpriteData->sprite;
}

const std::string& Cargo::CardSpriteName() const {
    return cargoSpriteData == nullptr ? NO_SPRITE : cargoSpriteData->CardSprite();
}

} // namespace Kivvy
