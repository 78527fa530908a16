#pragma once

#include "engine/core/DateTime.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Random;
}

namespace Kivvy {

class FlyingButtonsData;
class FlyingRewardButton;
class Game;

enum class FlyingRewardState : int {
    Ready = 0,   // a button is out
    Loading = 1, // waiting for the next
};

// Sends a bonus button across the road screen now and then: a wait of 5 to 59 seconds, then 15 seconds of
// flight; the first button of the system is the free one, later ones the ad one about a third of the time. At
// most 15 go out a day, refilled at the first tick after 14:00 local. Ticked by the road screen while shown; the
// waits are moments, so one that ended while the screen was hidden is handled at its next tick.
class FlyingButtonsSystem {
public:
    static constexpr int RANDOM_LOADING_INTERVAL_LOWER_LIMIT = 5;
    static constexpr int RANDOM_LOADING_INTERVAL_UPPER_LIMIT = 60; // exclusive
    static constexpr int REWARD_BUTTON_TIMELINE = 15;              // seconds out
    static constexpr float AD_BUTTON_DRAW = 0.66f;                 // a draw above it sends the ad button
    static constexpr float FIRST_BUTTON_HEIGHT = 80;
    static constexpr int LOWEST_HEIGHT = 60;
    static constexpr int HIGHEST_HEIGHT = 100;

    FlyingButtonsSystem(Game& game, FlyingRewardButton& freeFlyingRewardButton,
                        FlyingRewardButton& adFlyingRewardButton);
    ~FlyingButtonsSystem();
    FlyingButtonsSystem(const FlyingButtonsSystem&) = delete;
    FlyingButtonsSystem& operator=(const FlyingButtonsSystem&) = delete;

    void Tick(Engine::DateTime utcNow);
    void OnRewardClicked(FlyingRewardButton& button);

    FlyingRewardState State() const { return flyingRewardState; }
    Engine::DateTime Counter() const { return flyingRewardCounter; }
    FlyingRewardButton* CurrentButton() const { return flyingRewardButton.Get(); }

private:
    void RestartCounter(Engine::DateTime utcNow);
    void SendOut();
    void TakeBack(FlyingRewardButton& button);
    Engine::Random& Random();

    Game& game;
    Engine::Weak<FlyingRewardButton> freeFlyingRewardButton;
    Engine::Weak<FlyingRewardButton> adFlyingRewardButton;
    FlyingButtonsData& flyingButtonsData;
    bool firstRewardSpawned = false;
    FlyingRewardState flyingRewardState = FlyingRewardState::Loading;
    Engine::DateTime flyingRewardCounter;
    Engine::Weak<FlyingRewardButton> flyingRewardButton;
};

} // namespace Kivvy
