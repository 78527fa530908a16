/*
 * Shows one task in a quest row and passes claim clicks on to the registered listeners. Bind
 * points the row at a task and UpdateView redraws from that task's current values, so it has to
 * run again after the task changes. The task is held weakly, and a row whose task has gone hides
 * itself at its next redraw.
 */
#include "ui/KivvyPassTask.h"

#include "economy/CurrencyReward.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "progression/GameTask.h"
#include "shell/ProgressionPointsAmount.h"
#include "ui/ProgressBar.h"

namespace Kivvy {

void KivvyPassTask::Bind(GameTask* task) {
    gameTask = Engine::Weak<GameTask>(task);
    // The row is switched on here because UpdateView only ever hides it.
    SetActive(task != nullptr);
    UpdateView();
}

GameTask* KivvyPassTask::Task() const {
    return gameTask.Get();
}

std::string KivvyPassTask::RewardText(const GameTask& task) {
    std::string text;
    for (const auto& reward : task.Rewards) {
        if (const auto* currency = dynamic_cast<const CurrencyReward*>(reward.get())) {
            text += std::to_string(currency->currency.Amount) + " " + currency->currency.GetTextIcon() + ", ";
        } else if (const auto* points = dynamic_cast<const ProgressionPointsAmount*>(reward.get())) {
            text += std::to_string(points->points) + " XP, ";
        } else {
            text += "Unknown, ";
        }
    }
    // Each entry ends in a separator, so the last two characters go: "200 XP, " becomes "200 XP".
    // With no rewards the text stays empty.
    if (text.ends_with(", ")) {
        text.resize(text.size() - 2);
    }
    return text;
}

void KivvyPassTask::UpdateView() {
    const GameTask* task = gameTask.Get();
    if (task == nullptr) {
        // Nothing to read through: a row without its task stays hidden.
        SetActive(false);
        return;
    }
    const bool claimed = task->RewardClaimed();
    if (Engine::Text* label = taskDescriptionLabel.Get()) {
        label->SetText(claimed ? "Task complete, wait for new task!" : task->Body);
    }
    const int target = task->Target();
    // A target of zero or less counts as full, which also avoids dividing by zero.
    const float ratio = target > 0 ? static_cast<float>(task->Progress()) / static_cast<float>(target) : 1.0f;
    if (ProgressBar* bar = progressBar.Get()) {
        bar->SetRatio(ratio);
        bar->SetActive(!claimed);
    }
    if (Engine::Text* label = progressBarLabel.Get()) {
        // Widened before multiplying, since a progress of 30000000 times 100 would overflow a
        // 32-bit int. The division truncates: 2 of 3 gives 66%.
        const long long percent = target > 0 ? static_cast<long long>(task->Progress()) * 100 / target : 100;
        label->SetText(task->ProgressInPercent ? std::to_string(percent) + "%"
                                               : std::to_string(task->Progress()) + "/" + std::to_string(target));
        label->SetActive(!claimed);
    }
    if (Engine::Button* button = rewardButton.Get()) {
        button->SetActive(task->Completed() && !claimed);
    }
    const std::string reward = RewardText(*task);
    if (Engine::Text* label = rewardLabel.Get()) {
        label->SetText(reward);
        label->SetActive(!claimed);
    }
    if (Engine::Text* label = rewardButtonLabel.Get()) {
        label->SetText(reward);
    }
}

void KivvyPassTask::OnRewardButtonClick() {
    GameTask* task = gameTask.Get();
    if (task == nullptr) {
        return;
    }
    // The claim may move a chain on; the listeners after it rebind this row.
    const std::shared_ptr<GameTask> keepAlive = task->shared_from_this();
    // Iterates over a copy, so a listener may change OnClaimTaskReward without invalidating the
    // loop.
    const std::vector<ClaimListener> listeners = OnClaimTaskReward;
    for (const ClaimListener& listener : listeners) {
        listener(*task);
    }
    // Reads the bound task afresh, so if a listener rebound the row, the new task is drawn and not
    // the claimed one.
    UpdateView();
}

} // namespace Kivvy
