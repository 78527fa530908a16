/*
 * Plays the rewarded-video ladder and the free reward through a full game scene, with a scripted
 * ad service and a wall clock that the tests set by hand. A test typically loads a video with
 * ReadyAd, shows the screen with Open, sends the ad's events in order, and then reads the wallet,
 * the saved ProgressiveAdsData and the button labels. Tests about waiting move harness.wall and
 * pass the new time to Tick. The dialog stack is reached through static calls and is not owned by
 * the fixture, so it is cleared around and within tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/ProgressiveAdsData.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "platform/FakeAdMediationService.h"
#include "services/AdsManager.h"
#include "shell/Game.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/SpecialOffersPopupSystem.h"
#include "ui/WatchAds.h"
#include "world/City.h"

namespace {

using namespace Kivvy;
using KivvyTest::GameSceneHarness;
using Ad = Platform::FakeAdMediationService::Ad;

// One minute before 02:00 UTC, the hour at which the ladder resets, so a short step of the clock
// crosses the reset.
const Engine::DateTime MORNING{2025, 3, 1, 1, 59, 0, Engine::DateTimeKind::Utc};

// The real scene at 1280 x 720 with the game's screens and scripted ad mediation; the player at a level.
class WatchAdsTest : public testing::Test {
protected:
    WatchAdsTest()
        : harness({.screen = {1280, 720},
                   .arrange =
                       [](GameSceneHarness& h) {
                           // Each level above the first costs 100 points here, which is what lets
                           // SetLevel turn a level into points with one multiplication.
                           h.Game().xpProgressionLevels = {{1, 0}, {2, 100}, {30, 100}};
                       },
                   .gameScreens = true}) {
        // The clock is set before Start so that the scene already starts at MORNING.
        harness.wall.Set(MORNING);
        harness.Start();
        // Drops dialogs left by an earlier test or opened during Start; otherwise TopDialogHeader
        // could read one of those.
        DialogSystem::ClearStack();
        screen = TheGame().GetScreen<WatchAds>();
    }
    // A destructor body runs before the members are destroyed, so the stack is emptied while the
    // harness still exists.
    ~WatchAdsTest() override { DialogSystem::ClearStack(); }

    Game& TheGame() { return harness.Game(); }
    ProgressiveAdsData& Data() { return TheGame().saveData.progressiveAdsData; }
    // Level 1 is 0 points, level 3 is 200 and level 30 is 2900, following the table given in the
    // constructor.
    void SetLevel(int level) { TheGame().XP()->SetPoints(static_cast<std::int64_t>(level - 1) * 100); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
    // Started with a video loaded.
    Ad& ReadyAd() {
        // Init comes first because the current ad is looked up right after it. The returned
        // reference points at an ad reached through mediation, so it is for use within the test.
        // The check is an EXPECT because gtest's ASSERT macros need a function that returns void.
        AdsManager::Init();
        Ad* ad = mediation.CurrentAd();
        EXPECT_NE(ad, nullptr);
        ad->Fill();
        return *ad;
    }
    void Open() {
        // A failed ASSERT leaves only Open, not the test that called it, so Load is skipped but
        // the caller goes on.
        ASSERT_EQ(TheGame().ShowScreen<WatchAds>(), screen);
        screen->Load();
    }
    std::string RungLabel(int rung) {
        const Engine::Text* label = screen->adRewardButtons[static_cast<std::size_t>(rung)].Get()->Label();
        return label != nullptr ? label->GetText() : "";
    }
    bool RungUsable(int rung) { return screen->adRewardButtons[static_cast<std::size_t>(rung)].Get()->Interactable(); }
    void Screenshot(const char* file) {
        harness.Advance(1.0 / 60.0);
        // Pictures are written only when the environment names a folder; a normal run still
        // advances the frame.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            EXPECT_TRUE(harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file));
        }
    }

    // The order of these members matters: ads holds a pointer to mediation, so mediation is built
    // before it and destroyed after it, and the harness comes last so that the scene lives
    // entirely within the scope of the fake services.
    Platform::FakeAdMediationService mediation;
    AdsManager::ScopedServices ads{{&mediation, nullptr, nullptr, "kivvydesk", "kivvyrewarded001", nullptr}};
    GameSceneHarness harness;
    WatchAds* screen = nullptr;
};

TEST_F(WatchAdsTest, EachPaidVideoClaimsTheNextRungAndTheLastRewardRepeats) {
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->adRewardButtons.size(), 6u);
    ASSERT_EQ(screen->adRewards.size(), 5u);
    // Level 30 is above both multiplier caps used below, so the expected payout depends on the cap
    // and not on the level.
    SetLevel(30);
    Ad& ad = ReadyAd();
    Open();
    for (int rung = 0; rung < 6; ++rung) {
        SCOPED_TRACE(rung);
        EXPECT_TRUE(RungUsable(rung));
        // There is no rung after the sixth, so the check that the next one is still locked stops
        // at index 4.
        if (rung + 1 < 6) {
            EXPECT_FALSE(RungUsable(rung + 1));
        }
        // Six rungs share five rewards: rungs 0 to 4 use their own index, and rung 5 takes index 4
        // again.
        const CurrencyWithLevelMultiplier& reward = screen->adRewards[static_cast<std::size_t>(std::min(rung, 4))];
        const std::int64_t before = Balance(reward.currency.Type);
        screen->OnAdRewardClick();
        // The placement carries the zero-based rung, from progressive_ad_0 to progressive_ad_5.
        // ASSERT stops here if the wrong video was shown, before its events are sent.
        ASSERT_EQ(ad.shownPlacements.back(), "progressive_ad_" + std::to_string(rung));
        ad.Displayed();
        ad.Rewarded();
        ad.Closed();
        // Loads the next video after the close; without it the next pass would click with no ad
        // ready.
        ad.Fill();
        // Capped at 25 for coins and 12 for Zindo.
        const int cap = reward.currency.Type == CurrencyType::Coins ? 25 : 12;
        EXPECT_EQ(Balance(reward.currency.Type), before + reward.currency.Amount * cap);
        EXPECT_EQ(KivvyTest::TopDialogHeader(), "Reward");
        // Removes this rung's Reward dialog, so the header check in the next pass can only be met
        // by a new one.
        DialogSystem::ClearStack();
        EXPECT_EQ(RungLabel(rung), WatchAds::CLAIMED_LABEL);
        EXPECT_FALSE(RungUsable(rung));
        EXPECT_EQ(Data().rewardIndex, rung + 1);
    }
    EXPECT_FALSE(screen->AllRewardsClaimed()) << "the free reward is still there";
}

TEST_F(WatchAdsTest, AVideoThatDoesNotPayOutOrIsNotReadyChangesNothing) {
    Open();
    const std::int64_t coins = Balance(CurrencyType::Coins);
    screen->OnAdRewardClick(); // no video yet
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Ad not ready");
    DialogSystem::ClearStack();
    // The service is started only now, because the click above needs a state in which no ad has
    // been loaded.
    Ad& ad = ReadyAd();
    screen->OnAdRewardClick();
    ad.Displayed();
    // Closed without Rewarded stands for a player who leaves the video early: the rung stays open
    // and nothing is paid.
    ad.Closed();
    EXPECT_EQ(Data().rewardIndex, 0);
    EXPECT_EQ(Balance(CurrencyType::Coins), coins);
    EXPECT_TRUE(RungUsable(0));
}

TEST_F(WatchAdsTest, TheLadderResetsAtTwoUtcWhileOpen) {
    // With index 3, rungs 0 to 2 count as claimed, and the reset time lies 60 seconds after
    // MORNING.
    Data().rewardIndex = 3;
    Data().nextResetTime = Engine::DateTime(2025, 3, 1, 2, 0, 0, Engine::DateTimeKind::Utc);
    Open();
    EXPECT_EQ(RungLabel(0), WatchAds::CLAIMED_LABEL);
    EXPECT_EQ(screen->adsResetLabel.Get()->GetText(), "Ads reset in: <color=#45d345>00:01:00</color>");
    Screenshot("ads_ladder.png");
    harness.wall.Set(Engine::DateTime(2025, 3, 1, 2, 0, 1, Engine::DateTimeKind::Utc));
    // At 02:00:01 the reset has passed by one second, so Tick sets the index to 0 and moves the
    // reset to 02:00 the next day, which leaves 23:59:59 on the label.
    screen->Tick(harness.wall.UtcNow());
    EXPECT_EQ(Data().rewardIndex, 0);
    EXPECT_TRUE(RungUsable(0));
    EXPECT_NE(RungLabel(0), WatchAds::CLAIMED_LABEL);
    EXPECT_EQ(Data().nextResetTime, Engine::DateTime(2025, 3, 2, 2, 0, 0, Engine::DateTimeKind::Utc));
    EXPECT_EQ(screen->adsResetLabel.Get()->GetText(), "Ads reset in: <color=#45d345>23:59:59</color>");
}

TEST_F(WatchAdsTest, TheFreeRewardComesBackEightHoursAfterEachClaim) {
    Open();
    Engine::Button& free = *screen->freeCoinsRewardButton.Get();
    ASSERT_TRUE(free.Interactable());
    EXPECT_EQ(screen->freeCoinsRewardLabel.Get()->GetText(), "Claim Free Reward");
    const std::int64_t before = Balance(screen->freeReward.currency.Type);
    ASSERT_TRUE(harness.Press(free));
    EXPECT_GT(Balance(screen->freeReward.currency.Type), before);
    // This test never calls ReadyAd, so there may be no current ad at all; both that and an ad
    // with no placements mean that no video was shown.
    EXPECT_TRUE(mediation.CurrentAd() == nullptr || mediation.CurrentAd()->shownPlacements.empty()) << "no video";
    EXPECT_FALSE(free.Interactable());
    EXPECT_EQ(Data().freeCoinsNextResetTime, harness.wall.UtcNow() + WatchAds::FREE_REWARD_WAIT);
    DialogSystem::ClearStack();
    // Stops at 7 hours 59 minutes, the last minute of the wait, which also checks the singular
    // "minute" in the label.
    harness.wall.Advance(Engine::TimeSpan::FromHours(8) - Engine::TimeSpan::FromMinutes(1));
    screen->Tick(harness.wall.UtcNow());
    EXPECT_EQ(screen->freeCoinsRewardLabel.Get()->GetText(), "Resets in 1 minute");
    const std::int64_t after = Balance(screen->freeReward.currency.Type);
    // Calls the handler directly, past the disabled button, to show that the handler itself
    // refuses an early claim.
    screen->OnFreeRewardClick();
    EXPECT_EQ(Balance(screen->freeReward.currency.Type), after);
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(1));
    screen->Tick(harness.wall.UtcNow());
    EXPECT_TRUE(free.Interactable());
    EXPECT_EQ(screen->freeCoinsRewardLabel.Get()->GetText(), "Claim Free Reward");
}

TEST_F(WatchAdsTest, WithNoOfferToShowTheLadderOpensAboveLevelTwoWhileSomethingIsLeft) {
    // Puts the save in a state with nothing left: index 6 is past the last rung, and the free
    // reward is three hours away. The caller picks the reset time, which decides whether the
    // claims still count.
    const auto claimedAll = [this](Engine::DateTime resetAt) {
        Data().rewardIndex = 6;
        Data().nextResetTime = resetAt;
        Data().freeCoinsNextResetTime = harness.wall.UtcNow().AddHours(3);
    };
    const Engine::DateTime later = harness.wall.UtcNow().AddHours(1);
    // The rows cover both sides of the level limit, then the same claimed state with a reset one
    // hour ahead and one hour ago. In the last row the index is still 6, but the passed reset
    // makes the rungs available again, so the screen opens.
    const struct {
        const char* name;
        int level;
        std::function<void()> arrange;
        bool opens;
    } cases[] = {
        {"level 2", 2, [] {}, false},
        {"level 3", 3, [] {}, true},
        {"all claimed today", 3, [&] { claimedAll(later); }, false},
        {"all claimed on a day that has passed", 3, [&] { claimedAll(harness.wall.UtcNow().AddHours(-1)); }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Starts from a blank record before arrange writes to it, so claims from one row do not
        // reach the next.
        Data() = ProgressiveAdsData();
        SetLevel(test.level);
        test.arrange();
        // Listening has to be set up for each row, since a screen that opened by itself in an
        // earlier row has stopped listening.
        screen->ListenToOffersEnd(*TheGame().SpecialOffersPopups());
        TheGame().SpecialOffersPopups()->ShowSpecialOfferPopup();
        EXPECT_EQ(TheGame().activeScreen.Get() == screen, test.opens);
        if (test.opens) {
            harness.PressBack();
            EXPECT_NE(TheGame().activeScreen.Get(), screen);
            // Once opened by itself it stops listening.
            TheGame().SpecialOffersPopups()->ShowSpecialOfferPopup();
            EXPECT_NE(TheGame().activeScreen.Get(), screen);
        }
    }
}

TEST_F(WatchAdsTest, TheCityScreensAdsButtonOpensTheLadderAndTheBackKeyClosesIt) {
    // The city screen is loaded with a truck and the city it is in, so the first truck is granted
    // to the player before that.
    Truck* truck = TheGame().World().allTrucks.front();
    (void)truck->GrantReward(TheGame(), Analytics::Source::BuyTruck, "test");
    City* city = TheGame().ShowScreen<City>();
    city->Load(truck->CurrentCity(), truck);
    harness.Advance(1.0 / 60.0);
    ASSERT_TRUE(harness.Press(*city->adsButton.Get()));
    EXPECT_EQ(TheGame().activeScreen.Get(), screen);
    harness.PressBack();
    EXPECT_EQ(TheGame().activeScreen.Get(), city);
}

} // namespace

namespace {

TEST_F(WatchAdsTest, TheLadderRoundTripsThroughTheDeviceSave) {
    Ad& ad = ReadyAd();
    Open();
    // The claim is counted at Rewarded: no Closed is sent here, yet the restored index is 1.
    screen->OnAdRewardClick();
    ad.Displayed();
    ad.Rewarded();
    screen->OnFreeRewardClick();
    DialogSystem::ClearStack();
    TheGame().SaveGame();
    const std::string text = harness.store->GetString(Game::SAVE_DATA_KEY);
    // A second game gets the saved text in its own store during arrange, before Start, so it loads
    // the save as a device would. The text is captured by value and does not depend on the first
    // store.
    GameSceneHarness reloaded(
        {.arrange = [text](GameSceneHarness& h) { h.store->SetString(Game::SAVE_DATA_KEY, text); }});
    reloaded.Start();
    const ProgressiveAdsData& restored = reloaded.Game().saveData.progressiveAdsData;
    EXPECT_EQ(restored.rewardIndex, 1);
    EXPECT_EQ(restored.nextResetTime, Data().nextResetTime);
    EXPECT_EQ(restored.freeCoinsNextResetTime, Data().freeCoinsNextResetTime);
}

} // namespace
