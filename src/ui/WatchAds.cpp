/*
 * Runs a ladder of rewarded ads that starts over once a day, and a free reward with its own
 * waiting time. Load binds the screen to the progress in the game's save data; until then that
 * pointer is null, and the click handlers and most of Tick do nothing. Only the rung at
 * rewardIndex can be clicked, and a finished ad pays it and opens the next. Tick handles the daily
 * reset, the count-downs and level changes. The screen can also open by itself when the special
 * offers run out, and that path works on the save data directly because Load has not necessarily
 * run.
 */
#include "ui/WatchAds.h"

#include <algorithm>

#include "economy/ProgressiveAdsData.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "shell/RewardScaling.h"
#include "shell/TimeFormat.h"
#include "ui/DialogSystem.h"
#include "ui/SpecialOffersPopupSystem.h"

namespace Kivvy {
namespace {

// Names both the ad placement and the source of the payout, so the two match; rung 0 gives
// "progressive_ad_0".
std::string Placement(int rung) {
    return "progressive_ad_" + std::to_string(rung);
}

} // namespace

Engine::DateTime WatchAds::Now() const {
    const Game* controller = game.Get();
    return controller != nullptr ? controller->UtcNow() : GameTime::UtcNow(nullptr);
}

// Gives 0 without a controller or an experience counter, which also keeps the screen from opening
// by itself.
int WatchAds::PlayerLevel() const {
    const Game* controller = game.Get();
    const ProgressionPoints* xp = controller != nullptr ? controller->XP() : nullptr;
    return xp != nullptr ? xp->CurrentLevel() : 0;
}

int WatchAds::LevelFor(const CurrencyWithLevelMultiplier& reward) const {
    return RewardScaling::For(reward.currency.Type, PlayerLevel());
}

// Rungs beyond the list repeat its last reward: with three rewards, rung 5 is clamped to 2. The
// pointer leads into adRewards, so it holds only while that list is unchanged.
const CurrencyWithLevelMultiplier* WatchAds::RewardOf(int rung) const {
    if (adRewards.empty()) {
        return nullptr;
    }
    const int last = static_cast<int>(adRewards.size()) - 1;
    return &adRewards[static_cast<std::size_t>(std::clamp(rung, 0, last))];
}

void WatchAds::Load() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    currentPlayerLevel = PlayerLevel();
    // Points into the controller's save data, so changes to the rung and the times land there
    // directly.
    progressiveAdsData = &controller->saveData.progressiveAdsData;
    LayOutButtons();
    const int count = static_cast<int>(adRewardButtons.size());
    if (progressiveAdsData->rewardIndex < count) {
        SetRung(progressiveAdsData->rewardIndex, true, "");
    }
    const Engine::DateTime now = Now();
    if (Engine::Button* free = freeCoinsRewardButton.Get()) {
        free->SetInteractable(progressiveAdsData->freeCoinsNextResetTime < now);
    }
    // Brings the rest up to date at once: if the daily reset is due, this resets the ladder and
    // lays the buttons out again.
    Tick(now);
}

// Ignores a rung outside the buttons, so the step after the last rung needs no check by the
// caller. An empty label means "keep the present text".
void WatchAds::SetRung(int rung, bool usable, const std::string& label) {
    if (rung < 0 || rung >= static_cast<int>(adRewardButtons.size())) {
        return;
    }
    if (Engine::Button* button = adRewardButtons[static_cast<std::size_t>(rung)].Get()) {
        button->SetInteractable(usable);
        if (!label.empty()) {
            button->SetLabel(label);
        }
    }
}

// With rewardIndex 2, rungs 0 and 1 show as claimed, rung 2 can be clicked, and the later ones
// show their amounts but stay locked.
void WatchAds::LayOutButtons() {
    if (progressiveAdsData == nullptr) {
        return;
    }
    for (int i = 0; i < static_cast<int>(adRewardButtons.size()); ++i) {
        const CurrencyWithLevelMultiplier* reward = RewardOf(i);
        if (i < progressiveAdsData->rewardIndex) {
            SetRung(i, false, CLAIMED_LABEL);
            if (reward != nullptr) {
                Analytics::LogAdMenuCreated(i, reward->currency);
            }
            continue;
        }
        // Without a reward the label is a space, because SetRung would take an empty string as a
        // wish to keep the old text.
        SetRung(i, i == progressiveAdsData->rewardIndex,
                reward != nullptr ? reward->GetAmountByPlayerLevel(LevelFor(*reward)) : " ");
    }
}

// Works on the data passed in, so it can run before Load. However many days have passed, one call
// is enough: the new deadline is computed from the present time, not from the old deadline.
bool WatchAds::ResetIfDue(ProgressiveAdsData& data, Engine::DateTime utcNow) {
    if (!(data.nextResetTime - utcNow < Engine::TimeSpan::Zero())) {
        return false;
    }
    Engine::DateTime next = utcNow.Date().Add(RESET_TIME_OF_DAY);
    // Keeps the deadline strictly ahead. If the reset time were 10:00, a call at 09:00 would
    // choose today at 10:00, and one at exactly 10:00 would choose tomorrow.
    if (utcNow >= next) {
        next = next.AddDays(1);
    }
    data.nextResetTime = Engine::DateTime(next.Ticks(), Engine::DateTimeKind::Utc);
    data.rewardIndex = 0;
    return true;
}

