#pragma once

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "shell/CurrencyWithLevelMultiplier.h"
#include "ui/Screen.h"

namespace Engine {
class Button;
class Text;
} // namespace Engine

namespace Kivvy {

class ProgressiveAdsData;
class SpecialOffersPopupSystem;

// The rewarded-ad ladder in a popup: rungs claimed one after the other, each behind a video, reset every day
// at 02:00 UTC (the last reward repeats on the rungs past the list), and a free reward without a video every
// 8 hours.
class WatchAds final : public Screen {
public:
    static constexpr const char* CLAIMED_LABEL = "Reward claimed";
    static constexpr const char* FREE_PLACEMENT = "progressive_ad_free_reward";
    static inline const Engine::TimeSpan FREE_REWARD_WAIT = Engine::TimeSpan::FromHours(8);
    static inline const Engine::TimeSpan RESET_TIME_OF_DAY = Engine::TimeSpan(2, 0, 0); // UTC

    explicit WatchAds(std::string name = "WatchAds") : Screen(std::move(name)) {}

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    void Load() override;
    void Tick(Engine::DateTime utcNow) override;
    std::string ToString() const override { return "ADS"; }

    void OnAdRewardClick();
    void OnFreeRewardClick();
    // The start-of-play popup had no offer: the ladder opens above level 2 while something is left to claim,
    // and then stops listening.
    void ShowOnOffersEnd();
    // Subscribes ShowOnOffersEnd; the controller's start-up calls it.
    void ListenToOffersEnd(SpecialOffersPopupSystem& popups);
    bool AllRewardsClaimed() const;
    int LevelFor(const CurrencyWithLevelMultiplier& reward) const;
    // The rung's reward: the last one for rungs past the list.
    const CurrencyWithLevelMultiplier* RewardOf(int rung) const;

    // Authored.
    std::vector<Engine::Weak<Engine::Button>> adRewardButtons;
    std::vector<CurrencyWithLevelMultiplier> adRewards;
    CurrencyWithLevelMultiplier freeReward;
    Engine::Weak<Engine::Button> freeCoinsRewardButton;
    Engine::Weak<Engine::Text> freeCoinsRewardLabel;
    Engine::Weak<Engine::Text> adsResetLabel;

private:
    // Resets the ladder when its day has passed; true when it did.
    static bool ResetIfDue(ProgressiveAdsData& data, Engine::DateTime utcNow);
    void LayOutButtons();
    void SetRung(int rung, bool usable, const std::string& label);
    void AddReward(const CurrencyWithLevelMultiplier& reward, int tier, const std::string& sourceId);
    int PlayerLevel() const;
    Engine::DateTime Now() const;

    ProgressiveAdsData* progressiveAdsData = nullptr; // the save record's, taken at every load
    long currentPlayerLevel = 0;
    Engine::ScopedConnection offersEndLink;
};

} // namespace Kivvy
