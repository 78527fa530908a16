/*
 * Reveals granted parts one at a time as a small state machine. Taps on the crate lead from
 * Appearing through Idle and Opening to ShowingCards; from there, closing each detail card
 * re-enters the same state, which places the card just seen in the grid and shows the next, until
 * Done brings up the button. SetState is the one place that changes the state, and rewardIndex
 * holds the next reward to show. Cards are pooled, each at the position of its reward. Hide can
 * store the progress, and Show then resumes it.
 */
#include "fleet/PartsChestPopup.h"

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "fleet/PartDetailsCard.h"
#include "fleet/Truck.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehiclePartBase.h"
#include "shell/Game.h"
#include "ui/RewardView.h"

namespace Kivvy {

PartsChestPopup::PartsChestPopup(std::string name) : Screen(std::move(name)) {
    // The default card ignores the tap callback it is given; a factory whose cards should reopen
    // the details has to connect it.
    makeCard = [](Engine::Node& grid, std::function<void()>) -> RewardView& { return grid.AddChild<RewardView>(); };
}

PartsChestPopup* PartsChestPopup::Open(Game& game, const VehiclePartBase& granted) {
    return Open(game, granted.GrantedRewards());
}

PartsChestPopup* PartsChestPopup::Open(Game& game, std::span<const std::pair<VehiclePart*, int>> granted) {
    PartsChestPopup* popup = game.ShowScreen<PartsChestPopup>();
    // The screen is shown first and loaded after, and null goes back to the caller if it could not
    // be shown.
    if (popup != nullptr) {
        popup->Load(granted);
    }
    return popup;
}

void PartsChestPopup::Show() {
    Screen::Show();
    if (!storedState) {
        return;
    }
    // Taken out and cleared before use, so a later Show without a newly stored state doesn't
    // restore the same progress again.
    ChestStoredState restored = std::move(*storedState);
    storedState.reset();
    rewards = std::move(restored.rewards);
    rewardIndex = restored.rewardIndex;
    // Every card revealed before the one being shown goes back into the grid, also when the popup was reused
    // in between and its cards were hidden.
    const int revealed = restored.currentState == CrateState::Done ? static_cast<int>(rewards.size()) : rewardIndex;
    if (restored.currentState == CrateState::ShowingCards || restored.currentState == CrateState::Done) {
        for (int i = 0; i < revealed && i < static_cast<int>(rewards.size()); ++i) {
            PlaceCard(i);
        }
    }
    SetState(restored.currentState);
}

void PartsChestPopup::Hide(bool storeState) {
    if (storeState) {
        // While a card is shown, rewardIndex is already one past it, so one less is stored and the
        // same card comes up again. Hidden on reward 1, the index is 2 and 1 is stored; Show puts
        // back card 0 and reveals reward 1 once more.
        storedState = ChestStoredState{currentState, rewardIndex - 1, rewards};
    }
    Screen::Hide(storeState);
}

// Null parts are dropped with their counts, while a part granted twice keeps two entries. Going to
// Appearing also clears the cards of an earlier chest.
void PartsChestPopup::Load(std::span<const std::pair<VehiclePart*, int>> granted) {
    rewards.clear();
    for (const auto& [part, count] : granted) {
        if (part != nullptr) {
            rewards.push_back({Engine::Weak<VehiclePart>(part), count});
        }
    }
    SetState(CrateState::Appearing);
}

void PartsChestPopup::OnCrateClick() {
    switch (currentState) {
    case CrateState::Appearing:
        SetState(CrateState::Idle);
        break;
    case CrateState::Idle:
        SetState(CrateState::Opening);
        break;
    case CrateState::Opening:
        SetState(CrateState::ShowingCards);
        break;
    // The reveal now moves on by closing the detail card, so taps on the crate do nothing.
    case CrateState::ShowingCards:
    case CrateState::Done:
        break;
    }
}

void PartsChestPopup::OnCardClicked(int card) {
    if (card < 0 || card >= static_cast<int>(cardRewardIndex.size()) || cardRewardIndex[card] < 0) {
        return;
    }
    // No action is passed, so closing a card reopened from the grid doesn't advance the reveal.
    ShowDetails(cardRewardIndex[static_cast<std::size_t>(card)], nullptr);
}

void PartsChestPopup::ContinueShowingCards() {
    SetState(CrateState::ShowingCards);
}

std::vector<int> PartsChestPopup::ShownCards() const {
    std::vector<int> shown;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const RewardView* card = cards[i].Get();
        if (card != nullptr && card->ActiveSelf() && cardRewardIndex[i] >= 0) {
            shown.push_back(cardRewardIndex[i]);
        }
    }
    return shown;
}

