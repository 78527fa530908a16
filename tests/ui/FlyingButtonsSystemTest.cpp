/*
 * Drives the flying reward buttons through their cycle: a wait of random length in the loading
 * state, a flight in the ready state, then the next wait. The fixture sets a fake wall clock,
 * moves it by hand and passes the time to each tick, so minutes and hours pass without real
 * waiting. The daily limit and its reset time live in the save data, which lets one test carry
 * them into a second game. The last test uses the real road screen, where the game's own frames
 * move the button and a press collects the reward.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "economy/FlyingButtonsData.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "support/TimeZoneScope.h"
#include "ui/DialogSystem.h"
#include "ui/FlyingButtonsSystem.h"
#include "ui/FlyingRewardButton.h"
#include "world/CityData.h"
#include "world/EnRoute.h"

namespace {

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

const Engine::DateTime NOON{2025, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc};

// A flying-button system over two buttons of the real scene, driven by direct ticks on the seeded generator.
class FlyingButtonsTest : public testing::Test {
protected:
    // The wall clock is set before the game starts, so the system built at the end begins its
    // first wait at noon. Dialogs left from the start are cleared, so a later check of the top
    // dialog sees only what the test caused.
    FlyingButtonsTest() {
        harness.wall.Set(NOON);
        harness.Start();
        DialogSystem::ClearStack();
        free = &TheGame().AddChild<FreeFlyingRewardButton>();
        ad = &TheGame().AddChild<AdFlyingRewardButton>();
        free->coinReward.currency = Currency(CurrencyType::Coins, 25);
        free->zindoReward.currency = Currency(CurrencyType::Zindo, 1);
        ad->coinReward = free->coinReward;
        ad->zindoReward = free->zindoReward;
        system = std::make_unique<FlyingButtonsSystem>(TheGame(), *free, *ad);
    }
    // The system goes first, while the game and the buttons it was built from still exist.
    ~FlyingButtonsTest() override {
        system.reset();
        DialogSystem::ClearStack();
    }

    Game& TheGame() { return harness.Game(); }
    FlyingButtonsData& Data() { return TheGame().saveData.flyingButtonsData; }
    Engine::DateTime Now() const { return harness.wall.UtcNow(); }
    // Ticks second by second until the state changes; false after a minute and a half without one.
    bool TickUntilStateChanges() {
        const FlyingRewardState before = system->State();
        // Ninety seconds are more than the longest wait of 59 and the 16 a flight takes, so
        // running out of ticks means that the cycle is stuck.
        for (int second = 0; second < 90; ++second) {
            harness.wall.Advance(Engine::TimeSpan::FromSeconds(1));
            system->Tick(Now());
            if (system->State() != before) {
                return true;
            }
        }
        return false;
    }

    // Declared before the harness, so the zone is already UTC when the game starts and remains so
    // until the game has been destroyed.
    KivvyTest::TimeZoneScope zone{"UTC"};
    GameSceneHarness harness;
    FlyingRewardButton* free = nullptr;
    FlyingRewardButton* ad = nullptr;
    std::unique_ptr<FlyingButtonsSystem> system;
};

TEST_F(FlyingButtonsTest, ButtonsAlternateWithWaitsAndTheFirstIsTheFreeOne) {
    EXPECT_EQ(system->State(), FlyingRewardState::Loading);
    EXPECT_FALSE(free->ActiveSelf());
    EXPECT_FALSE(ad->ActiveSelf());
    int ads = 0;
    int zindo = 0;
    const int flights = 120;
    for (int flight = 0; flight < flights; ++flight) {
        SCOPED_TRACE(flight);
        // Refilled for every flight; otherwise the limit of 15 would stop the cycle long before
        // flight 120.
        Data().dailyRewardLimit = FlyingButtonsData::DAILY_REWARD_LIMIT; // not this test's limit
        const Engine::DateTime waitStarted = Now();
        // The counter holds the moment the wait ends, not a duration, so the current time is
        // subtracted to get its length.
        const Engine::TimeSpan wait = system->Counter() - waitStarted;
        EXPECT_GE(wait, Engine::TimeSpan::FromSeconds(5));
        EXPECT_LE(wait, Engine::TimeSpan::FromSeconds(59));
        ASSERT_TRUE(TickUntilStateChanges());
        ASSERT_EQ(system->State(), FlyingRewardState::Ready);
        FlyingRewardButton* out = system->CurrentButton();
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->ActiveSelf());
        // Only the first flight has a fixed button, and its height is left unchecked. Later
        // flights pick a whole height from 60 to 100.
        if (flight == 0) {
            EXPECT_EQ(out, free);
        } else {
            const float height = out->Rect().anchoredPosition.y;
            EXPECT_GE(height, 60);
            EXPECT_LE(height, 100);
            EXPECT_EQ(height, static_cast<float>(static_cast<int>(height)));
        }
        ads += out == ad ? 1 : 0;
        zindo += out->Reward().currency.Type == CurrencyType::Zindo ? 1 : 0;
        // 15 seconds out, then back.
        const Engine::DateTime sent = Now();
        ASSERT_TRUE(TickUntilStateChanges());
        // The button is still out on the tick at 15 seconds and comes back on the next one, hence
        // 16 with ticks of one second.
        EXPECT_EQ(Now() - sent, Engine::TimeSpan::FromSeconds(16));
        EXPECT_FALSE(out->ActiveSelf());
    }
    // Wide bounds for a random choice: of 120 flights more than 24 and fewer than 60 must be ads,
    // and more than 40 and fewer than 80 must pay Zindo. The generator is seeded, so a run gives
    // the same counts every time.
    EXPECT_GT(ads, flights / 5);
    EXPECT_LT(ads, flights / 2);
    EXPECT_GT(zindo, flights / 3);
    EXPECT_LT(zindo, 2 * flights / 3);
}

TEST_F(FlyingButtonsTest, AtMostFifteenADayUntilTheNextFourteenHundredEvenAfterARestart) {
    system->Tick(Now()); // sets the first reset
    // It is noon, so the next 14:00 is still on the same day.
    EXPECT_EQ(GameTime::ToUtc(Data().nextDailyRewardLimitReset),
              Engine::DateTime(2025, 3, 1, 14, 0, 0, Engine::DateTimeKind::Utc));
    int sent = 0;
    // An hour is ample: even with the longest waits a cycle takes about 76 seconds, so fifteen fit
    // into some 19 minutes. It also ends before 14:00, so no reset can refill the limit during the
    // count.
    for (int second = 0; second < 60 * 60; ++second) {
        harness.wall.Advance(Engine::TimeSpan::FromSeconds(1));
        const FlyingRewardState before = system->State();
        system->Tick(Now());
        // Counts only the change from waiting to flying. Nothing is tapped here, so the limit is
        // used up by sending buttons out and not by collecting rewards.
        sent += before == FlyingRewardState::Loading && system->State() == FlyingRewardState::Ready ? 1 : 0;
        if (Now() >= Engine::DateTime(2025, 3, 1, 13, 30, 0, Engine::DateTimeKind::Utc)) {
            break;
        }
    }
    EXPECT_EQ(sent, 15);
    EXPECT_EQ(Data().dailyRewardLimit, 0);

    TheGame().SaveGame();
    const std::string text = harness.store->GetString(Game::SAVE_DATA_KEY);
    // The saved text is put into the second game's store before that game starts, so it loads the
    // used-up limit as a restart would.
    GameSceneHarness reloaded(
        {.arrange = [text](GameSceneHarness& h) { h.store->SetString(Game::SAVE_DATA_KEY, text); }});
    // The second game starts at the same moment, before the reset is due, so a limit of 0 must
    // still be 0.
    reloaded.wall.Set(Now());
    reloaded.Start();
    EXPECT_EQ(reloaded.Game().saveData.flyingButtonsData.dailyRewardLimit, 0);

    // One second past the reset time, a single tick refills the limit and moves the reset to 14:00
    // on the following day.
    harness.wall.Set(Engine::DateTime(2025, 3, 1, 14, 0, 1, Engine::DateTimeKind::Utc));
    system->Tick(Now());
    EXPECT_EQ(Data().dailyRewardLimit, 15);
    EXPECT_EQ(GameTime::ToUtc(Data().nextDailyRewardLimitReset),
              Engine::DateTime(2025, 3, 2, 14, 0, 0, Engine::DateTimeKind::Utc));
}

TEST_F(FlyingButtonsTest, ATappedFreeButtonPaysAndTheNextWaitBegins) {
    ASSERT_TRUE(TickUntilStateChanges());
    ASSERT_EQ(system->CurrentButton(), free);
    // The reward may be coins or Zindo, so the currency is read from the button before the balance
    // is compared.
    const CurrencyType type = free->Reward().currency.Type;
    const std::int64_t before = TheGame().PlayerWallet().AmountOf(type);
    free->OnButtonClick();
    EXPECT_EQ(TheGame().PlayerWallet().AmountOf(type), before + free->Reward().currency.Amount);
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Reward");
    EXPECT_EQ(KivvyTest::TopDialogText(),
              "Congratulations! You have received " + free->Reward().GetAmountByPlayerLevel(1) + ".");
    EXPECT_FALSE(free->ActiveSelf());
    EXPECT_EQ(system->State(), FlyingRewardState::Loading);
    // The tap ends the flight early and starts a full new wait at once; the rest of the 15 seconds
    // is not waited out.
    EXPECT_GE(system->Counter() - Now(), Engine::TimeSpan::FromSeconds(5));
}

TEST_F(FlyingButtonsTest, NoButtonGoesOutDuringTheTutorialAndAWaitThatEndedMeanwhileIsHandledAtTheNextTick) {
    TheGame().saveData.tutorialFinished = false;
    // Five minutes exceed the longest wait, so only the unfinished tutorial can be holding the
    // button back.
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(5));
    system->Tick(Now());
    EXPECT_EQ(system->State(), FlyingRewardState::Loading);
    TheGame().saveData.tutorialFinished = true;
    // The screen was hidden for an hour: the ended wait sends a button at once.
    harness.wall.Advance(Engine::TimeSpan::FromHours(1));
    // One tick is enough however late it comes, and it sends a single button, not one for every
    // wait that would have fitted into the hour.
    system->Tick(Now());
    EXPECT_EQ(system->State(), FlyingRewardState::Ready);
}

TEST(FlyingRoadTest, AFlyingButtonCrossesTheRoadScreen) {
    GameSceneHarness harness({.screen = {1280, 720}, .gameScreens = true});
    harness.wall.Set(NOON);
    harness.Start();
    Game& game = harness.Game();
    Truck* truck = game.World().allTrucks.front();
    ASSERT_TRUE(truck->GrantReward(game, Analytics::Source::BuyTruck, "test"));
    CityData* from = truck->CurrentCity();
    ASSERT_NE(from, nullptr);
    CityData* to = nullptr;
    // The first neighbouring city will do. A city without roads leaves the pointer null, which the
    // assertion below catches.
    for (const auto& entry : from->edges) {
        to = entry.city;
        break;
    }
    ASSERT_NE(to, nullptr);
    // The truck is put on the road by hand, so it must also leave the list of trucks parked in its
    // city.
    std::erase(from->trucks, truck);
    TruckData& record = *truck->truckData;
    record.route = {from, to};
    record.routeLegProgress = 0.3f;
    record.routeRange = truck->Range();
    record.routeUtcLastUpdate = harness.wall.UtcNow();
    // Called after the route record is complete, because the truck's movement is worked out from
    // those values.
    truck->SetMovementPropertiesFromRouteParameters();
    EnRoute* road = game.ShowScreen<EnRoute>();
    ASSERT_NE(road, nullptr);
    road->Load(*truck);
    FlyingRewardButton* button = road->freeFlyingRewardButton.Get();
    ASSERT_NE(button, nullptr);
    // Seventy seconds cover the longest wait; the loop ends as soon as the button is out.
    for (int second = 0; second < 70 && !button->ActiveSelf(); ++second) {
        harness.Advance(1.0);
    }
    ASSERT_TRUE(button->ActiveSelf());
    for (int frame = 0; frame < 60 * 6; ++frame) {
        harness.Advance(1.0 / 60.0);
    }
    // After six seconds the button must be inside the 320 wide reference screen, past one edge but
    // not yet at the other.
    EXPECT_LT(button->Rect().anchoredPosition.x, 320);
    EXPECT_GT(button->Rect().anchoredPosition.x, 0);
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        EXPECT_TRUE(harness.Headless().SaveScreenshot(std::filesystem::path(folder) / "flying_button_road.png"));
    }
    // A press at the button's place on the screen, so it also shows that nothing lies over the
    // button.
    EXPECT_TRUE(harness.Press(*button->FindInChildren<Engine::Button>()));
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Reward");
    DialogSystem::ClearStack();
    // The ad variant, shown where the free one flew, for a look at it.
    FlyingRewardButton* ad = road->AdFlyingRewardButton.Get();
    ad->Load();
    // The ad button is loaded, placed and shown by hand, without its system; 90 is within the
    // range of heights used for flights.
    ad->Rect().anchoredPosition.y = 90;
    ad->SetActive(true);
    for (int frame = 0; frame < 60 * 6; ++frame) {
        harness.Advance(1.0 / 60.0);
    }
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        EXPECT_TRUE(harness.Headless().SaveScreenshot(std::filesystem::path(folder) / "flying_ad_button_road.png"));
    }
}

} // namespace
