/*
 * Checks how a city derives its job limit, layovers, refill boost and next price from the upgrade
 * table attached to it, and how it tells night from its longitude. The city keeps a pointer to the
 * table rather than a copy, so each test's table is a local declared before the city that uses it.
 * Attaching the table is what clamps a saved level; the first test then writes cityLevel directly
 * to walk through the entries.
 */
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "world/CityData.h"
#include "world/CityUpgradeData.h"

namespace {

using Kivvy::Currency;
using Kivvy::CurrencyType;

// Each level entry gives jobs, refill boost and layovers in that order. A price belongs to the
// step out of a level, so three levels have two prices: 500 coins from level 1 to 2, then 20 Zindo
// from 2 to 3.
Kivvy::CityUpgradeData ThreeLevels() {
    Kivvy::CityUpgradeData table;
    table.upgradeLevels = {{3, 0.0f, 1}, {4, 0.1f, 2}, {6, 0.25f, 3}};
    table.upgradePrices = {{CurrencyType::Coins, 500}, {CurrencyType::Zindo, 20}};
    return table;
}

TEST(CityDataTest, LevelsReadTheirTableEntry) {
    const Kivvy::CityUpgradeData table = ThreeLevels();
    Kivvy::CityData city;
    city.SetCityUpgradeData(&table);
    struct Expected {
        int level, next, jobs, nextJobs, layovers, nextLayovers, vipLayovers;
        float boost, nextBoost;
        bool maxed;
    };
    // At the top level the next values repeat the current ones instead of reading past the end of
    // the table.
    const Expected cases[] = {
        {1, 2, 3, 4, 1, 2, 2, 0.0f, 0.1f, false},
        {2, 3, 4, 6, 2, 3, 4, 0.1f, 0.25f, false},
        {3, 3, 6, 6, 3, 3, 6, 0.25f, 0.25f, true},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.level);
        city.cityLevel = e.level;
        EXPECT_EQ(city.MaxCityLevel(), 3);
        EXPECT_EQ(city.CityNextLevel(), e.next);
        EXPECT_EQ(city.CurrentCityNumberOfMaxJobs(), e.jobs);
        EXPECT_EQ(city.NextCityNumberOfMaxJobs(), e.nextJobs);
        EXPECT_EQ(city.CurrentNumberOfMaxLayovers(false), e.layovers);
        EXPECT_EQ(city.NextNumberOfMaxLayovers(false), e.nextLayovers);
        EXPECT_EQ(city.CurrentNumberOfMaxLayovers(true), e.vipLayovers);
        // VIP layovers are twice the plain number: at level 2 the next level's 3 becomes 6.
        EXPECT_EQ(city.NextNumberOfMaxLayovers(true), e.nextLayovers * 2);
        // Exact comparison of floats works here because the expected values are the same literals
        // that filled the table.
        EXPECT_EQ(city.CurrentCityRefillBoost(), e.boost);
        EXPECT_EQ(city.NextCityRefillBoost(), e.nextBoost);
        EXPECT_EQ(city.MaxLevelIsReached(), e.maxed);
    }
    city.cityLevel = 1;
    EXPECT_EQ(city.NextLevelPrice(), (Currency{CurrencyType::Coins, 500}));
    city.cityLevel = 2;
    EXPECT_EQ(city.NextLevelPrice(), (Currency{CurrencyType::Zindo, 20}));
    city.cityLevel = 3;
    EXPECT_FALSE(city.NextLevelPrice().has_value());
}

TEST(CityDataTest, AttachingATableClampsTheSavedLevel) {
    const Kivvy::CityUpgradeData table = ThreeLevels();
    // Levels start at 1, so 0 and -4 both rise to 1, while 9 falls to the table's last level, 3.
    for (const auto& [saved, clamped] : {std::pair(0, 1), std::pair(-4, 1), std::pair(2, 2), std::pair(9, 3)}) {
        SCOPED_TRACE(saved);
        Kivvy::CityData city;
        city.cityLevel = saved;
        city.SetCityUpgradeData(&table);
        EXPECT_EQ(city.cityLevel, clamped);
    }
}

TEST(CityDataTest, WithoutATableTheCityOffersNothingAndSaysSo) {
    Engine::LogCapture log;
    Kivvy::CityData city;
    city.name = "Reno";
    city.cityLevel = 4;
    EXPECT_EQ(city.MaxCityLevel(), 0);
    EXPECT_TRUE(city.MaxLevelIsReached());
    EXPECT_EQ(city.CurrentCityNumberOfMaxJobs(), 0);
    EXPECT_EQ(city.NextCityRefillBoost(), 0.0f);
    EXPECT_EQ(city.CurrentNumberOfMaxLayovers(true), 0);
    EXPECT_FALSE(city.NextLevelPrice().has_value());

    // A table without levels counts as no table at all: the pointer stays null.
    const Kivvy::CityUpgradeData empty;
    city.SetCityUpgradeData(&empty);
    EXPECT_EQ(city.cityUpgradeData, nullptr);
    EXPECT_EQ(city.cityLevel, 4); // nothing to clamp against; the save's level stays
    // The count covers everything since the capture began, so the queries above and the attach may
    // produce this message only once between them.
    EXPECT_EQ(log.Count("[CityData] No upgrade table for the type of Reno"), 1);
}

TEST(CityDataTest, NightFollowsTheLongitude) {
    struct Case {
        int utcHour, utcMinute;
        float longitude;
        bool night;
    };
    // Local time moves one hour per 15 degrees, and night runs from 20:00 up to but not including
    // 06:00. At -120 the city is 8 hours behind, so 04:00 UTC is 20:00 and night begins; at 30 it
    // is 2 hours ahead, so 04:00 UTC is already 06:00.
    const Case cases[] = {
        {19, 59, 0.0f, false},   {20, 0, 0.0f, true},   {5, 59, 0.0f, true},     {6, 0, 0.0f, false},
        {3, 59, -120.0f, false}, {4, 0, -120.0f, true}, {14, 0, -120.0f, false}, {13, 59, -120.0f, true},
        {4, 0, 30.0f, false},    {3, 59, 30.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.utcHour) + ":" + std::to_string(c.utcMinute) + " at " +
                     std::to_string(c.longitude));
        Kivvy::CityData city;
        city.longitude = c.longitude;
        const Engine::DateTime now(2026, 3, 14, c.utcHour, c.utcMinute, 0, Engine::DateTimeKind::Utc);
        EXPECT_EQ(city.IsNightTime(now), c.night);
    }
}

} // namespace