void WatchAds::Tick(Engine::DateTime utcNow) {
    Screen::Tick(utcNow);
    if (progressiveAdsData == nullptr) {
        return;
    }
    // The reset goes before the count-down text, so the time left is never negative.
    if (ResetIfDue(*progressiveAdsData, utcNow)) {
        LayOutButtons();
    }
    if (Engine::Text* label = adsResetLabel.Get()) {
        label->SetText("Ads reset in: <color=#45d345>" + TimeFormat::Clock(progressiveAdsData->nextResetTime - utcNow) +
                       "</color>");
    }
    Engine::Button* free = freeCoinsRewardButton.Get();
    // The button's disabled state doubles as the sign that the wait is running; once the time is
    // reached, the button is turned on and its label changes.
    if (free != nullptr && !free->Interactable()) {
        if (utcNow >= progressiveAdsData->freeCoinsNextResetTime) {
            free->SetInteractable(true);
            if (Engine::Text* label = freeCoinsRewardLabel.Get()) {
                label->SetText("Claim Free Reward");
            }
        } else if (Engine::Text* label = freeCoinsRewardLabel.Get()) {
            label->SetText("Resets in " + TimeFormat::Words(progressiveAdsData->freeCoinsNextResetTime - utcNow));
        }
    } else if (free != nullptr) {
        if (Engine::Text* label = freeCoinsRewardLabel.Get()) {
            label->SetText("Claim Free Reward");
        }
    }
    // The amounts on the buttons depend on the player's level, so a level gained while the screen
    // is open redraws them.
    if (PlayerLevel() != currentPlayerLevel) {
        LayOutButtons();
        currentPlayerLevel = PlayerLevel();
    }
}

void WatchAds::OnAdRewardClick() {
    if (progressiveAdsData == nullptr || progressiveAdsData->rewardIndex >= static_cast<int>(adRewardButtons.size())) {
        return;
    }
    // The rung is fixed at the click and captured by value, because rewardIndex may change before
    // the ad finishes.
    const int rung = progressiveAdsData->rewardIndex;
    AdsManager::ShowRewardedVideoAd(Placement(rung), [self = Engine::Weak<WatchAds>(this), rung] {
        WatchAds* screen = self.Get();
        if (screen == nullptr || screen->progressiveAdsData == nullptr) {
            return;
        }
        // The watched rung pays; the ladder moves on only from that rung, so a payout that arrives after the daily
        // reset does not skip the new day's first rung.
        if (const CurrencyWithLevelMultiplier* reward = screen->RewardOf(rung)) {
            screen->AddReward(*reward, rung, Placement(rung));
        }
        // For example, if rung 2 was watched and the reset put the index back to 0, rung 2 is
        // still paid and the index stays 0.
        if (screen->progressiveAdsData->rewardIndex != rung) {
            return;
        }
        screen->SetRung(rung, false, CLAIMED_LABEL);
        screen->progressiveAdsData->rewardIndex = rung + 1;
        screen->SetRung(rung + 1, true, "");
    });
}

void WatchAds::OnFreeRewardClick() {
    if (progressiveAdsData == nullptr) {
        return;
    }
    const Engine::DateTime now = Now();
    if (progressiveAdsData->freeCoinsNextResetTime >= now) {
        return; // a second click before the button turned off
    }
    if (Engine::Button* free = freeCoinsRewardButton.Get()) {
        free->SetInteractable(false);
    }
    // The new wait is stored before the payout, so a further click during it is turned away by the
    // check above.
    progressiveAdsData->freeCoinsNextResetTime = now + FREE_REWARD_WAIT;
    // The tier of -1 sets the free reward apart from the ladder, whose rungs count from 0.
    AddReward(freeReward, -1, FREE_PLACEMENT);
    Tick(now);
}

void WatchAds::AddReward(const CurrencyWithLevelMultiplier& reward, int tier, const std::string& sourceId) {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    // Worked out once from the level at the time of payout, so the wallet, the dialog and the
    // analytics all report the same amount.
    const Currency paid = reward.GetCurrencyByPlayerLevel(LevelFor(reward));
    controller->PlayerWallet().AddCurrency(paid, Analytics::Source::Advertisement, sourceId);
    DialogSystem::TextDialog("Reward", "You have received " + paid.ToString() + "!", {DialogSystem::OK_BUTTON});
    Analytics::LogAdMenuClaimed(tier, paid);
}

// True only when each rung is used up and the free reward is still waiting. Without a controller
// it also answers true, so nothing is offered.
bool WatchAds::AllRewardsClaimed() const {
    const Game* controller = game.Get();
    if (controller == nullptr) {
        return true;
    }
    const ProgressiveAdsData& data = controller->saveData.progressiveAdsData;
    return data.rewardIndex >= static_cast<int>(adRewardButtons.size()) && data.freeCoinsNextResetTime > Now();
}

// The handler captures this directly, so the link stored here ties it to the screen; assigning a
// new one replaces the link held before.
void WatchAds::ListenToOffersEnd(SpecialOffersPopupSystem& popups) {
    offersEndLink = popups.onNoMoreOffersToShow.Add([this] { ShowOnOffersEnd(); });
}

void WatchAds::ShowOnOffersEnd() {
    Game* controller = game.Get();
    // The screen offers itself from level 3 on.
    if (controller == nullptr || PlayerLevel() <= 2) {
        return;
    }
    // A ladder whose day has passed is a fresh ladder, whether or not the screen was open at the reset.
    (void)ResetIfDue(controller->saveData.progressiveAdsData, Now());
    if (AllRewardsClaimed()) {
        return;
    }
    if (controller->ShowScreen<WatchAds>() != this) {
        return;
    }
    Load();
    // Disconnecting last makes this a one-time offer: each early return above keeps the link, so
    // the next end of offers tries again.
    offersEndLink.Disconnect();
}

} // namespace Kivvy
