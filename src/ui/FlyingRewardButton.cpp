/*
 * Moves a bonus button along its path, picks what the flight is worth and pays it out when tapped.
 * Load sets the reward and the start, Update advances the position, and the subclasses' clicks
 * call AddReward before the shared click handler. The free button does both at once, the ad button
 * only from the callback of its video. Init must supply the wallet first, since without one
 * AddReward neither pays nor shows a dialog.
 */
#include "ui/FlyingRewardButton.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Clock.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "shell/CurrencyWallet.h"
#include "shell/ProgressionPoints.h"
#include "shell/RewardScaling.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

void FlyingRewardButton::Init(CurrencyWallet& wallet, const ProgressionPoints* xp, Engine::Random& generator) {
    currencyWallet = &wallet;
    progressionPoints = xp;
    random = &generator;
}

void FlyingRewardButton::Load() {
    // Without a generator the draw is 100, which gives the coin reward.
    const int draw = random != nullptr ? random->Range(1, 101) : 100;
    currencyWithLevelMultiplier = draw <= 50 ? zindoReward : coinReward;
    moveNormalizedValue = 0;
    Rect().anchoredPosition.x = STARTING_X_POSITION;
}

void FlyingRewardButton::Update() {
    moveNormalizedValue += Clock().DeltaTime() * movingSpeed;
    // At the default speed of 0.1 a crossing takes ten seconds; a button still out after that
    // starts over from the beginning of the path.
    if (moveNormalizedValue > 1) {
        moveNormalizedValue = 0;
    }
    const float along = std::clamp(moveNormalizedValue, 0.0f, 1.0f);
    Rect().anchoredPosition.x = STARTING_X_POSITION + along * (ENDING_X_POSITION - STARTING_X_POSITION);
}

void FlyingRewardButton::OnButtonClick() {
    if (onRewardClicked) {
        // A copy: the handler may replace itself.
        const auto handler = onRewardClicked;
        handler(*this);
    }
}

void FlyingRewardButton::AddReward() {
    if (currencyWallet == nullptr) {
        return;
    }
    // Level 0 stands in when there is no progression, so the reward is still paid.
    const int playerLevel = progressionPoints != nullptr ? progressionPoints->CurrentLevel() : 0;
    const int level = RewardScaling::For(currencyWithLevelMultiplier.currency.Type, playerLevel);
    const Currency paid = currencyWithLevelMultiplier.GetCurrencyByPlayerLevel(level);
    currencyWallet->AddCurrency(paid, Analytics::Source::Advertisement,
                                IsAd() ? "AdFlyingRewardButton" : "FreeFlyingRewardButton");
    DialogSystem::TextDialog("Reward",
                             "Congratulations! You have received " +
                                 currencyWithLevelMultiplier.GetAmountByPlayerLevel(level) + ".",
                             {DialogSystem::OK_BUTTON});
    Analytics::LogFlyingAdClaimed(IsAd(), paid);
}

void FreeFlyingRewardButton::OnButtonClick() {
    AddReward();
    FlyingRewardButton::OnButtonClick();
}

void AdFlyingRewardButton::OnButtonClick() {
    AdsManager::ShowRewardedVideoAd(PLACEMENT, [self = Engine::Weak<AdFlyingRewardButton>(this)] {
        AdFlyingRewardButton* button = self.Get();
        // Paid once, and only while it is still out: a late payout for a button already taken back pays nothing.
        if (button == nullptr || !button->ActiveSelf()) {
            return;
        }
        button->AddReward();
        // The qualified call skips the override; a plain OnButtonClick() would ask for another
        // video.
        button->FlyingRewardButton::OnButtonClick();
    });
}

} // namespace Kivvy