void PartsChestPopup::SetState(CrateState state) {
    currentState = state;
    // Hidden on each change of state; Done alone turns it back on.
    if (Engine::Node* ok = okButton.Get()) {
        ok->SetActive(false);
    }
    switch (state) {
    case CrateState::Appearing:
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (RewardView* card = cards[i].Get()) {
                card->SetActive(false);
            }
            // Minus one marks a pooled card that stands for no reward, which OnCardClicked and
            // ShownCards skip.
            cardRewardIndex[i] = -1;
        }
        if (PartDetailsCard* details = detailsCard.Get()) {
            details->SetActive(false);
        }
        PlayCrate("RewardCrateAppear");
        break;
    case CrateState::Idle:
        PlayCrate("RewardCrateIdle");
        break;
    case CrateState::Opening:
        rewardIndex = 0;
        PlayCrate("RewardCrateOpen");
        break;
    case CrateState::ShowingCards: {
        PlayCrate("RewardCrateOpened");
        // With two rewards, the first pass places nothing and shows 0, the second places 0 and
        // shows 1, and the third places 1 and finds index 2 at the end, which leads to Done.
        if (rewardIndex > 0) {
            PlaceCard(rewardIndex - 1);
        }
        if (rewardIndex >= static_cast<int>(rewards.size())) {
            SetState(CrateState::Done);
            return;
        }
        // Advanced before ShowDetails, which may run the continuation at once when it has nothing
        // to show; otherwise that nested call would meet the same reward again without end.
        const int shown = rewardIndex++;
        const Engine::Weak<PartsChestPopup> self(this);
        ShowDetails(shown, [self] {
            if (PartsChestPopup* popup = self.Get()) {
                popup->ContinueShowingCards();
            }
        });
        break;
    }
    case CrateState::Done:
        if (Engine::Node* ok = okButton.Get()) {
            ok->SetActive(true);
        }
        break;
    }
}

// Draws one reward into the grid card at the same position. Calling it again for a reward just
// redraws that card, as happens when a restored reveal continues.
void PartsChestPopup::PlaceCard(int reward) {
    Engine::Node* grid = cardParent.Get();
    if (grid == nullptr || reward < 0 || reward >= static_cast<int>(rewards.size())) {
        return;
    }
    const auto index = static_cast<std::size_t>(reward);
    // Grows the pool up to this position. Cards are only appended, so the number captured for the
    // tap remains the card's index.
    while (cards.size() <= index) {
        const int made = static_cast<int>(cards.size());
        const Engine::Weak<PartsChestPopup> self(this);
        RewardView& card = makeCard(*grid, [self, made] {
            if (PartsChestPopup* popup = self.Get()) {
                popup->OnCardClicked(made);
            }
        });
        card.SetActive(false);
        cards.emplace_back(&card);
        cardRewardIndex.push_back(-1);
    }
    RewardView* card = cards[index].Get();
    const VehiclePart* part = rewards[index].part.Get();
    if (card == nullptr || part == nullptr) {
        return;
    }
    const VehicleRarity rarity = part->owner != nullptr ? part->owner->rarity : VehicleRarity::Common;
    const Engine::Sprite* background = commonCardBackground;
    if (rarity == VehicleRarity::Rare) {
        background = rareCardBackground;
    } else if (rarity == VehicleRarity::Epic || rarity == VehicleRarity::Legendary) {
        background = epicCardBackground;
    }
    // Without a sprite for this rarity a reused card keeps its former background.
    if (background != nullptr) {
        card->SetBackgroundSprite(background);
    }
    card->SetDescription("x" + std::to_string(rewards[index].count));
    if (assets != nullptr) {
        card->SetIcon(assets->Sprites().Find(part->icon));
    }
    cardRewardIndex[index] = reward;
    card->SetActive(true);
}

// Without a detail card the continuation runs at once, so the reveal passes straight through the
// rewards to Done and still fills the grid. A reward whose part is gone is passed over the same
// way, but gets no card.
void PartsChestPopup::ShowDetails(int reward, std::function<void()> onContinue) {
    PartDetailsCard* details = detailsCard.Get();
    VehiclePart* part = reward >= 0 && reward < static_cast<int>(rewards.size())
                            ? rewards[static_cast<std::size_t>(reward)].part.Get()
                            : nullptr;
    if (details == nullptr || part == nullptr) {
        // Nothing to show: go on as if the card had been closed.
        if (onContinue) {
            onContinue();
        }
        return;
    }
    details->ShowCardDetails(*part, rewards[static_cast<std::size_t>(reward)].count, std::move(onContinue));
}

void PartsChestPopup::PlayCrate(std::string_view state) {
    if (Engine::Animator* crate = crateAnimator.Get()) {
        (void)crate->Play(state);
    }
}

} // namespace Kivvy
