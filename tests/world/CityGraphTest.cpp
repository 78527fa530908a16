/*
 * Drives the city graph through building, unlocking, closing, upgrading and start-up, with fakes
 * in place of the wallet, dialogs, jobs and trucks. The fake wallet and jobs write to one shared
 * journal, so a test can check the order of payment and job changes across both. Dialog flows take
 * two steps: a graph call opens a question, and confirming it runs the action. The unlock and lock
 * events belong to CityData as a class and not to one graph, so listeners are held by scoped
 * connections.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "world/CityData.h"
#include "world/CityGraph.h"
#include "world/CityUpgradeData.h"
#include "world/WorldTestSupport.h"

namespace {

using Kivvy::CityData;
using Kivvy::Currency;
using Kivvy::CityWalletReason;
using Kivvy::CurrencyType;
using Kivvy::UnlockCityOptions;
using KivvyTest::FakeDialogs;

// The options of an unlock with every rule on; tests that only need a city open pass None, which
// skips the neighbour check, the payment and the new jobs.
constexpr UnlockCityOptions ALL_CHECKS =
    UnlockCityOptions::RequireConnected | UnlockCityOptions::RequirePayment | UnlockCityOptions::SpawnNewJobs;

// San Diego and Los Angeles unlocked; Phoenix locked next to San Diego; Tucson locked behind Phoenix.
class CityGraphTest : public ::testing::Test {
protected:
    CityGraphTest()
        : sanDiego(world.AddCity("San Diego", true)), losAngeles(world.AddCity("Los Angeles", true)),
          phoenix(world.AddCity("Phoenix")), tucson(world.AddCity("Tucson")) {
        world.AddRoad(sanDiego, losAngeles, 120.0f);
        // The last argument marks the road as one that can carry an extra reward; this is the one
        // such road in the fixture.
        world.AddRoad(sanDiego, phoenix, 355.0f, true);
        world.AddRoad(phoenix, tucson, 115.0f);
        world.AddRoad(losAngeles, phoenix, 373.0f);
        // The services are handed over by address before the start. The members they point to are
        // already built, since the constructor body runs after all of them.
        world.graph.SetServices({&wallet, &dialogs, &jobs, &trucks});
        // The values end in a half on purpose, to show the rounding, and the last key shows what
        // happens beyond the end of the curve.
        world.graph.cityUnlockRequiredKeys = Engine::Curve({{1, 2.5f}, {2, 3.5f}, {3, 4.5f}, {4, 0.5f}, {5, 9.0f}});
        // Starting unlocks San Diego and Los Angeles and raises the unlock event for them. The
        // counters are connected only afterwards, so every test begins at zero events.
        world.Start();
        unlockLink = CityData::onCityUnlock.Add([this] { ++unlockEvents; });
        lockLink = CityData::onCityLock.Add([this] { ++lockEvents; });
    }

    // Declared first because the city references below are bound to cities that this world creates
    // in the initialiser list.
    KivvyTest::TestWorld world;
    CityData& sanDiego;
    CityData& losAngeles;
    CityData& phoenix;
    CityData& tucson;
    KivvyTest::Journal journal;
    KivvyTest::FakeWallet wallet{&journal};
    FakeDialogs dialogs;
    KivvyTest::FakeJobs jobs{&journal};
    KivvyTest::FakeTrucks trucks;
    int unlockEvents = 0;
    int lockEvents = 0;
    // The connections come after the counters, so they are destroyed first, while the counters
    // their callbacks write to still exist.
    Engine::ScopedConnection unlockLink;
    Engine::ScopedConnection lockLink;
};

TEST_F(CityGraphTest, BuildStoresEachRoadInBothCitiesAndPreparesRewardSlots) {
    ASSERT_EQ(world.graph.cities.size(), 4u);
    EXPECT_EQ(world.graph.cities[2], &phoenix);
    EXPECT_EQ(phoenix.index, 2);
    Kivvy::CityEdge* road = sanDiego.edges.Find(phoenix);
    ASSERT_NE(road, nullptr);
    // Both cities hold the same edge object, so a change to the road is seen from either end.
    EXPECT_EQ(phoenix.edges.Find(sanDiego), road);
    ASSERT_EQ(world.graph.cityEdgesWithExtraReward.size(), 1u);
    EXPECT_EQ(world.graph.cityEdgesWithExtraReward[0], road);
    ASSERT_TRUE(road->extraRewardData.has_value());
    EXPECT_EQ(road->extraRewardData->startCity, "San Diego");
    EXPECT_EQ(road->extraRewardData->endCity, "Phoenix");
    // Building only prepares the slot with the two city names; no reward exists in it yet.
    EXPECT_FALSE(road->extraRewardData->IsRewardGenerated());
}

// The map lines are A-B, A-C, B-A and C-C. The third joins the same pair as the first and takes
// over its place in both cities, and the fourth joins a city to itself and is skipped.
TEST(CityGraphBuildTest, ASecondRoadBetweenTheSamePairReplacesTheFirstInItsPlace) {
    Engine::LogCapture log;
    KivvyTest::TestWorld world;
    CityData& a = world.AddCity("A");
    CityData& b = world.AddCity("B");
    CityData& c = world.AddCity("C");
    world.AddRoad(a, b, 5.0f);
    world.AddRoad(a, c, 6.0f);
    Kivvy::CityEdge& later = world.AddRoad(b, a, 7.0f, true);
    // This reward data exists before the build. Building must write the city names into it without
    // resetting the reward type.
    later.extraRewardData.emplace();
    later.extraRewardData->rewardType = Kivvy::ExtraRewardType::Scrap;
    world.AddRoad(c, c, 1.0f);
    world.graph.Build(world.map);

    EXPECT_EQ(a.edges.Find(b), &later);
    EXPECT_EQ(b.edges.Find(a), &later);
    EXPECT_EQ(a.edges.begin()->city, &b); // kept its first place
    // The names follow the later road's own direction, from B to A.
    EXPECT_EQ(later.extraRewardData->startCity, "B");
    EXPECT_EQ(later.extraRewardData->rewardType, Kivvy::ExtraRewardType::Scrap);
    EXPECT_FALSE(c.edges.Contains(c));
    EXPECT_EQ(log.Count("[CityGraph] Map line 3"), 1);
}

TEST_F(CityGraphTest, UnlockPriceFollowsTheCurveWithHalvesToEven) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 4.5 gives 4 and 0.5 gives 0.
    // Counts outside the keys take the nearest end of the curve, so 9 costs what 5 does and 0 what
    // 1 does.
    const std::pair<int, std::int64_t> cases[] = {{1, 2}, {2, 4}, {3, 4}, {4, 0}, {5, 9}, {9, 9}, {0, 2}};
    for (const auto& [count, keys] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(world.graph.GetUnlockCityCost(count), (Currency{CurrencyType::CityKeys, keys}));
    }
    // A count of -1 asks for the price at the present number of unlocked cities.
    EXPECT_EQ(world.graph.GetUnlockCityCost(-1), world.graph.GetUnlockCityCost(2)); // two cities unlocked
}

TEST_F(CityGraphTest, UnlockNeedsAnUnlockedNeighbour) {
    // With far more keys than the price, the refusal can only come from the missing link: Tucson's
    // sole neighbour, Phoenix, is locked.
    wallet.Balance(CurrencyType::CityKeys) = 50;
    EXPECT_FALSE(world.graph.UnlockCity(tucson, ALL_CHECKS));

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].header, "Tucson city");
    EXPECT_EQ(dialogs.shown[0].text, "You can only access cities linked to unlocked cities");
    EXPECT_EQ(dialogs.shown[0].button, Kivvy::NoticeButton::Continue);
    // The neighbour rule is checked before the wallet is asked, so a refusal never takes keys.
    EXPECT_TRUE(wallet.calls.empty());
    EXPECT_FALSE(tucson.unlocked);
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_EQ(unlockEvents, 0);
}

TEST_F(CityGraphTest, UnlockPaysTheCurrentPriceThenOpensTheRoadsAndSpawnsJobs) {
    wallet.Balance(CurrencyType::CityKeys) = 10;
    EXPECT_TRUE(world.graph.UnlockCity(phoenix, ALL_CHECKS));

    ASSERT_EQ(wallet.calls.size(), 1u);
    EXPECT_TRUE(wallet.calls[0].spend);
    // Two cities are unlocked, so the curve gives 3.5, rounded to 4; 10 keys leave 6.
    EXPECT_EQ(wallet.calls[0].price, (Currency{CurrencyType::CityKeys, 4}));
    EXPECT_EQ(wallet.calls[0].reason, CityWalletReason::CityUnlock);
    EXPECT_EQ(wallet.calls[0].contextId, "Phoenix");
    EXPECT_EQ(wallet.Balance(CurrencyType::CityKeys), 6);
    EXPECT_TRUE(phoenix.unlocked);
    EXPECT_EQ(unlockEvents, 1);
    EXPECT_TRUE(sanDiego.unlockedEdges.Contains(phoenix));
    EXPECT_TRUE(tucson.unlockedEdges.Contains(phoenix)); // also for a locked neighbour
    // Payment comes before the jobs are spawned, so a refused payment cannot leave jobs behind.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"spend 4", "spawn Phoenix"}));
    EXPECT_EQ(world.graph.UnlockedCities(), 3);
}

TEST_F(CityGraphTest, AWalletRefusalLeavesTheCityLocked) {
    wallet.Balance(CurrencyType::CityKeys) = 3;
    EXPECT_FALSE(world.graph.UnlockCity(phoenix, ALL_CHECKS));
    EXPECT_FALSE(phoenix.unlocked);
    EXPECT_FALSE(sanDiego.unlockedEdges.Contains(phoenix));
    // The attempt to spend is recorded even though 3 keys do not cover 4; what matters is that no
    // spawn follows it.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"spend 4"}));
    EXPECT_EQ(unlockEvents, 0);
}

TEST_F(CityGraphTest, UnlockingAnUnlockedCityAgainChargesAndSpawnsNothing) {
    // The load and start-up both unlock cities that are unlocked already, before the level tables exist.
    wallet.Balance(CurrencyType::CityKeys) = 10;
    ASSERT_TRUE(world.graph.UnlockCity(phoenix, ALL_CHECKS));
    // Guards the setup: the repeated unlocks below have to work without an upgrade table.
    ASSERT_EQ(phoenix.cityUpgradeData, nullptr);

    EXPECT_TRUE(world.graph.UnlockCity(phoenix, ALL_CHECKS));
    EXPECT_TRUE(world.graph.UnlockCity(phoenix, UnlockCityOptions::None));
    EXPECT_EQ(wallet.calls.size(), 1u);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"spend 4", "spawn Phoenix"}));
    EXPECT_EQ(unlockEvents, 3); // raised at every unlock, as start-up and load expect
    // Los Angeles and Phoenix, each present once although Phoenix was unlocked three times.
    EXPECT_EQ(sanDiego.unlockedEdges.Count(), 2u);
    EXPECT_EQ(phoenix.CurrentCityNumberOfMaxJobs(), 0);
}

TEST_F(CityGraphTest, LockingClosesTheCityOnEveryCity) {
    world.graph.SubscribeToCityLock();
    std::vector<int> progress;
    const Engine::ScopedConnection progressLink =
        world.graph.onCityRelatedProgress.Add([&progress](int unlocked) { progress.push_back(unlocked); });
    losAngeles.cityLevel = 3;

    world.graph.LockCity(losAngeles);

    EXPECT_FALSE(losAngeles.unlocked);
    // The upgrades go with the lock; a city opened again starts from level 1.
    EXPECT_EQ(losAngeles.cityLevel, 1);
    EXPECT_EQ(lockEvents, 1);
    // The event passes the number of cities still unlocked: two before, one now.
    EXPECT_EQ(progress, (std::vector<int>{1}));
    EXPECT_FALSE(sanDiego.unlockedEdges.Contains(losAngeles));
    EXPECT_TRUE(losAngeles.unlockedEdges.Contains(sanDiego)); // its own maps stay as they are
    // Jobs bound for the closed city are destroyed in every other city in map order, the locked
    // ones included.
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"destroy in San Diego for Los Angeles", "destroy in Phoenix for Los Angeles",
                                        "destroy in Tucson for Los Angeles"}));
}

TEST_F(CityGraphTest, ClosingIsRefusedForEachRuleInTurn) {
    // Phoenix unlocked makes San Diego - Phoenix - Tucson a chain once Tucson is unlocked and Los Angeles closed.
    world.graph.UnlockCity(phoenix, UnlockCityOptions::None);
    world.graph.UnlockCity(tucson, UnlockCityOptions::None);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        CityData* city;
        const char* message;
    };
    // The cases run on one world and build on each other, so their order matters: the third closes
    // Los Angeles, which leaves Phoenix as the only link between San Diego and Tucson, and the
    // fourth closes those two as well. Only the trucks and the shown dialogs are reset between
    // cases.
    const Case cases[] = {
        {"a truck stands there", [&] { trucks.standing.insert(&sanDiego); }, &sanDiego,
         "Cannot close. There are trucks in this city."},
        {"a route passes", [&] { trucks.onRoute.insert(&sanDiego); }, &sanDiego,
         "A Truck's route contains this city. Cannot close."},
        {"a chain would break", [&] { world.graph.LockCity(losAngeles); }, &phoenix,
         "Cannot close. This will break connection to other unlocked cities."},
        {"one city left",
         [&] {
             // Locking directly asks nothing and checks no rule, which is how the arrangement gets
             // down to one city.
             world.graph.LockCity(tucson);
             world.graph.LockCity(phoenix);
         },
         &sanDiego, "Cannot close. You must have at least one city."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trucks.standing.clear();
        trucks.onRoute.clear();
        dialogs.shown.clear();
        c.arrange();
        // Cleared after arranging, because locking a city writes its job removals to the journal
        // too.
        journal.entries.clear();
        world.graph.CloseThisCity(*c.city, [this] { journal.Add("after refund"); });
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].header, "Close City");
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        // A refusal is a plain notice with one button, so there is nothing to confirm and no
        // refund can follow.
        EXPECT_FALSE(dialogs.shown[0].question);
        EXPECT_EQ(dialogs.shown[0].button, Kivvy::NoticeButton::Ok);
        EXPECT_TRUE(c.city->unlocked);
        EXPECT_TRUE(journal.entries.empty());
    }
    EXPECT_TRUE(wallet.calls.empty());
}

TEST_F(CityGraphTest, ClosingRefundsTheLatestUnlockAndThenLocksTheCity) {
    wallet.Balance(CurrencyType::CityKeys) = 10;
    ASSERT_TRUE(world.graph.UnlockCity(phoenix, ALL_CHECKS));
    const Currency paid = wallet.calls[0].price;
    phoenix.cityLevel = 2;
    // Drops the entries of the unlock, so the journal below holds only what closing does.
    journal.entries.clear();

    world.graph.CloseThisCity(phoenix, [this] { journal.Add("after refund"); });
    ASSERT_EQ(dialogs.open.size(), 1u);
    EXPECT_EQ(dialogs.open[0].header, "Close city");
    EXPECT_EQ(dialogs.open[0].text,
              "Are you sure want to close the Phoenix? <color=red>All city upgrades will be lost!</color>");
    EXPECT_EQ(dialogs.open[0].confirmLabel, "yes");
    EXPECT_EQ(dialogs.open[0].color, Kivvy::ConfirmButtonColor::Gray);
    // Until the player confirms, neither the wallet nor the jobs are touched.
    EXPECT_TRUE(journal.entries.empty());

    ASSERT_TRUE(dialogs.Confirm());
    // The refund is the same 4 keys that the unlock cost, which brings the balance from 6 back to
    // 10.
    EXPECT_EQ(wallet.calls.back().price, paid);
    EXPECT_EQ(wallet.calls.back().reason, CityWalletReason::CityClosing);
    EXPECT_EQ(wallet.calls.back().contextId, "refund");
    // The refund comes first, then the caller's callback, then the jobs to the city are destroyed
    // everywhere, and last the irrelevant jobs are removed. The callback therefore runs while
    // those jobs still exist.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"add 4", "after refund", "destroy in San Diego for Phoenix",
                                                         "destroy in Los Angeles for Phoenix",
                                                         "destroy in Tucson for Phoenix", "remove unrelevant jobs"}));
    EXPECT_FALSE(phoenix.unlocked);
    EXPECT_EQ(phoenix.cityLevel, 1);
    EXPECT_EQ(wallet.Balance(CurrencyType::CityKeys), 10);
}

TEST_F(CityGraphTest, ClosingChecksAgainWhenConfirmed) {
    world.graph.CloseThisCity(losAngeles, {});
    ASSERT_EQ(dialogs.open.size(), 1u);
    trucks.standing.insert(&losAngeles); // a truck arrives while the question is open
    ASSERT_TRUE(dialogs.Confirm());

    EXPECT_TRUE(losAngeles.unlocked);
    // The rules are checked a second time on confirmation, before any refund, since the trucks may
    // have moved while the question was open.
    EXPECT_TRUE(wallet.calls.empty());
    ASSERT_EQ(dialogs.open.size(), 1u);
    EXPECT_EQ(dialogs.open[0].text, "Cannot close. There are trucks in this city.");
}

TEST_F(CityGraphTest, UpgradeAsksPaysAndRaisesTheLevel) {
    Kivvy::CityUpgradeData table;
    table.upgradeLevels = {{3, 0.0f, 1}, {4, 0.1f, 1}, {5, 0.2f, 2}};
    table.upgradePrices = {{CurrencyType::Coins, 500}, {CurrencyType::Coins, 1500}};
    world.graph.cityUpgradeData = {&table};
    world.graph.AttachUpgradeData();
    // 1000 coins pay for the first step of 500 but not for the second of 1500, so one balance
    // covers both outcomes.
    wallet.Balance(CurrencyType::Coins) = 1000;
    int upgrades = 0;

    world.graph.UpgradeCityLevel(sanDiego, [&upgrades] { ++upgrades; });
    ASSERT_EQ(dialogs.open.size(), 1u);
    EXPECT_EQ(dialogs.open[0].header, "Upgrade");
    EXPECT_EQ(dialogs.open[0].text, "Do you want to upgrade this city for [0] 500?");
    EXPECT_EQ(dialogs.open[0].color, Kivvy::ConfirmButtonColor::Yellow);
    ASSERT_TRUE(dialogs.Confirm());
    EXPECT_EQ(sanDiego.cityLevel, 2);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(wallet.calls.back().reason, CityWalletReason::UpgradeCity);
    EXPECT_EQ(wallet.calls.back().contextId, "San Diego");

    world.graph.UpgradeCityLevel(sanDiego, [&upgrades] { ++upgrades; });
    ASSERT_TRUE(dialogs.Confirm()); // 1500 with 500 left: refused
    EXPECT_EQ(sanDiego.cityLevel, 2);
    EXPECT_EQ(upgrades, 1);

    // At the last level there is no next price, so no question opens and the call only logs.
    sanDiego.cityLevel = 3;
    Engine::LogCapture log;
    world.graph.UpgradeCityLevel(sanDiego, [&upgrades] { ++upgrades; });
    EXPECT_TRUE(dialogs.open.empty());
    EXPECT_TRUE(log.Contains("no further level"));
}

TEST_F(CityGraphTest, TheUnlockDialogQuotesThePriceAndUnlocksOnYes) {
    wallet.Balance(CurrencyType::CityKeys) = 10;
    int unlocked = 0;
    // Two questions are open at once, and confirming answers the later one, for Phoenix. Tucson's
    // must close without running its callback, so the counter ends at 1.
    world.graph.ShowUnlockCityDialog(tucson, [&unlocked] { ++unlocked; });
    world.graph.ShowUnlockCityDialog(phoenix, [&unlocked] { ++unlocked; });
    ASSERT_EQ(dialogs.open.size(), 2u);
    EXPECT_EQ(dialogs.open[1].header, "Unlock Phoenix");
    EXPECT_EQ(dialogs.open[1].text, "Do you want to unlock Phoenix for [3] 4?");
    EXPECT_EQ(dialogs.open[1].confirmLabel, "yes");
    EXPECT_EQ(dialogs.open[1].color, Kivvy::ConfirmButtonColor::Yellow);

    ASSERT_TRUE(dialogs.Confirm());
    EXPECT_TRUE(dialogs.open.empty()); // every dialog is closed first
    EXPECT_TRUE(phoenix.unlocked);
    EXPECT_EQ(unlocked, 1);
}

TEST_F(CityGraphTest, ASavedRewardFindsItsRoadByCityNames) {
    std::map<std::string, CityData*> byName;
    for (CityData* city : world.graph.cities) {
        byName[city->name] = city;
    }
    const Kivvy::CityEdge* road = sanDiego.edges.Find(phoenix);
    struct Case {
        const char* start;
        const char* end;
        bool found;
    };
    const Case cases[] = {{"San Diego", "Phoenix", true}, {"Phoenix", "San Diego", true},
                          {"", "Phoenix", false},         {"San Diego", "", false},
                          {"San Diego", "Tucson", false}, {"Nowhere", "Phoenix", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        Kivvy::CityEdgeExtraRewardData reward;
        reward.startCity = c.start;
        reward.endCity = c.end;
        // The pointer starts at a real road, so that a failed search has to overwrite it with null
        // and cannot pass by leaving it alone.
        Kivvy::CityEdge* edge = &world.map.mapLines[0]->edge;
        // The names match in either order. An empty name, an unknown city and a pair without a
        // road of its own all count as not found.
        EXPECT_EQ(Kivvy::CityGraph::TryFindSavedEdge(byName, reward, edge), c.found);
        EXPECT_EQ(edge, c.found ? road : nullptr);
    }
}

TEST(CityGraphStartTest, StartUpUnlocksTheUnlockedCitiesAndAttachesTablesByType) {
    Engine::LogCapture log;
    KivvyTest::TestWorld world;
    CityData& a = world.AddCity("A", true, Kivvy::CityType::Star);
    CityData& b = world.AddCity("B", true, Kivvy::CityType::Problematic);
    CityData& c = world.AddCity("C");
    world.AddRoad(a, b, 1.0f);
    world.AddRoad(b, c, 1.0f);
    int unlockEvents = 0;
    // Connected before the start, unlike in the fixture, so the unlocks made by the start itself
    // are counted: A and B, but not the locked C.
    Engine::ScopedConnection link = CityData::onCityUnlock.Add([&unlockEvents] { ++unlockEvents; });
    Kivvy::CityUpgradeData star;
    star.cityType = Kivvy::CityType::Star;
    star.upgradeLevels = {{1, 0.0f, 0}, {2, 0.5f, 1}};
    Kivvy::CityUpgradeData secondStar = star;
    // Both tables are for the same city type; the first in the list wins.
    world.graph.cityUpgradeData = {&star, &secondStar};
    world.Start();
    world.graph.AttachUpgradeData();

    EXPECT_EQ(unlockEvents, 2);
    EXPECT_EQ(world.graph.UnlockedCities(), 2);
    EXPECT_TRUE(c.unlockedEdges.Contains(b));
    EXPECT_EQ(a.cityUpgradeData, &star);
    EXPECT_EQ(b.cityUpgradeData, nullptr);
    EXPECT_TRUE(log.Contains("No upgrade table for the type of B"));
    // The only way from A to C leads through B, over two roads of length 1.
    EXPECT_EQ(a.ShortestRouteLength(c), 2.0f);

    // Clearing drops the event's listeners, the unlocked roads and the route lengths, so A to C
    // becomes unreachable. The roads themselves stay in the cities.
    world.graph.ClearStaticData();
    EXPECT_TRUE(CityData::onCityUnlock.Empty());
    EXPECT_TRUE(c.unlockedEdges.Empty());
    EXPECT_EQ(a.ShortestRouteLength(c), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(a.edges.Contains(b)); // the next start rewrites the roads
}

} // namespace
