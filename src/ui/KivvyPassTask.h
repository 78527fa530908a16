#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
class Text;
} // namespace Engine

namespace Kivvy {

class GameTask;
class ProgressBar;

// One quest row of the pass screen: its timer line, the task's text, its progress, and the claim button with the
// reward once the task is complete. A row with no task behind it is hidden.
class KivvyPassTask final : public Engine::Node {
public:
    using ClaimListener = std::function<void(GameTask&)>;

    explicit KivvyPassTask(std::string name = "KivvyPassTask") : Node(std::move(name)) {}

    // None hides the row.
    void Bind(GameTask* task);
    GameTask* Task() const;
    void UpdateView();
    // The claim callbacks in order (the claim first, then the chain rows rebind), then the row redraws.
    void OnRewardButtonClick();
    // "{amount} {icon}" for currencies, "{points} XP" for experience, "Unknown" otherwise, joined by ", ".
    static std::string RewardText(const GameTask& task);

    std::vector<ClaimListener> OnClaimTaskReward;

    Engine::Weak<Engine::Text> timerLabel;
    Engine::Weak<Engine::Text> taskDescriptionLabel;
    Engine::Weak<ProgressBar> progressBar;
    Engine::Weak<Engine::Text> progressBarLabel;
    Engine::Weak<Engine::Button> rewardButton;
    Engine::Weak<Engine::Text> rewardButtonLabel;
    Engine::Weak<Engine::Text> rewardLabel;

private:
    Engine::Weak<GameTask> gameTask;
};

} // namespace Kivvy
