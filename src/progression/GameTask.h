#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "progression/GameTaskData.h"

namespace Kivvy {

class Game;
class IRewardable;

// One task: a counter bound to one game event, with a target, rewards and a saved record. Registering
// subscribes the counter to the event; reaching the target raises onTaskComplete; the player claims the rewards
// once. Task systems own their tasks through shared pointers, so a claim keeps its task alive even when the
// claim's own listeners replace the set; screens hold Weak handles.
class GameTask : public Engine::Weakable, public std::enable_shared_from_this<GameTask> {
public:
    using RewardList = std::vector<std::shared_ptr<IRewardable>>;
    using TaskListener = std::function<void(GameTask&)>;

    // The body is formatted once with the target as {0}.
    GameTask(std::string id, std::string header, std::string body, int progress, int target, RewardList rewards,
             Engine::Event<>* event, TaskListener onComplete = {}, TaskListener onClaim = {});
    GameTask(std::string id, std::string header, std::string body, int progress, int target,
             std::shared_ptr<IRewardable> reward, Engine::Event<>* event, TaskListener onComplete = {},
             TaskListener onClaim = {});
    GameTask(const GameTask&) = delete;
    GameTask& operator=(const GameTask&) = delete;
    virtual ~GameTask();

    std::string Id() const { return gameTaskData.id.value_or(""); }
    void SetId(std::string id) { gameTaskData.id = std::move(id); }
    int Progress() const { return gameTaskData.progress; }
    void SetProgress(int progress) { gameTaskData.progress = progress; }
    int Target() const { return gameTaskData.target; }
    void SetTarget(int target) { gameTaskData.target = target; }
    bool Completed() const { return Progress() >= Target(); }
    bool RewardClaimed() const { return gameTaskData.rewardClaimed; }
    void SetRewardClaimed(bool claimed) { gameTaskData.rewardClaimed = claimed; }
    bool IsEligible() const { return !condition || condition(); }
    bool HasCondition() const { return static_cast<bool>(condition); }
    const GameTaskData& Data() const { return gameTaskData; }

    // Sets the eligibility predicate; returns the same task for building tables.
    GameTask& OnlyWhen(std::function<bool()> eligible);
    void AddOnTaskRegisterListener(std::function<void()> action);
    void ShowProgressInPercent(bool flag) { ProgressInPercent = flag; }

    // Subscribes the counter to its event, once however often it is called, then raises onTaskRegister.
    virtual void RegisterTask();
    // Drops the counter and every completion listener: registered again, the task no longer reports completion.
    virtual void UnregisterTask();

    // One more; completion is raised only at the step that lands on the target.
    void MakeProgress();
    void OverrideProgress(int progress, bool invokeTaskDone);
    void InstantCompleteTask();
    // Grants the rewards once the task is complete; otherwise, or once claimed, the "Something went wrong"
    // dialog and nothing changes. The claim flag is set before the grants, and a grant that fails undoes nothing.
    void ClaimReward(Game& game);
    // A saved record whose target differs from the built one gives only its progress and claim flag; otherwise
    // it replaces the built record whole.
    void RestoreData(const GameTaskData& saved);

    // {0}, {1}... replaced by the arguments, "{{" and "}}" by single braces. A text that does not fit its
    // arguments is logged as an error and returned unchanged.
    static std::string FormatString(std::string_view text, std::span<const std::string> arguments);

    std::string Header;
    std::string Body;
    bool ProgressInPercent = false;
    RewardList Rewards; // never absent: empty when built without rewards

    Engine::Event<GameTask&> onTaskComplete;
    Engine::Event<GameTask&> onRewardClaim;
    Engine::Event<> onTaskRegister;

protected:
    // Raises completion and, for counting tasks, the analytics event.
    void CompleteTask(bool logMission);

    GameTaskData gameTaskData;
    Engine::ScopedConnection eventLink; // the counter on the bound event while registered

private:
    Engine::Event<>* referenceToEvent = nullptr; // a static game event; none for int-fed tasks
    std::function<bool()> condition;
};

// A task fed by an event that carries an amount (seconds driven, coins earned).
class GameTaskInt final : public GameTask {
public:
    GameTaskInt(std::string id, std::string header, std::string body, int progress, int target, RewardList rewards,
                Engine::Event<int>* event, TaskListener onComplete = {}, TaskListener onClaim = {});
    GameTaskInt(std::string id, std::string header, std::string body, int progress, int target,
                std::shared_ptr<IRewardable> reward, Engine::Event<int>* event, TaskListener onComplete = {},
                TaskListener onClaim = {});

    // Raises no onTaskRegister.
    void RegisterTask() override;
    void UnregisterTask() override;
    using GameTask::MakeProgress;
    // Adds the amount; completion is raised when the amount carries the progress from below the target to or
    // past it, and never for a task already at or above it.
    void MakeProgress(int value);

private:
    Engine::Event<int>* referenceToIntEvent = nullptr;
};

} // namespace Kivvy
