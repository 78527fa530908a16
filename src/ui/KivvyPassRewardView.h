#pragma once

#include <string>

#include "engine/scene/Weak.h"
#include "ui/RewardView.h"

namespace Engine {
class Button;
}

namespace Kivvy {

enum class KivvyPassRewardState : int { Claimed = 0, Unclaimed = 1, Unreached = 2 };

// One reward tile of the pass track: claimed shows a tick and a ribbon, unreached is dimmed, unclaimed glows and
// takes clicks; a premium tile carries a lock until the premium track is granted (free tiles have none).
class KivvyPassRewardView final : public RewardView {
public:
    explicit KivvyPassRewardView(std::string name = "KivvyPassRewardView") : RewardView(std::move(name)) {}

    KivvyPassRewardState State() const { return state; }
    // Redraws the tile.
    void SetState(KivvyPassRewardState value);
    void UpdateView();

    Engine::Weak<Engine::Node> checkIcon;
    Engine::Weak<Engine::Node> lockIcon; // none on free tiles
    Engine::Weak<Engine::Node> tint;
    Engine::Weak<Engine::Node> glow;
    Engine::Weak<Engine::Node> claimedRibbon;
    Engine::Weak<Engine::Button> rewardButton;
    Engine::Weak<Engine::Node> truckHolder; // where a truck reward's truck stands
    bool RewardUnlocked = false;

private:
    KivvyPassRewardState state = KivvyPassRewardState::Unreached;
};

} // namespace Kivvy
