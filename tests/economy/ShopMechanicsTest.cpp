/*
 * Drives the time-based shop mechanics with a clock set by hand: a reward claimed once per local
 * day, the calculation of the next claim instant, and the daily deals drawn from truck parts.
 * Local times become UTC through the zone in force, so a zone scope has to exist before such a
 * conversion. Results are read back from the mechanic, the wallet and the data record whose
 * address was given to Load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/DailyClaimTime.h"
#include "economy/DailyDealsMechanic.h"
#include "economy/RecurringZindoMechanic.h"
#include "economy/RecurringZindoMechanicData.h"
#include "economy/VehiclePartDailyDealData.h"
#include "engine/core/Clock.h"
#include "engine/core/LocalTime.h"
#include "fleet/FleetTestSupport.h"
#include "shell/CurrencyWallet.h"
#include "shell/GameTime.h"
#include "support/TimeZoneScope.h"
#include "ui/Shop.h"

using namespace Kivvy;

namespace {

// Uses the zone in force at the time of the call: under Europe/Berlin, 12:00 on 2 March 2026
// becomes 11:00 UTC.
Engine::DateTime Local(int year, int month, int day, int hour, int minute) {
    return Engine::LocalTimeZone::ToUtc(
        Engine::DateTime(year, month, day, hour, minute, 0, Engine::DateTimeKind::Local));
}

struct RecurringZindoFixture : ::testing::Test {
    RecurringZindoFixture() { mechanic.Load(Currency(CurrencyType::Zindo, 60), &data, wall); }

    // Has to stay above the clock: members are initialised in order of declaration, and the
    // clock's start value already goes through Local.
    KivvyTest::TimeZoneScope zone{"Europe/Berlin"};
    Engine::ManualWallClock wall{Local(2026, 3, 2, 12, 0)};
    RecurringZindoMechanicData data;
    RecurringZindoMechanic mechanic;
    CurrencyWallet wallet;
};

TEST_F(RecurringZindoFixture, ThirtyClaimsOneALocalDayFromTwoInTheMorningThenLockedUntilBoughtAgain) {
    const std::int64_t startZindo = wallet.AmountOf(CurrencyType::Zindo);
    int claimedEvents = 0;
    Engine::ScopedConnection link = Shop::onZindoOfferClaimed.Add([&] { ++claimedEvents; });
    EXPECT_FALSE(mechanic.IsUnlocked()) << "a new record starts locked";
    EXPECT_FALSE(mechanic.ClaimReward(wallet));

    // Bought and claimed at 01:59: the next claim opens at 02:00 that same morning.
    wall.Set(Local(2026, 3, 2, 1, 59));
    ASSERT_TRUE(mechanic.UnlockMechanic());
    EXPECT_TRUE(mechanic.IsClaimable()) << "claimable at once";
    ASSERT_TRUE(mechanic.ClaimReward(wallet));
    EXPECT_FALSE(mechanic.UnlockMechanic()) << "a second grant while it runs changes nothing";
    EXPECT_EQ(mechanic.TotalClaims(), 1);
    EXPECT_FALSE(mechanic.ClaimReward(wallet)) << "once a day";
    EXPECT_EQ(mechanic.NextClaimDateTime(), Local(2026, 3, 2, 2, 0));
    wall.Set(Local(2026, 3, 2, 2, 0));
    EXPECT_FALSE(mechanic.IsClaimable()) << "opens strictly after the reset instant";
    wall.Advance(Engine::TimeSpan::FromSeconds(1));
    ASSERT_TRUE(mechanic.ClaimReward(wallet));
    EXPECT_EQ(mechanic.NextClaimDateTime(), Local(2026, 3, 3, 2, 0));

    // Two claims are done, so the loop makes 28 more, from day 4 (5 March) to day 31 (1 April).
    // Each lands hours after the 02:00 reset, so no claim is refused for being early.
    for (int day = 4; mechanic.TotalClaims() < RecurringZindoMechanic::MAX_CLAIMS; ++day) {
        wall.Set(Local(2026, 3, 1, 9, 0).AddDays(day));
        ASSERT_TRUE(mechanic.ClaimReward(wallet)) << "day " << day;
    }
    EXPECT_FALSE(mechanic.IsUnlocked());
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Zindo) - startZindo, 60 * 30);
    EXPECT_EQ(claimedEvents, 30);

    // Moves past the next reset, so that the refusal below comes from the lock and not from the
    // daily wait.
    wall.Advance(Engine::TimeSpan::FromDays(1));
    EXPECT_FALSE(mechanic.ClaimReward(wallet));
    ASSERT_TRUE(mechanic.UnlockMechanic()) << "bought anew after the thirtieth claim";
    EXPECT_EQ(mechanic.TotalClaims(), 0);
    EXPECT_TRUE(mechanic.IsClaimable());
}

TEST_F(RecurringZindoFixture, ASkippedResetHourStillMovesTheNextClaimPastTheClaim) {
    // Berlin springs forward at 02:00 on 29 March 2026: the reset hour does not exist that day.
    ASSERT_TRUE(mechanic.UnlockMechanic());
    wall.Set(Local(2026, 3, 29, 1, 30));
    ASSERT_TRUE(mechanic.ClaimReward(wallet));
    // Were the missing 02:00 turned into an instant at or before 01:30, a second claim would be
    // open at once.
    EXPECT_GT(mechanic.NextClaimDateTime(), wall.UtcNow());
    wall.Set(mechanic.NextClaimDateTime().AddSeconds(1));
    ASSERT_TRUE(mechanic.ClaimReward(wallet));
    EXPECT_FALSE(mechanic.ClaimReward(wallet));
    EXPECT_GT(mechanic.NextClaimDateTime(), wall.UtcNow());
}

TEST(DailyClaimTimeTest, AClaimAtTheStoredInstantOpensTheNextDay) {
    KivvyTest::TimeZoneScope zone("America/New_York");
    const Engine::DateTime now = Local(2026, 5, 5, 14, 0);
    const Engine::TimeSpan at14 = Engine::TimeSpan::FromHours(14);
    // Arguments are the stored instant, the local time of day and the present moment. A stored
    // instant equal to now counts as used and moves to 14:00 tomorrow; the MinValue case below
    // shows that an old one is counted from now, not from its own date.
    EXPECT_EQ(DailyClaimTime::After(now, at14, now), Local(2026, 5, 6, 14, 0));
    EXPECT_EQ(DailyClaimTime::After(Local(2026, 5, 5, 20, 0), at14, now), Local(2026, 5, 5, 20, 0)) << "ahead: kept";
    EXPECT_EQ(DailyClaimTime::After(Engine::DateTime::MinValue(), at14, now), Local(2026, 5, 6, 14, 0));
}

TEST(DailyDealsMechanicTest, BucketsByLevelAndDuplicates) {
    struct Case {
        int level;
        int duplicates;
        int bucket;
    };
    // Pairs sit on both sides of each limit, with -1 for no bucket: level 1 takes 9 duplicates but
    // not 10, levels 2 and 3 stop at 50, levels 4 to 6 at 200, and from level 7 the limit is 1000.
    const Case cases[] = {{1, 9, 0}, {1, 10, -1},  {2, 49, 1},  {3, 50, -1},    {4, 199, 2},
                          {6, 0, 2}, {6, 200, -1}, {7, 999, 3}, {12, 1000, -1}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", duplicates " + std::to_string(c.duplicates));
        EXPECT_EQ(DailyDealsMechanic::BucketOf(c.level, c.duplicates), c.bucket);
    }
}

TEST(DailyDealsMechanicTest, EachSlotDrawsFromItsBucketAndNamesTheTruck) {
    Engine::ManualWallClock wall(Engine::DateTime(2026, 4, 1, 12, 0, 0, Engine::DateTimeKind::Utc));
    auto first = KivvyTest::MakeTruck("first");
    auto second = KivvyTest::MakeTruck("second");
    auto addPart = [](Truck& truck, const std::string& name, int level, int duplicates, int levels = 9) {
        truck.allParts.push_back(KivvyTest::MakePart(name, name, VehicleStatModifierType::SpeedModifier, 1, levels));
        VehiclePartData saved;
        saved.level = level;
        saved.duplicates = duplicates;
        truck.allParts.back()->Load(saved);
    };
    // By numbers alone this part would fit, since BucketOf(1, 0) is 0; only its being locked keeps
    // it out of slot 0. In the same way "maxed" would fit bucket 2, so that slot stays empty
    // because of its top level.
    addPart(*first, "locked", 1, 0);    // never seen: not offered
    addPart(*first, "rookie", 1, 3);    // bucket 0
    addPart(*second, "maxed", 4, 0, 3); // at its top level: not offered
    addPart(*second, "veteran", 8, 10); // bucket 3
    addPart(*second, "crowded", 2, 60); // too many for bucket 1
    VehiclePartDailyDealData data;
    // All flags start as true so that the check for false further down proves that generating
    // clears them.
    data.purchased = {true, true, true, true};
    // Slots 0 and 3 have a single candidate each, so the expected names don't hang on what this
    // seed draws.
    Engine::Random random(3);
    DailyDealsMechanic mechanic(&random, &wall);
    mechanic.Load(&data);
    int generated = 0;
    Engine::ScopedConnection link = mechanic.OnDailyDealsGenerated.Add([&] { ++generated; });

    mechanic.GenerateDailyDeals({first.get(), second.get()});

    EXPECT_EQ(data.vehicleParts[0], std::optional<std::string>("rookie"));
    EXPECT_EQ(data.truckNames[0], std::optional<std::string>("first"));
    EXPECT_FALSE(data.vehicleParts[1].has_value());
    EXPECT_FALSE(data.vehicleParts[2].has_value());
    EXPECT_EQ(data.vehicleParts[3], std::optional<std::string>("veteran"));
    EXPECT_EQ(data.truckNames[3], std::optional<std::string>("second"));
    EXPECT_EQ(data.purchased, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_GT(mechanic.NextReset(), wall.UtcNow());
    EXPECT_EQ(generated, 1);

    // Slots 0 and 3 still hold names from the first run, so this also shows that old entries are
    // wiped.
    mechanic.GenerateDailyDeals({});
    for (const auto& part : data.vehicleParts) {
        EXPECT_FALSE(part.has_value()) << "no trucks: every slot empty";
    }
}

} // namespace
