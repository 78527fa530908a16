/*
 * Runs a game scene's special offers through their states: waiting for conditions, visible,
 * resting, and purchased, which can be a final state or a rest that ends. Tests set level, keys
 * and clock, then tick the offer system by hand; purchases and level gains also act on offers
 * directly, between ticks. A tick may carry an offer just one state further, which is why some
 * tests tick several times in a row. Later tests start from a saved game or reload one, and the
 * last ones parse offer content without a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/PaidItems.h"
#include "economy/SpecialOfferData.h"
#include "economy/SpecialOffersSystem.h"
#include "engine/core/Paths.h"
#include "engine/store/PreferenceStore.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"

namespace {

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

const Engine::DateTime LAUNCH = SpecialOffersSystem::GLOBAL_LAUNCH_DATE;

// Level L is reached at (L - 1) x 100 points, up to level 30.
std::vector<ProgressionLevelPointsPair> Levels() {
    // The two values of 100 are points per level step, not running totals: level 30 begins at 29 x
    // 100 = 2900 points.
    return {{1, 0}, {2, 100}, {30, 100}};
}

std::vector<SpecialOfferData> Authored() {
    return SpecialOfferContent::Load(Engine::Paths::AssetsFolder() / "data").offers;
}

// The scene's offer system over the given offers (the authored ones by default), with a level table to 30,
// driven by direct ticks at the wall clock's moment.
class OfferEngineTest : public testing::Test {
protected:
    // The lambda holds its own copies of the offers and the save text, so it does not depend on
    // these parameters when the harness runs it. With an empty savedText nothing is stored and the
    // game starts as new.
    explicit OfferEngineTest(std::vector<SpecialOfferData> offers = Authored(), std::string savedText = {})
        : harness({.withMap = true, .arrange = [offers, savedText](GameSceneHarness& h) {
                       h.Game().xpProgressionLevels = Levels();
                       h.Game().specialOffersData = offers;
                       if (!savedText.empty()) {
                           h.store->SetString(Game::SAVE_DATA_KEY, savedText);
                       }
                   }}) {
        // Set before Start so that the scene begins at a known moment, well after the launch
        // gift's window in January 2024 has closed.
        harness.wall.Set(Engine::DateTime(2025, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc));
        harness.Start();
        // Removes dialogs left from start-up; otherwise one of them could satisfy the later check
        // that a grant puts a dialog on the stack.
        DialogSystem::ClearStack();
    }

    Game& TheGame() { return harness.Game(); }
    SpecialOffersSystem& Offers() { return *TheGame().SpecialOffers(); }
    // Dereferences the lookup result unchecked, so pass only ids that are among the loaded offers.
    SpecialOffer& Offer(const std::string& id) { return *Offers().GetSpecialOfferById(id); }
    Engine::DateTime Now() const { return harness.wall.UtcNow(); }
    // Level 6 becomes 500 points, the exact threshold, so the player stands at the very start of
    // that level.
    void SetLevel(int level) { TheGame().XP()->SetPoints(static_cast<std::int64_t>(level - 1) * 100); }
    // Reaches the target through AddPoints, so the gain is made in one step from a known level: 13
    // to 15 adds 200 points at once. Tests that count level-up spawns depend on this.
    void GainLevels(int from, int to) {
        SetLevel(from);
        TheGame().XP()->AddPoints(static_cast<std::int64_t>(to - from) * 100);
    }
    void Tick() { Offers().Tick(Now()); }
    // Ticks once after the whole jump, however long the span. An offer that needs two steps to
    // settle therefore needs a further Tick.
    void Pass(Engine::TimeSpan span) {
        harness.wall.Advance(span);
        Tick();
    }
    void SetCityKeys(std::int64_t amount) {
        // Replaces the wallet entry outright instead of earning or spending keys, so the offers
        // notice the amount when their conditions are next checked.
        TheGame().PlayerWallet().currencies[CurrencyType::CityKeys] = Currency(CurrencyType::CityKeys, amount);
    }
    // Every offer back to its first state, as in a new game.
    void ResetOffers() {
        for (SpecialOffer* offer : Offers().SpecialOffers()) {
            // Only these three fields go back. The offer level and the condition objects keep what
            // earlier ticks made of them, including a gate already removed by a first showing.
            offer->OfferCurrentState = SpecialOfferState::checkingConditions;
            offer->specialOfferTimesGenerated = 0;
            offer->offerDate = {};
        }
    }
    // Gives the first truck with that name, still owned by the world, or nullptr if none matches;
    // callers must check.
    Truck* TruckNamed(const std::string& name) {
        for (Truck* truck : TheGame().World().allTrucks) {
            if (truck->vehicleName == name) {
                return truck;
            }
        }
        return nullptr;
    }

    GameSceneHarness harness;
};

TEST_F(OfferEngineTest, TheLaunchGiftQualifiesOnItsThirtyOneUtcDaysAndEndsAtAFixedTime) {
    // The start is inclusive and the end exclusive: one second before launch shows nothing, launch
    // itself does, 23:59:59 on 17 January still does, and midnight does not.
    const struct {
        Engine::DateTime now;
        bool shown;
    } cases[] = {
        {LAUNCH.AddSeconds(-1), false},
        {LAUNCH, true},
        {Engine::DateTime(2024, 1, 17, 23, 59, 59, Engine::DateTimeKind::Utc), true},
        {Engine::DateTime(2024, 1, 18, 0, 0, 0, Engine::DateTimeKind::Utc), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.now.Ticks());
        // Without this the gift would still be visible from the previous case and the last one
        // could not fail or pass on its own conditions.
        ResetOffers();
        harness.wall.Set(test.now);
        Tick();
        SpecialOffer& gift = Offer("special_offer_0");
        EXPECT_EQ(gift.OfferCurrentState == SpecialOfferState::visible, test.shown);
        if (test.shown) {
            // Counted from the launch and not from the showing, so a player who first sees the
            // gift on its last day gets the same end time.
            EXPECT_EQ(gift.offerDate, LAUNCH.AddHours(gift.expirationTime));
        }
    }
}

TEST_F(OfferEngineTest, AllModeStopsAtTheFirstConditionNotMet) {
    int exceeded = 0;
    // The event is static and outlives the test, while the handler refers to a local counter. The
    // link is declared after the counter and so is cut before the counter goes away.
    const Engine::ScopedConnection link =
        SpecialOffersSystem::onSomeCurrencyExceededMaxValue.Add([&exceeded](SpecialOffer&) { ++exceeded; });
    SetCityKeys(300);
    // Below level 4 the key cap of offer 4 is never looked at; at level 6 offer 6 reaches it.
    SetLevel(3);
    Tick();
    EXPECT_EQ(exceeded, 0);
    SetLevel(6);
    Tick();
    EXPECT_EQ(exceeded, 1);
    EXPECT_NE(Offer("special_offer_6").OfferCurrentState, SpecialOfferState::visible);
    Tick();
    EXPECT_EQ(exceeded, 1) << "raised once per run";
}

TEST_F(OfferEngineTest, TheFirstPaidGrantRetiresTheNoPurchaseOffers) {
    SetLevel(4);
    Tick();
    EXPECT_EQ(Offer("special_offer_2").OfferCurrentState, SpecialOfferState::visible);
    EXPECT_EQ(Offer("special_offer_3").OfferCurrentState, SpecialOfferState::checkingConditions);
    // Offer 4 waits until offer 2 rests.
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::checkingConditions);
    // The extra second puts the clock past the expiry. This single tick only sends offer 2 to its
    // rest; offer 4 follows on the next one.
    Pass(Engine::TimeSpan::FromHours(Offer("special_offer_2").expirationTime) + Engine::TimeSpan::FromSeconds(1));
    EXPECT_EQ(Offer("special_offer_2").OfferCurrentState, SpecialOfferState::onCooldown);
    Tick();
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::visible);

    ASSERT_TRUE(TheGame().Purchases()->Buy("special_offer_1"));
    EXPECT_TRUE(TheGame().saveData.purchaseOccured);
    // Offer 2 was already resting and retires in this tick. Offer 4 was still visible, so it goes
    // to its rest first and needs the second tick below to reach purchased.
    Tick();
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::onCooldown);
    EXPECT_EQ(Offer("special_offer_2").OfferCurrentState, SpecialOfferState::purchased);
    EXPECT_EQ(Offer("special_offer_3").OfferCurrentState, SpecialOfferState::visible);
    Tick();
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::purchased);
}

TEST_F(OfferEngineTest, LevelUpsToAMultipleOfFiveFromTenSpawnTheMilestonePack) {
    // The level landed on decides, not the levels passed: 14 to 16 skips over 15 and gives
    // nothing. Going from 13 to 15 gains two levels and raises two events, yet counts as one
    // generation. Level 5 is a multiple of five but lies below ten.
    const struct {
        int from, to;
        int spawnedEvents;
        int timesGenerated;
    } cases[] = {{14, 15, 1, 1}, {13, 15, 2, 1}, {14, 16, 0, 0}, {9, 10, 1, 1}, {4, 5, 0, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.from) + " -> " + std::to_string(test.to));
        ResetOffers();
        int spawned = 0;
        // Counts offer 9 alone, since the same level gain may bring other offers. No tick runs in
        // this loop, so the spawn has to come from the level gain itself.
        const Engine::ScopedConnection link = Offers().onSpecialOfferSpawned.Add(
            [&spawned](SpecialOffer& offer) { spawned += offer.offerId == "special_offer_9" ? 1 : 0; });
        GainLevels(test.from, test.to);
        EXPECT_EQ(spawned, test.spawnedEvents);
        EXPECT_EQ(Offer("special_offer_9").specialOfferTimesGenerated, test.timesGenerated);
    }
}

TEST_F(OfferEngineTest, ThePaidItemsOfTheMilestonePackSpawnIt) {
    ASSERT_TRUE(TheGame().Purchases()->Buy("special_offer_6"));
    // No tick lies between the purchase and this check: buying offer 6 brings offer 9 straight
    // away.
    EXPECT_EQ(Offer("special_offer_9").OfferCurrentState, SpecialOfferState::visible);
    // It persists through its hours though its purchase condition never holds.
    Pass(Engine::TimeSpan::FromHours(1));
    EXPECT_EQ(Offer("special_offer_9").OfferCurrentState, SpecialOfferState::visible);
}

TEST_F(OfferEngineTest, AnOfferBoughtAtItsFirstShowingRestsUntilItsLevelsAreGained) {
    SetLevel(6);
    // With no keys the key cap cannot hold offer 6 back, which leaves the level as the condition
    // being tried.
    SetCityKeys(0);
    Tick();
    ASSERT_EQ(Offer("special_offer_6").OfferCurrentState, SpecialOfferState::visible);
    ASSERT_TRUE(TheGame().Purchases()->Buy("special_offer_6"));
    EXPECT_EQ(Offer("special_offer_6").OfferCurrentState, SpecialOfferState::purchased);
    Pass(Engine::TimeSpan::FromSeconds(1));
    EXPECT_EQ(Offer("special_offer_6").OfferCurrentState, SpecialOfferState::purchased);
    // Exactly the required number of levels above the level of purchase is enough, and one tick
    // then takes the offer from purchased to visible. Here purchased is a rest, not the end.
    SetLevel(6 + Offer("special_offer_6").cooldownLevels);
    Tick();
    EXPECT_EQ(Offer("special_offer_6").OfferCurrentState, SpecialOfferState::visible);
}

TEST_F(OfferEngineTest, TheGrantPaysTheRewardsAndTheTruckAndAnOwnedTruckIsNotSoldAgain) {
    SpecialOffer& offer = Offer("special_offer_7");
    Truck* truck = TruckNamed(offer.vehicleReward);
    ASSERT_NE(truck, nullptr);
    // Read before the purchase, so the check below measures the gain alone. It expects the first
    // reward of offer 7 to be in zindo.
    const std::int64_t zindo = TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo);
    ASSERT_TRUE(TheGame().Purchases()->Buy("special_offer_7"));
    EXPECT_TRUE(truck->truckData->owned);
    EXPECT_EQ(TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo), zindo + offer.rewards[0].Amount);
    EXPECT_EQ(offer.OfferCurrentState, SpecialOfferState::purchased);
    const DialogWindow* top = DialogSystem::TopDialog();
    ASSERT_NE(top, nullptr);

    // Taken after the successful sale; an unchanged count later shows that the refusal happens
    // before the store is contacted.
    const std::size_t requests = harness.inAppStore.requests.size();
    EXPECT_FALSE(Offers().CanBePurchased(offer));
    EXPECT_FALSE(TheGame().Purchases()->Buy("special_offer_7"));
    EXPECT_EQ(harness.inAppStore.requests.size(), requests) << "nothing asked of the store";
}

TEST_F(OfferEngineTest, WithOneSpawnAnOfferShowsOnceAndRetires) {
    SetLevel(2);
    Tick();
    SpecialOffer& starter = Offer("special_offer_1");
    // Set after the first showing, so the limit is already used up: when the rest is over the
    // offer goes to purchased instead of starting another round.
    starter.maxTimesGenerated = 1;
    ASSERT_EQ(starter.OfferCurrentState, SpecialOfferState::visible);
    Pass(Engine::TimeSpan::FromHours(starter.expirationTime) + Engine::TimeSpan::FromSeconds(1));
    EXPECT_EQ(starter.OfferCurrentState, SpecialOfferState::onCooldown);
    Tick();
    EXPECT_EQ(starter.OfferCurrentState, SpecialOfferState::purchased);
    Pass(Engine::TimeSpan::FromDays(60));
    EXPECT_EQ(starter.OfferCurrentState, SpecialOfferState::purchased);
    EXPECT_EQ(starter.specialOfferTimesGenerated, 1);
}

TEST_F(OfferEngineTest, EveryAuthoredOfferStaysVisibleForItsHours) {
    for (const SpecialOfferData& data : TheGame().specialOffersData) {
        SCOPED_TRACE(data.offerId);
        ResetOffers();
        // Offers 3 and 5 run with a purchase on record and the others without, because some offers
        // ask for a past purchase and others for none.
        TheGame().saveData.purchaseOccured = data.offerId == "special_offer_3" || data.offerId == "special_offer_5";
        SetLevel(20);
        SetCityKeys(0);
        harness.wall.Set(data.offerId == "special_offer_0"
                             ? LAUNCH
                             : Engine::DateTime(2025, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc));
        // Puts the offers that others may depend on into fixed states; offer 4, for one, waits
        // until offer 2 is resting.
        Offer("special_offer_2").OfferCurrentState = SpecialOfferState::onCooldown;
        Offer("special_offer_3").OfferCurrentState = SpecialOfferState::onCooldown;
        Offer("special_offer_7").OfferCurrentState = SpecialOfferState::purchased;
        SpecialOffer& offer = Offer(data.offerId);
        // Must follow the three lines above, since the offer under test may itself be 2, 3 or 7
        // and would otherwise not start from checking its conditions.
        offer.OfferCurrentState = SpecialOfferState::checkingConditions;
        Tick();
        if (offer.OfferCurrentState != SpecialOfferState::visible) {
            Offers().SpawnSpecialOffer(offer); // an offer that only events bring
        }
        ASSERT_EQ(offer.OfferCurrentState, SpecialOfferState::visible);
        // Stops short of the expiry: an expirationTime of 24 is checked after hours 1 to 23, never
        // at the instant it runs out.
        for (int hour = 1; hour < static_cast<int>(data.expirationTime); ++hour) {
            Pass(Engine::TimeSpan::FromHours(1));
            ASSERT_EQ(offer.OfferCurrentState, SpecialOfferState::visible) << "after " << hour << " h";
        }
    }
}

TEST_F(OfferEngineTest, AnOfferWhoseExpiryHasPassedIsNeverShownAgain) {
    SpecialOffer& gift = Offer("special_offer_0");
    // These settings clear away other reasons for the gift to stay hidden: unmet conditions no
    // longer end a showing, the limit is -1, and the rest is a short dated one. What is left to
    // test is the fixed end date.
    gift.PersistConditionsNotMet = true;
    gift.maxTimesGenerated = -1;
    gift.cooldownEndCondition = std::make_unique<DateCooldownCondition>(gift, harness.wall);
    gift.cooldownTime = 1;
    harness.wall.Set(Engine::DateTime(2024, 1, 10, 0, 0, 0, Engine::DateTimeKind::Utc));
    Tick();
    ASSERT_EQ(gift.OfferCurrentState, SpecialOfferState::visible);
    harness.wall.Set(LAUNCH.AddHours(gift.expirationTime).AddSeconds(1));
    Tick();
    ASSERT_EQ(gift.OfferCurrentState, SpecialOfferState::onCooldown);
    // Connected after the first showing, so that one is not counted and any spawn in the next five
    // hours shows up as a failure.
    int spawned = 0;
    const Engine::ScopedConnection link = Offers().onSpecialOfferSpawned.Add([&spawned](SpecialOffer&) { ++spawned; });
    for (int hour = 0; hour < 5; ++hour) {
        Pass(Engine::TimeSpan::FromHours(1));
        EXPECT_NE(gift.OfferCurrentState, SpecialOfferState::visible);
    }
    EXPECT_EQ(spawned, 0);
}

TEST_F(OfferEngineTest, SomeoneOverTheKeyCapStopsTheWaitingOffersCooldownAndFreesTheWaitedOne) {
    SetLevel(4);
    SetCityKeys(0);
    Tick(); // offer 2 shows
    Pass(Engine::TimeSpan::FromHours(Offer("special_offer_2").expirationTime) + Engine::TimeSpan::FromSeconds(1));
    Tick(); // offer 2 rests, offer 4 shows
    ASSERT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::visible);
    // Offer 4 became visible with no keys; 251 puts the player over its cap and ends the showing
    // long before its hours are up.
    SetCityKeys(251);
    Tick();
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::onCooldown);
    // The casts ask which kind of condition each offer holds now and leave ownership with the
    // offer. The waiting offer 4 has none to sit out, while offer 2, which it waited for, has a
    // dated one.
    EXPECT_NE(dynamic_cast<NoCooldownCondition*>(Offer("special_offer_4").cooldownEndCondition.get()), nullptr);
    EXPECT_NE(dynamic_cast<DateCooldownCondition*>(Offer("special_offer_2").cooldownEndCondition.get()), nullptr);
}

// A save whose offer 4 has been shown before: its gate on offer 2 is gone at start.
class OfferEngineRestoreTest : public OfferEngineTest {
protected:
    // Builds a save with two offers. Offer 4 has no date set and a variable number of showings,
    // the value that decides whether its gate survives loading. Offer 6 is stored with level 0, so
    // a higher level after start must have been worked out while restoring.
    static std::string SavedText(int timesGenerated) {
        return R"({"tutorialFinished":true,"specialOffersSaveData":[{"specialOffersId":"special_offer_4",)"
               R"("specialOfferState":0,"specialOfferDate":"0001-01-01T00:00:00.0000000Z",)"
               R"("specialOfferTimesGenerated":)" +
               std::to_string(timesGenerated) +
               R"(,"specialOfferLevel":0},{"specialOffersId":"special_offer_6","specialOfferState":2,)"
               R"("specialOfferDate":"2030-01-01T00:00:00.0000000Z","specialOfferTimesGenerated":1,)"
               R"("specialOfferLevel":0}]})";
    }
    // SavedText has to be static, because it is called to build the argument of the base
    // constructor, before this object's own part exists.
    explicit OfferEngineRestoreTest(int timesGenerated) : OfferEngineTest(Authored(), SavedText(timesGenerated)) {}
};

// TEST_F creates its fixture without arguments, so each saved count of showings needs a small
// class of its own.
class OfferEngineRestoredShownTest : public OfferEngineRestoreTest {
protected:
    OfferEngineRestoredShownTest() : OfferEngineRestoreTest(1) {}
};

class OfferEngineRestoredNeverShownTest : public OfferEngineRestoreTest {
protected:
    OfferEngineRestoredNeverShownTest() : OfferEngineRestoreTest(0) {}
};

TEST_F(OfferEngineRestoredShownTest, AnOfferShownBeforeLosesItsGateAndALevelCooldownGetsItsLevel) {
    SetLevel(4);
    SetCityKeys(0);
    // A purchased offer 2 does not open the gate, as the never-shown test below confirms, so offer
    // 4 can only become visible here if the gate is gone.
    Offer("special_offer_2").OfferCurrentState = SpecialOfferState::purchased;
    Tick();
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::visible);
    // Restored at the start-up level (1) plus its cooldown levels.
    EXPECT_EQ(Offer("special_offer_6").offerLevel, 1 + Offer("special_offer_6").cooldownLevels);
}

TEST_F(OfferEngineRestoredNeverShownTest, AnOfferNeverShownWaitsForItsGate) {
    SetLevel(4);
    SetCityKeys(0);
    Offer("special_offer_2").OfferCurrentState = SpecialOfferState::purchased;
    Tick();
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::checkingConditions);
    // The gate opens for a resting offer 2. The date five days ahead keeps that rest running
    // through the tick, so offer 2 does not leave the state offer 4 is looking for.
    Offer("special_offer_2").OfferCurrentState = SpecialOfferState::onCooldown;
    Offer("special_offer_2").offerDate = Now().AddDays(5);
    Tick();
    EXPECT_EQ(Offer("special_offer_4").OfferCurrentState, SpecialOfferState::visible);
    EXPECT_EQ(Offer("special_offer_4").offerConditions.size(), 3u) << "the gate went with the first showing";
}

TEST_F(OfferEngineTest, TheOffersRoundTripThroughTheDeviceSave) {
    SetLevel(6);
    SetCityKeys(0);
    Tick();
    ASSERT_TRUE(TheGame().Purchases()->Buy("special_offer_1"));
    Pass(Engine::TimeSpan::FromHours(30));
    Tick(); // the offers the purchase retires settle
    Tick();
    TheGame().SaveGame();
    const std::string text = harness.store->GetString(Game::SAVE_DATA_KEY);
    ASSERT_FALSE(text.empty());

    // The second game uses the same level table, so that levels worked out from saved points agree
    // with those of the first.
    GameSceneHarness reloaded({.arrange = [text](GameSceneHarness& h) {
        h.Game().xpProgressionLevels = Levels();
        h.store->SetString(Game::SAVE_DATA_KEY, text);
    }});
    // Same moment as the save, set before Start; a different time could let offers expire or
    // finish resting and the states would no longer match.
    reloaded.wall.Set(Now());
    reloaded.Start();
    for (SpecialOffer* before : Offers().SpecialOffers()) {
        SCOPED_TRACE(before->offerId);
        // Matched by id, so the order in which the reloaded game keeps its offers does not matter.
        const SpecialOffer* after = reloaded.Game().SpecialOffers()->GetSpecialOfferById(before->offerId);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->OfferCurrentState, before->OfferCurrentState);
        EXPECT_EQ(after->offerDate, before->offerDate);
        EXPECT_EQ(after->specialOfferTimesGenerated, before->specialOfferTimesGenerated);
        EXPECT_EQ(after->offerLevel, before->offerLevel);
    }
}

// The offer itself survives; only its wait is taken out. With the name emptied, the rule falls
// back to noCooldown, so the offer is not left resting for something that is not in the content.
TEST(OfferContentTest, AWaitForAnUnknownOfferIsDroppedWhenTheContentLoads) {
    const SpecialOfferContent content = SpecialOfferContent::Parse(R"({"offers":[
        {"offerId":"special_offer_4","offerTitle":"KEYS","rewards":[{"type":"Coins","amount":5}],"expirationTime":2,
         "specialOfferCooldownRule":"waitingForOtherOfferToEnd","otherOfferForWaitToEnd":"special_offer_99"}]})");
    ASSERT_EQ(content.offers.size(), 1u);
    EXPECT_TRUE(content.offers[0].otherOfferForWaitToEnd.empty());
    EXPECT_EQ(content.offers[0].specialOfferCooldownRule, SpecialOfferCooldownRule::noCooldown);
}

TEST(OfferContentTest, TheAuthoredOffersAreTheTenWithTheirRules) {
    const std::vector<SpecialOfferData> offers = Authored();
    ASSERT_EQ(offers.size(), 10u);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const SpecialOfferData& offer = offers[i];
        SCOPED_TRACE(offer.offerId);
        // Ids follow position: index 3 must hold special_offer_3, so reordering the authored file
        // fails here even if its contents are otherwise unchanged.
        EXPECT_EQ(offer.offerId, "special_offer_" + std::to_string(i));
        EXPECT_FALSE(offer.rewards.empty());
        // Every paid offer has a store price; the free one has none.
        EXPECT_EQ(offer.price.empty(), offer.offerId == SpecialOffersSystem::FREE_OFFER_ID);
        // A truck comes once: a second sale could not hand it over.
        if (offer.HasVehicleReward()) {
            EXPECT_TRUE(offer.removePermanently);
        }
        // A level rest of no levels would end at once.
        if (offer.specialOfferCooldownRule == SpecialOfferCooldownRule::playerLevelRule ||
            offer.afterPurchaseSpecialOfferCooldownRule == SpecialOfferCooldownRule::playerLevelRule) {
            // One level count serves both the ordinary rest and the rest after a purchase, so
            // either rule is enough to require it.
            EXPECT_GT(offer.cooldownLevels, 0);
        }
    }
}

TEST(OfferContentTest, AnUnreadableFileGivesNoOffers) {
    // Two ways to fail: text that breaks off and is not valid JSON, and valid JSON whose offer has
    // nothing but an id. Both must end in an empty list, not in a half-filled offer.
    EXPECT_TRUE(SpecialOfferContent::Parse("{").offers.empty());
    EXPECT_TRUE(SpecialOfferContent::Parse(R"({"offers":[{"offerId":"x"}]})").offers.empty());
}

} // namespace
