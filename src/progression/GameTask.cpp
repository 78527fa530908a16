/*
 * Counts game events towards a target and pays out rewards once. RegisterTask connects the event
 * to MakeProgress, which raises completion through CompleteTask on reaching the target;
 * ClaimReward later checks the same record, grants the rewards and tells the claim listeners. The
 * int-fed variant replaces the subscription and adds amounts instead of ones. RestoreData and the
 * setters write the record directly and raise nothing, so a task loaded at its target is complete
 * without its listeners having run.
 */
#include "progression/GameTask.h"

#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/IRewardable.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// "Drive {0} times" with target 5 becomes "Drive 5 times". This runs at construction only, so a
// later SetTarget does not change the Body.
std::string FormatWithTarget(std::string_view body, int target) {
    const std::string arguments[] = {std::to_string(target)};
    return GameTask::FormatString(body, arguments);
}

// A null reward becomes an empty list, not a list holding a null.
GameTask::RewardList OneReward(std::shared_ptr<IRewardable> reward) {
    GameTask::RewardList rewards;
    if (reward != nullptr) {
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

} // namespace

// The event is only remembered here; nothing is counted until RegisterTask.
GameTask::GameTask(std::string id, std::string header, std::string body, int progress, int target, RewardList rewards,
                   Engine::Event<>* event, TaskListener onComplete, TaskListener onClaim)
    : Header(std::move(header)), Body(FormatWithTarget(body, target)), Rewards(std::move(rewards)),
      referenceToEvent(event) {
    gameTaskData.id = std::move(id);
    gameTaskData.progress = progress;
    gameTaskData.target = target;
    if (onComplete) {
        (void)onTaskComplete.Add(std::move(onComplete));
    }
    if (onClaim) {
        (void)onRewardClaim.Add(std::move(onClaim));
    }
}

GameTask::GameTask(std::string id, std::string header, std::string body, int progress, int target,
                   std::shared_ptr<IRewardable> reward, Engine::Event<>* event, TaskListener onComplete,
                   TaskListener onClaim)
    : GameTask(std::move(id), std::move(header), std::move(body), progress, target, OneReward(std::move(reward)), event,
               std::move(onComplete), std::move(onClaim)) {}

GameTask::~GameTask() = default;

GameTask& GameTask::OnlyWhen(std::function<bool()> eligible) {
    condition = std::move(eligible);
    return *this;
}

void GameTask::AddOnTaskRegisterListener(std::function<void()> action) {
    (void)onTaskRegister.Add(std::move(action));
}

// A task without an event gets an empty connection and still raises onTaskRegister, so its
// register listeners can do their work.
void GameTask::RegisterTask() {
    // Assigning drops the previous subscription first.
    eventLink = referenceToEvent != nullptr ? referenceToEvent->Add([this] { MakeProgress(); }) : Engine::Connection();
    onTaskRegister.Raise();
}

void GameTask::UnregisterTask() {
    eventLink.Disconnect();
    // The claim listeners stay, so a finished task can still be claimed and reported after this.
    onTaskComplete.RemoveAll();
}

void GameTask::MakeProgress() {
    ++gameTaskData.progress;
    // Equality keeps completion to a single step: with target 3, going from 2 to 3 raises it and
    // going from 3 to 4 does not.
    if (gameTaskData.progress == gameTaskData.target) {
        CompleteTask(true);
    }
}

void GameTask::OverrideProgress(int progress, bool invokeTaskDone) {
    gameTaskData.progress = progress;
    if (invokeTaskDone && gameTaskData.progress == gameTaskData.target) {
        CompleteTask(true);
    }
}

// Steps to one below the target and lets MakeProgress land on it. Any surplus is lost, and a task
// already complete raises completion again. The call without an amount is the counting one, so an
// int-fed task logs its mission on this path too.
void GameTask::InstantCompleteTask() {
    gameTaskData.progress = gameTaskData.target - 1;
    MakeProgress();
}

void GameTask::CompleteTask(bool logMission) {
    // The task is still used after the listeners return, so a completion listener must not release
    // its last owner.
    onTaskComplete.Raise(*this);
    if (logMission) {
        Analytics::LogMissionFinished(Id());
    }
}

void GameTask::ClaimReward(Game& game) {
    if (!Completed() || RewardClaimed()) {
        DialogSystem::TextDialog("Something went wrong", "Can't claim the reward...");
        return;
    }
    // A claim listener may replace the set that owns this task; the task lives until its claim is over.
    const std::shared_ptr<GameTask> keepAlive = weak_from_this().lock();
    // Set first, so a grant that leads back into this method is turned away by the check above.
    gameTaskData.rewardClaimed = true;
    const std::string id = Id();
    for (const std::shared_ptr<IRewardable>& reward : Rewards) {
        if (reward != nullptr) {
            (void)reward->GrantReward(game, Analytics::Source::GameTask, id);
        }
    }
    // Raised after the loop, so listeners find the grants already attempted.
    onRewardClaim.Raise(*this);
}

void GameTask::RestoreData(const GameTaskData& saved) {
    // Built with target 5 and saved at 4 of 3, the task keeps target 5 and shows 4 of 5, so it is
    // open again.
    if (ExtensionMethods::GameTaskWasChangedSinceTheLastVersion(saved, gameTaskData)) {
        gameTaskData.progress = saved.progress;
        gameTaskData.rewardClaimed = saved.rewardClaimed;
        return;
    }
    gameTaskData = saved;
}

// Works in one pass from left to right and never rescans an inserted argument, so braces inside an
// argument come out as they are.
std::string GameTask::FormatString(std::string_view text, std::span<const std::string> arguments) {
    std::string result;
    result.reserve(text.size());
    // Gives back the whole original text, so a half-built result never reaches the caller.
    const auto fail = [text](std::string_view why) {
        Engine::Log::Error("[GameTask] Could not format \"" + std::string(text) + "\": " + std::string(why));
        return std::string(text);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                result += '}';
                ++i;
                continue;
            }
            return fail("a closing brace without its opening one");
        }
        if (c != '{') {
            result += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            result += '{';
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        // An empty "{}" has its closing brace directly after the opening one.
        if (close == std::string_view::npos || close == i + 1) {
            return fail("an unclosed or empty placeholder");
        }
        std::size_t index = 0;
        for (std::size_t k = i + 1; k < close; ++k) {
            // The size check also stops long numbers before they can overflow: with one argument,
            // "{25}" reaches index 2 after its first digit and is refused at the second. "{2}"
            // ends the loop and is refused below.
            if (text[k] < '0' || text[k] > '9' || index > arguments.size()) {
                return fail("a placeholder that is not an argument number");
            }
            index = index * 10 + static_cast<std::size_t>(text[k] - '0');
        }
        if (index >= arguments.size()) {
            return fail("a placeholder past the arguments");
        }
        result += arguments[index];
        // Continues at the closing brace, which the loop's own step then passes.
        i = close;
    }
    return result;
}

