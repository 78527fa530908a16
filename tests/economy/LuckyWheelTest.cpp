/*
 * Tests the lucky wheel at two levels. The model test calls the view's static functions with plain
 * numbers; the fixture tests run a game scene on a set wall clock with fake remote config, store
 * and ads. In those, Publish sends a JSON payload through the remote config fetch, Start arranges
 * the save and boots the scene, and the tests then press buttons and advance frames. Results are
 * read from the save, the wallet, the view and the recorded events. The payload and the save must
 * be in place before the harness starts, because adopting the wheel, granting first-run tickets
 * and opening by itself happen during the start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "economy/HorizontalLuckyWheelView.h"
#include "economy/LuckyWheelConfig.h"
#include "economy/LuckyWheelViewController.h"
#include "economy/TicketOfferView.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/FuelBar.h"
#include "fleet/Truck.h"
#include "platform/FakeAdMediationService.h"
#include "platform/FakeRemoteConfigService.h"
#include "services/AdsManager.h"
#include "services/RemoteConfig.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/KivvyPass.h"
#include "ui/Screen.h"
#include "ui/Shop.h"
#include "world/City.h"
#include "world/EnRoute.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::Game;
using Kivvy::HorizontalLuckyWheelView;
using Kivvy::LuckyWheelConfig;
using Kivvy::LuckyWheelSave;
using Kivvy::LuckyWheelViewController;
using Json = nlohmann::ordered_json;

// Noon lies well inside a UTC day, so a test can move to earlier today, to yesterday or to 23:59
// without crossing a day border by accident.
const DateTime NOW(2026, 3, 10, 12, 0, 0, DateTimeKind::Utc);

// Reads the file anew on each call, so a test may change its copy freely. If the file is missing,
// the text is empty and parse throws, which fails the test instead of running it on an empty
// payload.
Json BasePayload() {
    std::ifstream in(std::filesystem::path(KIVVY_TESTS_DIR) / "economy" / "data" / "lucky_wheel_base.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// The model, free of the scene.
TEST(LuckyWheelModelTest, PoolSizesTargetsEasingAndTheNearestSegment) {
    struct Pool {
        double probability;
        int copies;
    };
    // A segment gets one pool entry per hundredth of a percent: 12.5 gives 1250 and 33.335 rounds
    // up to 3334. A positive weight that would round to nothing, such as 0.004, still gets one
    // entry so that it can be drawn. Zero, negative and NaN weights get none.
    for (const Pool& c : {Pool{12.5, 1250}, Pool{1.1, 110}, Pool{0.004, 1}, Pool{0.01, 1}, Pool{100, 10000},
                          Pool{33.335, 3334}, Pool{0, 0}, Pool{-2, 0}, Pool{std::nan(""), 0}}) {
        SCOPED_TRACE(c.probability);
        EXPECT_EQ(HorizontalLuckyWheelView::PoolCopies(c.probability), c.copies);
    }
    std::vector<std::optional<Kivvy::Reward>> wheel(2);
    wheel[0] = Kivvy::Reward{"Coins", 5, 50};
    wheel[1] = Kivvy::Reward{"Coins", 5, 25}; // looks the same: told apart by its index
    // The pool holds segment indexes, not rewards. The weights need not add up to 100: 50 and 25
    // give 5000 and 2500 entries, so a uniform draw from the pool picks the first segment twice as
    // often.
    const std::vector<int> pool = HorizontalLuckyWheelView::BuildPool(wheel);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), 0), 5000);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), 1), 2500);
    EXPECT_EQ(pool.back(), 1) << "the second of two equal segments can be drawn";

    // The target is the segment's own angle plus whole turns, counted from zero and not from where
    // the wheel stands: 0 * 45 + 2 * 360 = 720, and below 3 * 45 + 3 * 360 = 1215.
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::TargetAngle(0, 45, 2), 720) << "from 350: 370 degrees of turn";
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::TargetAngle(3, 45, 3), 1215);
    // Angles fold into the range from 0 up to but not including 360, so -10 becomes 350 and two
    // full turns become 0.
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::NormalizeAngle(-10), 350);
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::NormalizeAngle(720), 0);
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::Ease(0), 0);
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::Ease(1), 1);
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::Ease(0.5f), 0.5f);
    // Input outside 0 to 1 is clamped, so a frame that runs past the end of the spin gives the end
    // position and not one beyond it.
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::Ease(-1), 0);
    EXPECT_FLOAT_EQ(HorizontalLuckyWheelView::Ease(2), 1);
    EXPECT_LT(HorizontalLuckyWheelView::Ease(0.1f), 0.1f) << "slow start";

    const std::vector<Engine::Vector2> points = {{-3, 10}, {3, 10}, {0, -10}};
    // The first two points are both 3 away from (0, 10). Moving to 0.5 makes the distances 3.5 and
    // 2.5, and index 1 wins.
    EXPECT_EQ(HorizontalLuckyWheelView::NearestSegmentIndex(points, {0, 10}), 0) << "a tie goes to the lower index";
    EXPECT_EQ(HorizontalLuckyWheelView::NearestSegmentIndex(points, {0.5f, 10}), 1);
}

// The real game scene with a published wheel.
class LuckyWheelTest : public testing::Test {
protected:
    // The current config is static and outlives the fixture, so without the reset the next test
    // would begin with this one's wheel. The body runs before the members are destroyed, so the
    // game still exists at this point.
    ~LuckyWheelTest() override { LuckyWheelConfig::Reset(); }

    void Publish(const Json& payload) { Publish(payload.dump()); }
    // Replaces the whole backend, so the wheel payload is its one key. It may be called again
    // while a game runs, which is how the tests change the payload under a live wheel.
    void Publish(std::string value) {
        remote.backend = {{"lucky_wheel_config", std::move(value)}};
        // Moves the fetch clock by the lifetime of fetched data, so that a repeated Publish is not
        // answered from the earlier fetch. This clock belongs to the fixture; the scene's wall
        // clock stays where it is.
        fetchClock.AdvanceRealOnly(Kivvy::RemoteConfig::DataLifetime.TotalSeconds());
        // Nothing advances this runner later, so the fetch has to run to its end inside Start for
        // the payload to count on return.
        EXPECT_EQ(runner.Start(Kivvy::RemoteConfig::FetchAndActivate(5), fetchClock), 0u);
    }
    // A game started with the payload published, after the arrange step.
    void Start(const Json& payload, std::function<void(KivvyTest::GameSceneHarness&)> arrange = {},
               bool tutorialFinished = true) {
        // Published before the harness exists, so the game meets the payload at its start and not
        // as a change during play.
        Publish(payload);
        harness = std::make_unique<KivvyTest::GameSceneHarness>(KivvyTest::GameSceneHarness::Options{
            .tutorialFinished = tutorialFinished,
            .screen = {1280, 720},
            .arrange =
                [arrange](KivvyTest::GameSceneHarness& h) {
                    // Set ahead of the test's own arrange step, which can therefore rely on the
                    // time or replace it.
                    h.wall.Set(NOW);
                    if (arrange) {
                        arrange(h);
                    }
                },
            .gameScreens = true});
        harness->Start();
    }
    // The references handed out by these accessors belong to the current harness. They dangle
    // after another Start or a reset, so fetch them again then.
    Game& TheGame() { return harness->Game(); }
    LuckyWheelViewController& Controller() { return *TheGame().luckyWheelViewController.Get(); }
    HorizontalLuckyWheelView& View() { return *Controller().View(); }
    LuckyWheelSave& Save() { return *TheGame().saveData.luckyWheel; }
    std::string MainLabel() { return View().spinButton.Get()->Label()->GetText(); }
    int Events(const std::string& name) {
        return static_cast<int>(std::count_if(harness->analytics.events.begin(), harness->analytics.events.end(),
                                               [&](const auto& event) { return event.name == name; }));
    }
    // Frames until the spin has landed.
    void FinishSpin() {
        // The limit of 3600 frames is 60 seconds of game time, so a wheel that does not land fails
        // the assertion instead of hanging the run. An ASSERT in a helper leaves just the helper;
        // the calling test goes on.
        for (int frame = 0; frame < 60 * 60 && View().IsSpinning(); ++frame) {
            harness->Advance(1.0 / 60.0);
        }
        ASSERT_FALSE(View().IsSpinning());
    }
    void KeepScreenshot(const char* file) {
        // Pictures are saved only when the environment variable names a folder. Other runs skip
        // the extra zero-length step as well.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            harness->Advance(0);
            (void)harness->Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    // The order of these members matters. The service uses the clock and the scope uses the
    // service, and the harness comes last so that the game is destroyed first, while the services
    // and the log are still there.
    Engine::FrameClock fetchClock;
    Platform::FakeRemoteConfigService remote{fetchClock};
    Kivvy::RemoteConfig::ScopedService scope{remote};
    Engine::RoutineRunner runner;
    Engine::LogCapture log;
    std::unique_ptr<KivvyTest::GameSceneHarness> harness;
};

TEST_F(LuckyWheelTest, TheFirstStartAdoptsTheWheelGivesTicketsAndOpensItOncePerUtcDay) {
    Start(BasePayload());
    EXPECT_EQ(Save().WheelId, 3);
    EXPECT_EQ(Save().TicketsCount, 5);
    EXPECT_TRUE(Save().FirstRunTicketsGranted);
    EXPECT_TRUE(Controller().IsOpen()) << "opened by itself";
    EXPECT_EQ(Save().LastShownUtc, NOW);
    EXPECT_TRUE(TheGame().Find("LuckyWheelButton")->ActiveSelf());
    EXPECT_EQ(Events("lucky_wheel_opened"), 1);
    EXPECT_EQ(MainLabel(), "SPIN");

    struct Case {
        const char* name;
        DateTime lastShown;
        bool tutorialFinished;
        bool opens;
    };
    // Again the day decides and not the hours: 23:59:59 yesterday is barely twelve hours before
    // NOW, yet the wheel opens. The last case has never been shown, so it is the unfinished
    // tutorial that keeps it shut.
    const Case cases[] = {
        {"shown earlier today", DateTime(2026, 3, 10, 0, 0, 1, DateTimeKind::Utc), true, false},
        {"shown yesterday", DateTime(2026, 3, 9, 23, 59, 59, DateTimeKind::Utc), true, true},
        {"during the forced tutorial", LuckyWheelSave::Never, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the former game first. The assignment in Start builds the new harness before it
        // releases the old one, so two games would otherwise exist side by side for a moment.
        harness.reset();
        Start(
            BasePayload(),
            [&c](KivvyTest::GameSceneHarness& h) {
                // The save already matches the published wheel and has had its first-run tickets,
                // so neither the tier reset nor the grant should run and the 2 tickets must
                // survive.
                h.Game().saveData.luckyWheel->WheelId = 3;
                h.Game().saveData.luckyWheel->FirstRunTicketsGranted = true;
                h.Game().saveData.luckyWheel->TicketsCount = 2;
                h.Game().saveData.luckyWheel->LastShownUtc = c.lastShown;
            },
            c.tutorialFinished);
        EXPECT_EQ(Controller().IsOpen(), c.opens);
        EXPECT_EQ(Save().TicketsCount, 2) << "first-run tickets once per save";
    }
}

TEST_F(LuckyWheelTest, ANewWheelIdResetsTheTiersAndKeepsTheTickets) {
    Start(BasePayload(), [](KivvyTest::GameSceneHarness& h) {
        LuckyWheelSave& save = *h.Game().saveData.luckyWheel;
        // The published wheel has id 3, so this save belongs to an older one.
        save.WheelId = 2;
        save.Tier = 1;
        save.TierSpinsCount = 2;
        save.TierRewardPaid = true;
        save.TicketsCount = 4;
        save.FirstRunTicketsGranted = true;
    });
    EXPECT_EQ(Save().WheelId, 3);
    EXPECT_EQ(Save().Tier, 0);
    EXPECT_EQ(Save().TierSpinsCount, 0);
    EXPECT_FALSE(Save().TierRewardPaid);
    // The arrange step left this flag unset. After a reset it is certain that the new first tier
    // has not been paid, so the flag is raised together with the cleared TierRewardPaid.
    EXPECT_TRUE(Save().TierRewardKnown);
    EXPECT_EQ(Save().TicketsCount, 4) << "tickets carry over, no new first-run tickets";
    EXPECT_EQ(log.Count("LuckyWheelViewController: wheel 2 replaced by 3, resetting tier progress."), 1);
}

TEST_F(LuckyWheelTest, ASaveBeyondAShorterTierListIsMovedToTheLastTierWithItsBonusPaid) {
    Start(BasePayload(), [](KivvyTest::GameSceneHarness& h) {
        LuckyWheelSave& save = *h.Game().saveData.luckyWheel;
        save.WheelId = 3;
        // Tiers count from zero and the payload has two, so 5 lies past the end and becomes 1. The
        // wheel id matches, so this is not the reset for a new wheel. Marking the bonus as paid
        // keeps the move from earning the last tier's bonus a second time.
        save.Tier = 5;
        save.FirstRunTicketsGranted = true;
        save.TierRewardKnown = true;
    });
    EXPECT_EQ(Save().Tier, 1);
    EXPECT_TRUE(Save().TierRewardPaid);
}

TEST_F(LuckyWheelTest, ASpinSpendsATicketTurnsLandsAndPaysTheSegmentIntoTheWallet) {
    Json payload = BasePayload();
    // Equal limits take the chance out of the number of turns, which makes the spin length and the
    // smallest landing angle predictable.
    payload["MinRotations"] = 3;
    payload["MaxRotations"] = 3;
    Start(payload);
    int spins = 0;
    Engine::ScopedConnection counted = Game::onLuckyWheelSpin.Add([&] { ++spins; });
    // The drawn segment is random, so the test cannot know which currency will be paid. It notes
    // all three balances and later compares the sum of their gains with the amount of the segment.
    const auto coins = TheGame().PlayerWallet().AmountOf(Kivvy::CurrencyType::Coins);
    const auto zindo = TheGame().PlayerWallet().AmountOf(Kivvy::CurrencyType::Zindo);
    const auto scrap = TheGame().PlayerWallet().AmountOf(Kivvy::CurrencyType::Scrap);

    ASSERT_TRUE(harness->Press(*View().spinButton.Get()));
    EXPECT_TRUE(View().IsSpinning());
    EXPECT_EQ(Save().TicketsCount, 4);
    EXPECT_FLOAT_EQ(View().SpinLength(), 3.0f) << "three turns of a second";
    EXPECT_FALSE(View().spinButton.Get()->Interactable()) << "buttons wait for the reward";
    EXPECT_FALSE(View().SpinTheWheel()) << "a second spin is refused while one runs";
    // Calls the handler directly, past the disabled button, so that its own guard against a
    // running spin is tested.
    View().OnMainButton();
    EXPECT_EQ(Save().TicketsCount, 4) << "and spends nothing";
    // 75 frames are 1.25 seconds, well inside the three-second spin.
    for (int frame = 0; frame < 75; ++frame) {
        harness->Advance(1.0 / 60.0);
    }
    EXPECT_TRUE(View().IsSpinning());
    KeepScreenshot("lucky_wheel_spinning.png");
    harness->PressBack();
    EXPECT_TRUE(Controller().IsOpen()) << "the back key leaves a spinning wheel alone";

    FinishSpin();
    const float landed = View().WheelAngle();
    // Works the segment back from the angle. A landing at 1215 leaves 135 after whole turns, and
    // 135 / 45 is segment 3. Rounding absorbs float error, and the final remainder turns an 8,
    // from an angle just under 360, back into segment 0.
    const int segment = static_cast<int>(std::lround(std::fmod(landed, 360.0f) / 45.0f)) % 8;
    const Kivvy::Reward paid = *View().Wheel()[static_cast<std::size_t>(segment)];
    EXPECT_GE(landed, 3 * 360.0f);
    EXPECT_TRUE(View().rewardPopup.Get()->ActiveSelf());
    EXPECT_EQ(View().rewardPopupText.Get()->GetText(),
              "Congratulations! You gained " + std::to_string(paid.Amount) + " " + paid.Name + "!");
    const auto gained = TheGame().PlayerWallet().AmountOf(Kivvy::CurrencyType::Coins) - coins +
                        TheGame().PlayerWallet().AmountOf(Kivvy::CurrencyType::Zindo) - zindo +
                        TheGame().PlayerWallet().AmountOf(Kivvy::CurrencyType::Scrap) - scrap;
    EXPECT_EQ(gained, paid.Amount);
    EXPECT_EQ(spins, 1);
    EXPECT_EQ(Events("lucky_wheel_spin"), 1);
    EXPECT_EQ(Save().TierSpinsCount, 1);
    EXPECT_TRUE(View().spinButton.Get()->Interactable());
    KeepScreenshot("lucky_wheel_won.png");

    harness->Press(*View().continueButton.Get());
    EXPECT_FALSE(View().rewardPopup.Get()->ActiveSelf());
    harness->PressBack();
    EXPECT_FALSE(Controller().IsOpen()) << "the back key closes an idle wheel";
    EXPECT_TRUE(harness->Press(*TheGame().Find("LuckyWheelButton")));
    EXPECT_TRUE(Controller().IsOpen()) << "the wheel button opens it again";
}

TEST_F(LuckyWheelTest, TheTierBonusIsPaidFirstOnceAndTheLastTierSaturates) {
    Json payload = BasePayload();
    // With one spin per tier, the first spin completes tier 0, the second completes tier 1, and
    // the third finds the last tier already paid.
    payload["Tiers"][0]["RequiredSpins"] = 1;
    payload["Tiers"][1]["RequiredSpins"] = 1;
    payload["SpinDuration"] = 0.01;
    payload["MinRotations"] = 1;
    payload["MaxRotations"] = 1;
    Start(payload);
    std::vector<std::string> events;
    // All three handlers append to one list, so the order between different events can be checked
    // and not just their number.
    Engine::ScopedConnection rewarded = View().Rewarded.Add(
        [&](const std::string& name, int amount) { events.push_back("Rewarded " + name + " " + std::to_string(amount)); });
    Engine::ScopedConnection tier = View().TierCompleted.Add([&](int index, const std::string& name, int amount) {
        events.push_back("TierCompleted " + std::to_string(index) + " " + name + " " + std::to_string(amount));
    });
    Engine::ScopedConnection resolved = View().SpinResolved.Add([&](const std::string&, int, int index, int spins) {
        events.push_back("SpinResolved " + std::to_string(index) + " " + std::to_string(spins));
    });
    for (int spin = 0; spin < 3; ++spin) {
        ASSERT_TRUE(harness->Press(*View().spinButton.Get()));
        FinishSpin();
        // This press closes the prize popup. After a completed tier the bonus popup then takes its
        // place and needs a press of its own, or it would still be up at the next spin.
        harness->Press(*View().continueButton.Get());
        if (spin == 0) {
            EXPECT_EQ(View().rewardPopupText.Get()->GetText(), "You gained also 20 Zindo as tier reward!");
        }
        EXPECT_EQ(View().rewardPopup.Get()->ActiveSelf(), spin < 2) << "the bonus popup follows a completed tier";
        if (View().rewardPopup.Get()->ActiveSelf()) {
            harness->Press(*View().continueButton.Get());
        }
    }
    // The first two spins give four entries each: bonus, completed tier, prize, resolved spin. The
    // third gives only a prize and a resolved spin, which makes ten.
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0], "Rewarded Zindo 20") << "the bonus first";
    EXPECT_EQ(events[1], "TierCompleted 0 Zindo 20");
    EXPECT_TRUE(events[2].starts_with("Rewarded "));
    // The index is the tier the spin counted for, while the count is read after the tier has moved
    // on, hence 0 and 0. The last tier has no successor, so its count stays at 1.
    EXPECT_EQ(events[3], "SpinResolved 0 0") << "the next tier has started";
    EXPECT_EQ(events[4], "Rewarded CityKeys 1") << "the last tier's bonus, once";
    EXPECT_EQ(events[5], "TierCompleted 1 CityKeys 1");
    EXPECT_EQ(events[7], "SpinResolved 1 1");
    EXPECT_EQ(events[9], "SpinResolved 1 1") << "the last tier stays at its spins and pays no more bonus";
    EXPECT_EQ(Save().Tier, 1);
    EXPECT_EQ(Events("lucky_wheel_tier_reward"), 2);
}

TEST_F(LuckyWheelTest, APayloadChangeWaitsUntilTheWheelIsClosedAndStill) {
    Start(BasePayload());
    ASSERT_TRUE(harness->Press(*View().spinButton.Get()));
    // The new payload arrives in mid-spin. Swapping the wheel now could change the segments under
    // the one that is about to land, so the change is held as pending.
    Json next = BasePayload();
    next["WheelId"] = 4;
    Publish(next);
    EXPECT_TRUE(Controller().ConfigChangePending());
    FinishSpin();
    // The wheel has landed but is still open; standing still is not enough for the change to be
    // taken.
    harness->Advance(1.5);
    EXPECT_EQ(Save().WheelId, 3) << "still open";
    harness->Press(*View().continueButton.Get());
    harness->PressBack();
    harness->Advance(1.1);
    EXPECT_FALSE(Controller().ConfigChangePending());
    EXPECT_EQ(Save().WheelId, 4);

    // The empty string is spelled out because a bare literal would convert equally well to both
    // overloads of Publish. The wheel is closed and still, so the removal is expected at once,
    // without advancing the game.
    Publish(std::string());
    EXPECT_FALSE(TheGame().Find("LuckyWheelButton")->ActiveSelf()) << "no payload, no wheel";
    EXPECT_EQ(Save().WheelId, 4) << "the save stays for the next campaign";
}

TEST_F(LuckyWheelTest, AFutureStartShowsTheButtonWhenTheWindowOpensWithoutOpeningTheWheel) {
    Json payload = BasePayload();
    // Three seconds after NOW, so the window opens during the five one-second steps below.
    payload["StartUtc"] = "2026-03-10T12:00:03Z";
    Start(payload);
    EXPECT_FALSE(TheGame().Find("LuckyWheelButton")->ActiveSelf());
    for (int second = 0; second < 5; ++second) {
        harness->Advance(1.0);
    }
    EXPECT_TRUE(TheGame().Find("LuckyWheelButton")->ActiveSelf());
    // Opening by itself belongs to the start of the game. A window that opens during play brings
    // the button and the first-run tickets but does not interrupt the player.
    EXPECT_FALSE(Controller().IsOpen());
    EXPECT_EQ(Save().TicketsCount, 5);
}

TEST_F(LuckyWheelTest, NoTicketsShowsTheShopAndAPackGrantsTicketsAtTheAmountShown) {
    Json payload = BasePayload();
    payload["FirstRunTickets"] = 0;
    Start(payload);
    // Late leaves the purchase open until Finish is called, which gives the test room to publish
    // another payload in between.
    harness->inAppStore.mode = Platform::FakeStoreService::Mode::Late;
    ASSERT_TRUE(Controller().IsOpen());
    EXPECT_EQ(MainLabel(), "SHOP");
    ASSERT_TRUE(harness->Press(*View().spinButton.Get()));
    EXPECT_TRUE(View().ticketOffer.Get()->ActiveSelf()) << "the pack panel";
    EXPECT_EQ(Save().TicketsCount, 0);
    KeepScreenshot("lucky_wheel_packs.png");

    Kivvy::TicketOfferView& pack = *View().ticketOfferViews[0].Get();
    ASSERT_EQ(pack.ProductId(), "lucky_wheel_tickets_10");
    ASSERT_TRUE(harness->Press(*pack.button.Get()));
    EXPECT_EQ(harness->inAppStore.requests, std::vector<std::string>{"lucky_wheel_tickets_10"});
    // The amount is remembered when the pack is pressed, before the store has answered. The grant
    // below depends on it: the payload then says 12, but the 10 that was shown is paid.
    EXPECT_EQ(*Save().ShownTicketAmounts.Find("lucky_wheel_tickets_10"), 10);

    // The payload changes its pack before the store delivers: the amount the player saw is granted.
    Json next = BasePayload();
    next["TicketOffers"][0]["Amount"] = 12;
    Publish(next);
    ASSERT_TRUE(harness->inAppStore.Finish("lucky_wheel_tickets_10", Platform::PurchaseOutcome::Delivered));
    EXPECT_EQ(Save().TicketsCount, 10);
    EXPECT_EQ(harness->inAppStore.acknowledged, std::vector<std::string>{"lucky_wheel_tickets_10"});
    EXPECT_EQ(MainLabel(), "SPIN");
    EXPECT_TRUE(View().spinButton.Get()->Interactable());
    EXPECT_FALSE(View().ticketOffer.Get()->ActiveSelf());
    EXPECT_EQ(Events("offer_purchase"), 1);
}

TEST_F(LuckyWheelTest, PackDeliveriesWaitForAPayloadThatGrantsThem) {
    Json payload = BasePayload();
    // Without offers, the payload cannot say how many tickets a pack is worth.
    payload.erase("TicketOffers");
    Start(payload, [](KivvyTest::GameSceneHarness& h) {
        h.inAppStore.pending = {"lucky_wheel_tickets_30"}; // bought in an earlier run
        // Delivered before the game has started, so the controller has to queue it. By the time
        // the queue is worked off, the remembered amount from the next line supplies the 10
        // tickets, even though no offer lists the pack.
        h.Game().luckyWheelViewController.Get()->OnPurchaseComplete("lucky_wheel_tickets_10");
        h.Game().saveData.luckyWheel->ShownTicketAmounts.Set("lucky_wheel_tickets_10", 10);
    });
    EXPECT_EQ(Save().TicketsCount, 5 + 10) << "the queued grant, at the amount shown";
    EXPECT_TRUE(Controller().DeferredTicketPurchases().empty());
    EXPECT_EQ(harness->inAppStore.pending, std::vector<std::string>{"lucky_wheel_tickets_30"})
        << "no pack grants it yet: kept, not acknowledged";

    // The wheel opened by itself at the start, and a payload change waits while it is open.
    harness->PressBack();
    Publish(BasePayload());
    harness->Advance(1.1);
    // The new payload lists the 30 pack, so the purchase held back so far is granted and leaves
    // the store's pending list.
    EXPECT_EQ(Save().TicketsCount, 5 + 10 + 30);
    EXPECT_TRUE(harness->inAppStore.pending.empty());

    Json clash = BasePayload();
    // One clashing product id rejects the whole payload, not just that offer: a delivery under a
    // shared id could not be told from the other item's.
    clash["TicketOffers"][0]["ProductId"] = "vip_pack";
    Publish(clash);
    EXPECT_EQ(LuckyWheelConfig::Current(), nullptr);
    EXPECT_EQ(log.Count("ticket offer 'vip_pack' is the id of another paid item"), 1);
}

TEST_F(LuckyWheelTest, OneAdTicketPerUtcDay) {
    Platform::FakeAdMediationService mediation;
    Kivvy::AdsManager::ScopedServices ads{{&mediation, nullptr, &fetchClock, "kivvydesk", "kivvyrewarded001", nullptr}};
    Kivvy::AdsManager::Init();
    ASSERT_NE(mediation.CurrentAd(), nullptr);
    // The ad is filled before the game starts, so the watch button has a video to offer from the
    // beginning.
    mediation.CurrentAd()->Fill();
    Start(BasePayload());
    Engine::Button& watch = *View().watchAdButton.Get();
    ASSERT_TRUE(watch.Interactable());

    ASSERT_TRUE(harness->Press(watch));
    Platform::FakeAdMediationService::Ad& ad = *mediation.CurrentAd();
    ASSERT_EQ(ad.shownPlacements, std::vector<std::string>{"lucky_wheel_ad_ticket"});
    EXPECT_EQ(Save().TicketsCount, 5) << "nothing before the video pays";
    // The callbacks come in the order shown, paid, closed. The ticket is checked after all three,
    // so the test does not fix which of them grants it.
    ad.Displayed();
    ad.Rewarded();
    ad.Closed();
    EXPECT_EQ(Save().TicketsCount, 6);
    EXPECT_EQ(Save().LastWatchAdUtc, harness->wall.UtcNow());
    EXPECT_FALSE(watch.Interactable());
    harness->PressBack();
    harness->wall.Set(DateTime(2026, 3, 10, 23, 59, 0, DateTimeKind::Utc));
    // The wheel is closed and opened again after each clock change, so the button is read from a
    // freshly opened view. At 23:59 the ad of the same day still counts; one minute later it does
    // not.
    Controller().ToggleLuckyWheelView();
    EXPECT_FALSE(watch.Interactable()) << "the same UTC day";
    harness->PressBack();
    harness->wall.Set(DateTime(2026, 3, 11, 0, 0, 0, DateTimeKind::Utc));
    Controller().ToggleLuckyWheelView();
    EXPECT_TRUE(watch.Interactable()) << "a new UTC day";
}

TEST_F(LuckyWheelTest, TheLegacyRecordIsTakenOnceAndTheGameSaved) {
    Start(BasePayload(), [](KivvyTest::GameSceneHarness& h) {
        h.store->SetString("luckyWheelSave", R"({"TicketsCount": 4, "LastShownDateTime": "2026-03-10T08:00:00Z"})");
        LuckyWheelSave& save = *h.Game().saveData.luckyWheel;
        // This save is in use, so the record is not taken whole: 3 plus 4 tickets make 7.
        save.TicketsCount = 3;
        save.WheelId = 3;
        save.FirstRunTicketsGranted = true;
    });
    EXPECT_EQ(Save().TicketsCount, 7);
    EXPECT_FALSE(harness->store->HasKey("luckyWheelSave"));
    EXPECT_EQ(log.Count("LuckyWheelViewController: added 4 tickets from a pre-1.3.2 wheel save."), 1);
    // The old key is already gone, so the sum has to be in the stored game save too. If it lived
    // only in memory, quitting now would lose the four tickets.
    EXPECT_NE(harness->store->GetString(std::string(Game::SAVE_DATA_KEY)).find("\"ticketsCount\":7"),
              std::string::npos);
}

TEST_F(LuckyWheelTest, TheButtonShowsOverTheCityAndTheRoadClearOfTheirBarsAndUnderEveryOtherFullScreen) {
    Start(BasePayload());
    Controller().CloseLuckyWheelView();
    Engine::Node& button = *TheGame().Find("LuckyWheelButton");
    ASSERT_TRUE(button.ActiveSelf());
    Kivvy::City* city = TheGame().GetScreen<Kivvy::City>();
    Kivvy::EnRoute* road = TheGame().GetScreen<Kivvy::EnRoute>();
    ASSERT_NE(city, nullptr);
    ASSERT_NE(road, nullptr);
    // Siblings with a higher index lie on top, so the button must come after the city and the road
    // but before each other full screen. Popups are left out of the check.
    EXPECT_LT(city->SiblingIndex(), button.SiblingIndex());
    EXPECT_LT(road->SiblingIndex(), button.SiblingIndex());
    for (std::size_t i = 0; i < TheGame().ChildCount(); ++i) {
        const auto* screen = dynamic_cast<const Kivvy::Screen*>(&TheGame().Child(i));
        if (screen != nullptr && !screen->ActAsPopup() && screen != city && screen != road) {
            SCOPED_TRACE(screen->Name());
            EXPECT_GT(screen->SiblingIndex(), button.SiblingIndex()) << "a full screen covers the button";
        }
    }

    const auto clear = [&button](const Engine::Node* covered) {
        ASSERT_NE(covered, nullptr);
        const Engine::FloatRect a = button.WorldRect();
        const Engine::FloatRect b = covered->WorldRect();
        // Two rectangles are clear of each other when one ends before the other begins on at least
        // one axis. Touching edges count as clear: a bar from 20 to 100 leaves a button starting
        // at 100 alone.
        EXPECT_TRUE(a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height)
            << covered->Name();
    };
    Kivvy::Truck& truck = *TheGame().World().allTrucks.front();
    (void)truck.GrantReward(TheGame(), Kivvy::Analytics::Source::BuyTruck, "test");
    TheGame().ShowScreen<Kivvy::City>()->Load(truck.CurrentCity(), &truck);
    harness->Advance(0.1);
    clear(city->fuelBar.Get());
    KeepScreenshot("lucky_wheel_button_city.png");
    TheGame().ShowScreen<Kivvy::EnRoute>(); // its buttons and slots: a truck in a city would show the city
    harness->Advance(0.1);
    clear(road->fuelBar.Get());
    clear(road->citySign.Get());
    KeepScreenshot("lucky_wheel_button_road.png");
    TheGame().ShowScreen<Kivvy::Shop>();
    harness->Advance(0.1);
    KeepScreenshot("lucky_wheel_button_shop.png");
    TheGame().ShowScreen<Kivvy::KivvyPass>();
    harness->Advance(0.1);
    KeepScreenshot("lucky_wheel_button_pass.png");
}

} // namespace
