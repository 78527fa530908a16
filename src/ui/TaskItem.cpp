/*
 * Shows one task in a row of labels, bar, icon and claim button, and passes a press on. Load
 * writes the task's state into whichever parts exist, so the same row can be loaded again with
 * another task. The row claims nothing itself: it raises onClaimClick, and the Tasks screen does
 * the claiming. It holds the task weakly, so Task() can turn null.
 */
#include "ui/TaskItem.h"

#include <algorithm>
#include <array>

#include "economy/CurrencyReward.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "progression/GameTask.h"
#include "shell/Game.h"
#include "shell/ProgressionPointsAmount.h"
#include "ui/ProgressBar.h"
#include "ui/SimpleNotification.h"

namespace Kivvy {

TaskItem::TaskItem(std::string name) : Node(std::move(name)) {}

void TaskItem::Load(GameTask& shown) {
    task = Engine::Weak<GameTask>(&shown);
    // Load runs again at each reuse; a second handler would report one press twice.
    if (!claimLink.Connected()) {
        if (Engine::Button* button = claimButton.Get()) {
            claimLink = button->onClick.Add([this] { OnClaimClick(); });
        }
    }
    const int progress = shown.Progress();
    const int target = shown.Target();
    // 3 of 5 is open; 5 of 5 and 7 of 5 are both complete.
    const bool complete = progress >= target;
    if (Engine::Text* header = headerLabel.Get()) {
        header->SetText(shown.Header);
    }
    if (Engine::Text* body = bodyLabel.Get()) {
        body->SetText(shown.Body);
    }
    if (ProgressBar* bar = progressBar.Get()) {
        // A target of 0 divides to infinity or NaN; the bar clamps both.
        bar->SetRatio(std::min(static_cast<float>(progress) / static_cast<float>(target), 1.0f));
    }
    if (Engine::Text* label = progressLabel.Get()) {
        const std::array<std::string, 2> values{std::to_string(progress), std::to_string(target)};
        label->SetText(GameTask::FormatString(PROGRESS_FORMAT, values));
        label->SetActive(progress < target);
    }
    if (Engine::Node* check = checkIcon.Get()) {
        check->SetActive(complete);
    }
    if (Engine::Button* button = claimButton.Get()) {
        button->SetActive(complete);
    }
    if (Engine::Text* rewards = rewardsLabel.Get()) {
        rewards->SetText(RewardsText(shown));
    }
    if (SimpleNotification* badge = notification.Get()) {
        badge->SetNotification(complete && !shown.RewardClaimed());
    }
    if (Engine::Image* paper = background.Get()) {
        // A look that is not set leaves the paper's present sprite in place.
        if (const Engine::Sprite* look = complete ? completeLook : openLook) {
            paper->SetSprite(look);
        }
    }
}

void TaskItem::OnClaimClick() {
    // The badge goes first: the claim may reload this row with a next task that is already complete.
    if (SimpleNotification* badge = notification.Get()) {
        badge->SetNotification(false);
    }
    onClaimClick.Raise(*this);
}

std::string TaskItem::RewardsText(const GameTask& shown) {
    std::string text = "reward: ";
    for (const auto& reward : shown.Rewards) {
        if (reward != nullptr) {
            text += RewardText(*reward) + ", ";
        }
    }
    // Each reward adds its own separator, so the last one is cut: "A, B, " ends as "A, B". Without
    // rewards only the prefix remains.
    if (text.ends_with(", ")) {
        text.resize(text.size() - 2);
    }
    return text;
}

// The three types tested here supply their own text; any other reward falls through to Game's
// general wording.
std::string TaskItem::RewardText(const IRewardable& reward) {
    if (const auto* currency = dynamic_cast<const CurrencyReward*>(&reward)) {
        return currency->currency.ToString();
    }
    if (const auto* points = dynamic_cast<const ProgressionPointsAmount*>(&reward)) {
        return points->ToString();
    }
    if (const auto* truck = dynamic_cast<const Truck*>(&reward)) {
        return truck->ToString();
    }
    return Game::GetRewardableText(&reward);
}

// The copied handles still point at the source row's parts until RemapClonedReferences runs.
// claimLink stays unconnected, so the clone's first Load binds its own button.
TaskItem::TaskItem(const TaskItem& other)
    : Node(other), headerLabel(other.headerLabel), bodyLabel(other.bodyLabel), progressLabel(other.progressLabel),
      rewardsLabel(other.rewardsLabel), claimButton(other.claimButton), progressBar(other.progressBar),
      checkIcon(other.checkIcon), notification(other.notification), background(other.background),
      openLook(other.openLook), completeLook(other.completeLook) {}

std::unique_ptr<Engine::Node> TaskItem::CloneSelf() const {
    // The copy constructor is protected, so std::make_unique could not call it.
    return std::unique_ptr<Engine::Node>(new TaskItem(*this));
}

// Each part handle copied by the constructor needs its line here, or a clone would write into the
// template's part. The two looks are shared sprites and stay as copied.
void TaskItem::RemapClonedReferences(const Engine::CloneMap& map) {
    map.Remap(headerLabel);
    map.Remap(bodyLabel);
    map.Remap(progressLabel);
    map.Remap(rewardsLabel);
    map.Remap(claimButton);
    map.Remap(progressBar);
    map.Remap(checkIcon);
    map.Remap(notification);
    map.Remap(background);
}

} // namespace Kivvy