// The base is given no plain event, because this class keeps the amount event itself and
// subscribes to it in its own RegisterTask.
GameTaskInt::GameTaskInt(std::string id, std::string header, std::string body, int progress, int target,
                         RewardList rewards, Engine::Event<int>* event, TaskListener onComplete, TaskListener onClaim)
    : GameTask(std::move(id), std::move(header), std::move(body), progress, target, std::move(rewards), nullptr,
               std::move(onComplete), std::move(onClaim)),
      referenceToIntEvent(event) {}

GameTaskInt::GameTaskInt(std::string id, std::string header, std::string body, int progress, int target,
                         std::shared_ptr<IRewardable> reward, Engine::Event<int>* event, TaskListener onComplete,
                         TaskListener onClaim)
    : GameTaskInt(std::move(id), std::move(header), std::move(body), progress, target, OneReward(std::move(reward)),
                  event, std::move(onComplete), std::move(onClaim)) {}

void GameTaskInt::RegisterTask() {
    eventLink = referenceToIntEvent != nullptr ? referenceToIntEvent->Add([this](int value) { MakeProgress(value); })
                                               : Engine::Connection();
}

void GameTaskInt::UnregisterTask() {
    eventLink.Disconnect();
    onTaskComplete.RemoveAll();
}

void GameTaskInt::MakeProgress(int value) {
    const int before = gameTaskData.progress;
    // Only a step that crosses into the target completes: a task already there stays quiet, even for a 0.
    if (before < gameTaskData.target && before + value >= gameTaskData.target) {
        // Listeners see the task exactly at its target; the rest of the amount comes on top afterwards.
        gameTaskData.progress = gameTaskData.target;
        // No mission is logged for a task completed by an amount.
        CompleteTask(false);
    }
    // With target 10, progress 8 and value 5, listeners see 10 and the task ends at 13. The sum
    // starts from the value read at the top, so progress set by a listener is overwritten.
    gameTaskData.progress = before + value;
}

} // namespace Kivvy
