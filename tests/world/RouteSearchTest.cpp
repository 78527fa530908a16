/*
 * Checks the shortest routes a city reports, over the whole road map and over the roads between
 * unlocked cities. A test fills a TestWorld with cities and roads, calls Start, which fills the
 * unlocked roads, and then queries the cities. Small worlds pin lengths, the winner of a tie and
 * the moment a cached answer goes stale, while the last test compares random worlds with a plain
 * search. Lists of cities are compared as text made by Names, so their order counts too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "world/CityData.h"
#include "world/CityGraph.h"
#include "world/PlainRouteSearch.h"
#include "world/WorldTestSupport.h"

namespace {

using Kivvy::CityData;
using Kivvy::UnlockCityOptions;
using KivvyTest::TestWorld;

// Length reported when no route exists; infinity equals itself, so EXPECT_EQ can compare it
// exactly.
constexpr float INF = std::numeric_limits<float>::infinity();

// Keeps two outcomes apart: no route gives "none", while a route without legs, as from a city to
// itself, gives an empty string.
std::string Names(const std::optional<std::vector<CityData*>>& route) {
    if (!route) {
        return "none";
    }
    std::string names;
    for (const CityData* city : *route) {
        names += (names.empty() ? "" : " ") + city->name;
    }
    return names;
}

std::string Names(const std::vector<CityData*>& cities) {
    return Names(std::optional(cities));
}

// A is locked, so road A - B is closed to the unlocked search although B is open, while B - C
// stays usable. Over all roads A still reaches C at 2 + 3 = 5.
TEST(RouteSearchTest, ALockedOriginReachesNothingOverUnlockedRoads) {
    TestWorld world;
    CityData& a = world.AddCity("A");
    CityData& b = world.AddCity("B", true);
    CityData& c = world.AddCity("C", true);
    world.AddRoad(a, b, 2.0f);
    world.AddRoad(b, c, 3.0f);
    world.Start();

    EXPECT_TRUE(a.UnlockedRouteReachableCities().empty());
    EXPECT_EQ(Names(a.ShortestUnlockedRoute(b)), "none");
    // A route from a city to itself exists and has no legs, even when that city is locked.
    EXPECT_EQ(Names(a.ShortestUnlockedRoute(a)), "");
    EXPECT_EQ(a.ShortestUnlockedRouteLength(b), INF);
    // The all-roads table ignores locks, and never holds the origin.
    EXPECT_EQ(a.ShortestRouteLength(c), 5.0f);
    EXPECT_EQ(a.ShortestRouteLength(a), INF);
    EXPECT_EQ(Names(c.ShortestUnlockedRoute(b)), "B");
}

// The locked X splits the two searches. Over all roads O reaches D through X for 1 + 1 = 2 and E
// for 4; with X closed it takes the direct road of 5 and reaches E at 7.
TEST(RouteSearchTest, AllRoadsAndUnlockedRoadsFindTheirOwnShortestPaths) {
    TestWorld world;
    CityData& o = world.AddCity("O", true);
    CityData& x = world.AddCity("X");
    CityData& d = world.AddCity("D", true);
    CityData& e = world.AddCity("E", true);
    world.AddRoad(o, x, 1.0f);
    world.AddRoad(x, d, 1.0f);
    world.AddRoad(o, d, 5.0f);
    world.AddRoad(d, e, 2.0f);
    world.Start();

    EXPECT_EQ(o.ShortestRouteLength(d), 2.0f);
    EXPECT_EQ(o.ShortestRouteLength(e), 4.0f);
    EXPECT_EQ(o.ShortestUnlockedRouteLength(d), 5.0f);
    EXPECT_EQ(o.ShortestUnlockedRouteLength(e), 7.0f);
    EXPECT_EQ(o.ShortestUnlockedRouteLength(x), INF);
    EXPECT_EQ(Names(o.ShortestUnlockedRoute(e)), "D E");
    EXPECT_EQ(Names(o.ShortestUnlockedRoute(x)), "none");
    EXPECT_EQ(Names(o.UnlockedRouteReachableCities()), "D E");
}

TEST(RouteSearchTest, OnEqualLengthsThePredecessorFoundFirstStays) {
    // O's unlocked roads are filled as the cities unlock at start, in map order; the two-leg paths to X tie.
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A before B on the map" : "B before A on the map");
        TestWorld world;
        CityData& o = world.AddCity("O", true);
        CityData& first = world.AddCity(aFirst ? "A" : "B", true);
        CityData& second = world.AddCity(aFirst ? "B" : "A", true);
        CityData& x = world.AddCity("X", true);
        // first and second follow the map order, a and b follow the names, so the roads below go
        // in alike on both passes and only the order of the cities differs.
        CityData& a = aFirst ? first : second;
        CityData& b = aFirst ? second : first;
        world.AddRoad(o, a, 1.0f);
        world.AddRoad(o, b, 1.0f);
        world.AddRoad(a, x, 1.0f);
        world.AddRoad(b, x, 1.0f);
        world.Start();
        // The later city offers X the same length of 2, which must not replace the predecessor
        // already set.
        EXPECT_EQ(Names(o.ShortestUnlockedRoute(x)), first.name + " X");
        EXPECT_EQ(o.ShortestUnlockedRouteLength(x), 2.0f);
        EXPECT_EQ(Names(o.UnlockedRouteReachableCities()), first.name + " " + second.name + " X");
    }
}

TEST(RouteSearchTest, AFrontierSlotVacatedByTheLastTakenCityWinsATie) {
    // After O and A are taken, D (met through A) sits in the slot A left, ahead of B and C at the same
    // distance, so X is reached through D although B met it at the same length.
    TestWorld world;
    CityData& o = world.AddCity("O", true);
    CityData& a = world.AddCity("A", true);
    CityData& b = world.AddCity("B", true);
    CityData& c = world.AddCity("C", true);
    CityData& d = world.AddCity("D", true);
    CityData& x = world.AddCity("X", true);
    world.AddRoad(o, a, 1.0f);
    world.AddRoad(o, b, 2.0f);
    world.AddRoad(o, c, 2.0f);
    world.AddRoad(a, d, 1.0f);
    world.AddRoad(d, x, 1.0f);
    world.AddRoad(b, x, 1.0f);
    world.Start();

    EXPECT_EQ(Names(o.ShortestUnlockedRoute(x)), "A D X");
    // This list follows the order in which cities were first met, not taken: D is taken before B
    // and C but met after them.
    EXPECT_EQ(Names(o.UnlockedRouteReachableCities()), "A B C D X");
    EXPECT_EQ(o.ShortestRouteLength(x), 3.0f);
}

// A tie is settled by the order of O's unlocked roads, which locking and unlocking changes. Both
// ways to X cost 2 throughout, so the switch from P to Q comes from the slots alone.
TEST(RouteSearchTest, RoadsRefilledAfterClosingTakeTheVacatedSlots) {
    TestWorld world;
    CityData& o = world.AddCity("O", true);
    CityData& p = world.AddCity("P", true);
    CityData& q = world.AddCity("Q", true);
    CityData& x = world.AddCity("X", true);
    world.AddRoad(o, p, 1.0f);
    world.AddRoad(o, q, 1.0f);
    world.AddRoad(p, x, 1.0f);
    world.AddRoad(q, x, 1.0f);
    world.Start();
    EXPECT_EQ(Names(o.ShortestUnlockedRoute(x)), "P X");

    world.graph.LockCity(p);
    world.graph.LockCity(q);
    world.graph.UnlockCity(p, UnlockCityOptions::None); // into Q's slot, the last vacated
    world.graph.UnlockCity(q, UnlockCityOptions::None); // into P's
    EXPECT_EQ(Names(o.ShortestUnlockedRoute(x)), "Q X");
}

TEST(RouteSearchTest, UnlockAndCloseMakeEveryCacheStale) {
    TestWorld world;
    CityData& o = world.AddCity("O", true);
    CityData& a = world.AddCity("A", true);
    CityData& b = world.AddCity("B");
    world.AddRoad(o, a, 3.0f);
    world.AddRoad(a, b, 4.0f);
    world.Start();
    EXPECT_EQ(Names(o.UnlockedRouteReachableCities()), "A");
    EXPECT_EQ(Names(o.ShortestUnlockedRoute(b)), "none");

    ASSERT_TRUE(world.graph.UnlockCity(b, UnlockCityOptions::None));
    // Read before any new query, because a query rebuilds the routes and sets the flag again.
    for (const auto& city : world.cities) {
        EXPECT_FALSE(city->unlockedRoutesReady) << city->name;
    }
    EXPECT_EQ(Names(o.ShortestUnlockedRoute(b)), "A B");
    EXPECT_EQ(o.ShortestUnlockedRouteLength(b), 7.0f);
    EXPECT_TRUE(o.unlockedRoutesReady);

    // A is the sole link between O and B, so closing it cuts them off from each other though both
    // stay unlocked.
    world.graph.LockCity(a);
    EXPECT_FALSE(o.unlockedRoutesReady);
    EXPECT_TRUE(o.UnlockedRouteReachableCities().empty());
    EXPECT_EQ(Names(o.ShortestUnlockedRoute(b)), "none");
    EXPECT_TRUE(b.UnlockedRouteReachableCities().empty());
    EXPECT_EQ(o.ShortestRouteLength(b), 7.0f); // the all-roads table stays for the scene
}

TEST(RouteSearchTest, ReachableCountLeavesOutTheExcludedCity) {
    // A chain L - M - R with S hanging off L; all unlocked.
    TestWorld world;
    CityData& l = world.AddCity("L", true);
    CityData& m = world.AddCity("M", true);
    CityData& r = world.AddCity("R", true);
    CityData& s = world.AddCity("S", true);
    CityData& far = world.AddCity("Far");
    world.AddRoad(l, m, 1.0f);
    world.AddRoad(m, r, 1.0f);
    world.AddRoad(s, l, 1.0f);
    world.AddRoad(r, far, 1.0f);
    world.Start();

    // Leaving out M closes the way through it as well, so R drops out together with M.
    EXPECT_EQ(l.ReachableCitiesWithoutCityCount(m), 1); // S only
    EXPECT_EQ(r.ReachableCitiesWithoutCityCount(m), 0);
    // Far is locked and so not reachable to begin with; leaving it out changes nothing, and L, R
    // and S remain.
    EXPECT_EQ(m.ReachableCitiesWithoutCityCount(far), 3);
    EXPECT_EQ(s.ReachableCitiesWithoutCityCount(r), 2);
}

// The fast search against the plain one on many random worlds, through random unlock and close histories
// (which reorder the unlocked-road maps), comparing every distance, every predecessor and the reachable order.
TEST(RouteSearchTest, TheHeapSearchMatchesThePlainSearchOnRandomWorlds) {
    // The fixed seed repeats the same worlds and histories, so a failure trace can be followed up.
    Engine::Random random(20260101);
    int compared = 0;
    for (int worldIndex = 0; worldIndex < 200; ++worldIndex) {
        TestWorld world;
        const int cityCount = random.Range(1, 28);
        KivvyTest::BuildRandomWorld(world, random, cityCount, random.Range(0, cityCount * 2), 0.7f, random.Range(1, 5));
        world.Start();
        // Comparison comes before the change, so a world is checked as started and after four
        // changes; the fifth is not compared.
        for (int step = 0; step < 5; ++step) {
            for (const auto& origin : world.cities) {
                SCOPED_TRACE("world " + std::to_string(worldIndex) + " step " + std::to_string(step) + " from " +
                             origin->name);
                const KivvyTest::PlainRoutes all = KivvyTest::PlainSearch(*origin, &CityData::edges);
                const KivvyTest::PlainRoutes unlocked = KivvyTest::PlainUnlockedSearch(*origin);
                std::vector<CityData*> reachable = origin->UnlockedRouteReachableCities();
                ASSERT_EQ(Names(reachable), Names(unlocked.reachable));
                for (const auto& target : world.cities) {
                    ASSERT_EQ(origin->ShortestRouteLength(*target), all.DistanceTo(*target)) << target->name;
                    ASSERT_EQ(origin->ShortestUnlockedRouteLength(*target), unlocked.DistanceTo(*target))
                        << target->name;
                    // Equal lengths can hide a different route, so the predecessor is compared as
                    // well as the distance.
                    ASSERT_EQ(origin->UnlockedRoutePreviousLeg(*target), unlocked.PreviousOf(*target)) << target->name;
                    ++compared;
                }
            }
            CityData& changed = world.City(static_cast<std::size_t>(random.Range(0, cityCount)));
            if (changed.unlocked) {
                world.graph.LockCity(changed);
            } else {
                world.graph.UnlockCity(changed, UnlockCityOptions::None);
            }
        }
    }
    // A world of n cities adds n * n pairs per step. Over 200 * 5 = 1000 steps this asks for more
    // than 10 pairs on average, so nearly empty worlds cannot pass.
    EXPECT_GT(compared, 10000);
}

} // namespace
