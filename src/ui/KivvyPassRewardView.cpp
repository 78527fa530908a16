/*
 * Turns a tile's reward state and its unlocked flag into visible parts, with SetState storing the
 * state and UpdateView redrawing from both.
 */
#include "ui/KivvyPassRewardView.h"

#include "engine/ui/Button.h"

namespace Kivvy {
namespace {

void Show(const Engine::Weak<Engine::Node>& node, bool shown) {
    if (Engine::Node* part = node.Get()) {
        part->SetActive(shown);
    }
}

} // namespace

void KivvyPassRewardView::SetState(KivvyPassRewardState value) {
    state = value;
    UpdateView();
}

void KivvyPassRewardView::UpdateView() {
    Show(checkIcon, state == KivvyPassRewardState::Claimed);
    Show(claimedRibbon, state == KivvyPassRewardState::Claimed);
    Show(tint, state == KivvyPassRewardState::Unreached);
    Show(glow, state == KivvyPassRewardState::Unclaimed);
    // The lock follows RewardUnlocked alone, so changing that flag shows only after the next
    // UpdateView or SetState.
    Show(lockIcon, !RewardUnlocked);
    if (Engine::Button* button = rewardButton.Get()) {
        button->SetInteractable(state == KivvyPassRewardState::Unclaimed);
    }
}

} // namespace Kivvy
