/*
 * Checks the order in which a city's map of neighbours and roads is walked, and what lookups
 * return after replacing, removing and clearing. The fixture gives its cities one-letter names and
 * Order joins them in walking order, so an expected string shows which slot each city took.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/CityEdgeMap.h"

namespace {

std::string Order(const Kivvy::CityEdgeMap& map) {
    std::string order;
    for (const Kivvy::CityEdgeMap::Entry& entry : map) {
        order += entry.city->name;
    }
    return order;
}

class CityEdgeMapTest : public ::testing::Test {
protected:
    CityEdgeMapTest() {
        for (std::size_t i = 0; i < 6; ++i) {
            cities[i].name = std::string(1, static_cast<char>('a' + i));
        }
    }
    Kivvy::CityData cities[6];
    Kivvy::CityEdge roads[6];
    Kivvy::CityData& a = cities[0];
    Kivvy::CityData& b = cities[1];
    Kivvy::CityData& c = cities[2];
    Kivvy::CityData& d = cities[3];
    Kivvy::CityData& e = cities[4];
    Kivvy::CityData& f = cities[5];
};

// Vacated slots are reused last in, first out. From abc, removing b lets d into the middle; after
// a and then c leave, e takes the third slot and f the first, which reads fde.
TEST_F(CityEdgeMapTest, NewEntriesTakeTheMostRecentlyVacatedSlot) {
    Kivvy::CityEdgeMap map;
    map.Set(a, roads[0]);
    map.Set(b, roads[1]);
    map.Set(c, roads[2]);
    ASSERT_TRUE(map.Remove(b));
    map.Set(d, roads[3]);
    EXPECT_EQ(Order(map), "adc");

    ASSERT_TRUE(map.Remove(a));
    ASSERT_TRUE(map.Remove(c));
    map.Set(e, roads[4]); // c's slot, vacated last
    EXPECT_EQ(Order(map), "de");
    map.Set(f, roads[5]); // then a's
    EXPECT_EQ(Order(map), "fde");
    EXPECT_EQ(map.Count(), 3u);
    // Removing a city that is no longer present reports false and is not an error.
    EXPECT_FALSE(map.Remove(a));
}

TEST_F(CityEdgeMapTest, ReplacingKeepsTheSlotAndClearingStartsOver) {
    Kivvy::CityEdgeMap map;
    map.Set(a, roads[0]);
    map.Set(b, roads[1]);
    map.Set(a, roads[2]);
    EXPECT_EQ(Order(map), "ab");
    EXPECT_EQ(map.Find(a), &roads[2]);

    ASSERT_TRUE(map.Remove(a));
    // Clearing must also forget the slot that a vacated, so that c and d fill the map from the
    // start as in a new one.
    map.Clear();
    map.Set(c, roads[3]);
    map.Set(d, roads[4]);
    EXPECT_EQ(Order(map), "cd");
    EXPECT_EQ(map.Find(a), nullptr);
}

} // namespace
