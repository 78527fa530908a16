#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
class Image;
struct Sprite;
class Text;
} // namespace Engine

namespace Kivvy {

class GameTask;
class IRewardable;
class ProgressBar;
class SimpleNotification;

// One row of the tasks screen: the task's title and text, its progress, its rewards, and the claim button once
// it is complete. Rows are made from an authored template and reused for whichever task they are given.
class TaskItem final : public Engine::Node {
public:
    static constexpr const char* PROGRESS_FORMAT = "<color=#36d936>{0}</color>/{1}";

    explicit TaskItem(std::string name = "TaskItem");

    void Load(GameTask& task);
    // Bound to the claim button: the row reports itself and drops its badge.
    void OnClaimClick();

    GameTask* Task() const { return task.Get(); }
    // "reward: " and each reward's own text, separated by ", ".
    static std::string RewardsText(const GameTask& task);
    static std::string RewardText(const IRewardable& reward);

    // Parts of the template; a clone gets its own copies.
    Engine::Weak<Engine::Text> headerLabel;
    Engine::Weak<Engine::Text> bodyLabel;
    Engine::Weak<Engine::Text> progressLabel;
    Engine::Weak<Engine::Text> rewardsLabel;
    Engine::Weak<Engine::Button> claimButton;
    Engine::Weak<ProgressBar> progressBar;
    Engine::Weak<Engine::Node> checkIcon;
    Engine::Weak<SimpleNotification> notification;
    // The paper behind the row and its two looks; a complete task's row stands out.
    Engine::Weak<Engine::Image> background;
    const Engine::Sprite* openLook = nullptr;
    const Engine::Sprite* completeLook = nullptr;

    Engine::Event<TaskItem&> onClaimClick;

protected:
    // The template's parts and looks; no task and no listeners.
    TaskItem(const TaskItem& other);
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override;

private:
    Engine::Weak<GameTask> task;
    Engine::ScopedConnection claimLink; // the claim button, bound at the first load
};

} // namespace Kivvy
