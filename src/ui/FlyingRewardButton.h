#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "shell/CurrencyWithLevelMultiplier.h"

namespace Engine {
class Random;
}

namespace Kivvy {

class CurrencyWallet;
class ProgressionPoints;

// A bonus button that flies across the road screen, paying coins or Zindo when tapped: at once (the free one)
// or after a rewarded video (the ad one).
class FlyingRewardButton : public Engine::Node {
public:
    static constexpr float STARTING_X_POSITION = 555.0f;
    static constexpr float ENDING_X_POSITION = -20.0f;

    // The system's click handler; set by the newest system.
    static inline std::function<void(FlyingRewardButton&)> onRewardClicked;

    using Engine::Node::Node;

    virtual bool IsAd() const = 0;
    // The tap: pays, then hands the button to the system.
    virtual void OnButtonClick();

    void Init(CurrencyWallet& wallet, const ProgressionPoints* xp, Engine::Random& random);
    // Picks this flight's reward (Zindo for a draw of 50 or less out of 1 to 100) and starts at the path's start.
    void Load();
    void AddReward();

    const CurrencyWithLevelMultiplier& Reward() const { return currencyWithLevelMultiplier; }
    float MoveNormalizedValue() const { return moveNormalizedValue; }

    CurrencyWithLevelMultiplier coinReward;
    CurrencyWithLevelMultiplier zindoReward;
    float movingSpeed = 0.1f; // share of the path per second

protected:
    void Update() override;

private:
    CurrencyWithLevelMultiplier currencyWithLevelMultiplier;
    CurrencyWallet* currencyWallet = nullptr;
    const ProgressionPoints* progressionPoints = nullptr;
    Engine::Random* random = nullptr;
    float moveNormalizedValue = 0;
};

class FreeFlyingRewardButton final : public FlyingRewardButton {
public:
    explicit FreeFlyingRewardButton(std::string name = "FreeFlyingRewardButton")
        : FlyingRewardButton(std::move(name)) {}
    bool IsAd() const override { return false; }
    void OnButtonClick() override;
};

class AdFlyingRewardButton final : public FlyingRewardButton {
public:
    static constexpr const char* PLACEMENT = "flying_ad";
    explicit AdFlyingRewardButton(std::string name = "AdFlyingRewardButton") : FlyingRewardButton(std::move(name)) {}
    bool IsAd() const override { return true; }
    // Pays only when the video does; a video that does not leaves the button flying.
    void OnButtonClick() override;
};

} // namespace Kivvy
