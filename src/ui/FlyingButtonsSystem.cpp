/*
 * Sends reward buttons out one at a time and takes them back, driven by Tick. Two states share one
 * deadline, flyingRewardCounter: in Loading it ends a random wait, in Ready the time a button
 * stays out. A click ends Ready early through a static hook, and a daily allowance limits how many
 * buttons go out.
 */
#include "ui/FlyingButtonsSystem.h"

#include "economy/FlyingButtonsData.h"
#include "engine/core/Random.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "ui/FlyingRewardButton.h"

namespace Kivvy {

FlyingButtonsSystem::FlyingButtonsSystem(Game& game, FlyingRewardButton& freeButton, FlyingRewardButton& adButton)
    : game(game), freeFlyingRewardButton(&freeButton), adFlyingRewardButton(&adButton),
      flyingButtonsData(game.saveData.flyingButtonsData) {
    for (FlyingRewardButton* button : {&freeButton, &adButton}) {
        button->Init(game.PlayerWallet(), game.XP(), Random());
        button->SetActive(false);
    }
    RestartCounter(game.UtcNow());
    FlyingRewardButton::onRewardClicked = [this](FlyingRewardButton& button) { OnRewardClicked(button); };
}

FlyingButtonsSystem::~FlyingButtonsSystem() {
    // The hook captures this object, so it must not outlive it. It is shared by the whole class: a
    // second system would take over the clicks of the first.
    FlyingRewardButton::onRewardClicked = nullptr;
}

Engine::Random& FlyingButtonsSystem::Random() {
    return game.Random();
}

// The length depends on the state, so callers change flyingRewardState before calling this.
void FlyingButtonsSystem::RestartCounter(Engine::DateTime utcNow) {
    const int seconds = flyingRewardState == FlyingRewardState::Ready
                            ? REWARD_BUTTON_TIMELINE
                            : Random().Range(RANDOM_LOADING_INTERVAL_LOWER_LIMIT, RANDOM_LOADING_INTERVAL_UPPER_LIMIT);
    flyingRewardCounter = utcNow.AddSeconds(seconds);
}

void FlyingButtonsSystem::Tick(Engine::DateTime utcNow) {
    if (utcNow > GameTime::ToUtc(flyingButtonsData.nextDailyRewardLimitReset)) {
        flyingButtonsData.dailyRewardLimit = FlyingButtonsData::DAILY_REWARD_LIMIT;
        flyingButtonsData.nextDailyRewardLimitReset = GameTime::GenerateDailyTimeStamp(
            flyingButtonsData.nextDailyRewardLimitReset, FlyingButtonsData::DAILY_REWARD_LIMIT_RESET_OFFSET, utcNow);
        // A button that is out at the daily reset gets its full time again.
        RestartCounter(utcNow);
    }
    if (!(utcNow > flyingRewardCounter)) {
        return;
    }
    if (flyingRewardState == FlyingRewardState::Loading) {
        // With the allowance spent or a tutorial running, the state stays Loading and a new random
        // wait starts, so the next try is not on the next tick.
        if (flyingButtonsData.dailyRewardLimit > 0 && !game.TutorialRunning()) {
            SendOut();
        }
    } else if (FlyingRewardButton* current = flyingRewardButton.Get()) {
        TakeBack(*current);
    } else {
        // The button that was out no longer exists; going back to Loading keeps the cycle running.
        flyingRewardState = FlyingRewardState::Loading;
    }
    RestartCounter(utcNow);
}

void FlyingButtonsSystem::SendOut() {
    flyingButtonsData.dailyRewardLimit -= 1;
    FlyingRewardButton* button = nullptr;
    // The first send-out of this object uses the free button at a fixed height. Later ones draw
    // the kind and the height, and a higher AD_BUTTON_DRAW makes the ad button rarer.
    if (!firstRewardSpawned) {
        firstRewardSpawned = true;
        button = freeFlyingRewardButton.Get();
        if (button != nullptr) {
            button->Rect().anchoredPosition.y = FIRST_BUTTON_HEIGHT;
        }
    } else {
        button = Random().Value() > AD_BUTTON_DRAW ? adFlyingRewardButton.Get() : freeFlyingRewardButton.Get();
        if (button != nullptr) {
            button->Rect().anchoredPosition.y = static_cast<float>(Random().Range(LOWEST_HEIGHT, HIGHEST_HEIGHT + 1));
        }
    }
    if (button == nullptr) {
        return;
    }
    flyingRewardButton = Engine::Weak<FlyingRewardButton>(button);
    flyingRewardState = FlyingRewardState::Ready;
    button->Load();
    button->SetActive(true);
}

void FlyingButtonsSystem::TakeBack(FlyingRewardButton& button) {
    button.SetActive(false);
    // Hiding a button other than the one sent out last leaves the state as it is.
    if (flyingRewardButton.Get() == &button) {
        flyingRewardState = FlyingRewardState::Loading;
    }
}

void FlyingButtonsSystem::OnRewardClicked(FlyingRewardButton& button) {
    TakeBack(button);
    RestartCounter(game.UtcNow());
}

} // namespace Kivvy
