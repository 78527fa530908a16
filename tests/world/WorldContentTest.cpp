/*
 * Checks the authored map and city upgrade data against the rules of the world, and the errors
 * given for bad data. The AuthoredWorldTest cases share one WorldContent loaded from the data
 * folder, so a change to its cities is seen by the cases that run later. Those that build a
 * CityGraph over these cities end with ClearStaticData. ContentErrorTest works on small JSON
 * texts: one test reads them as they are, and others break them and compare the whole error
 * message, which names the file, the entry and the rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "shell/ExtensionMethods.h"
#include "world/CargoContent.h"
#include "world/CargoInstruction.h"
#include "world/CityGraph.h"
#include "world/JobSystem.h"
#include "world/WorldContent.h"
#include "world/WorldTestSupport.h"

namespace {

using Kivvy::CityData;
using Kivvy::WorldContent;

// Haversine distance on a sphere of radius 3958.8 miles, with the trigonometry done in double and
// the result narrowed to float. One degree of latitude along a meridian comes to 3958.8 * pi /
// 180, about 69.1 miles.
float GreatCircleMiles(float latitudeA, float longitudeA, float latitudeB, float longitudeB) {
    constexpr double RADIANS = 3.14159265358979323846 / 180.0;
    const double dLat = (latitudeB - latitudeA) * RADIANS;
    const double dLon = (longitudeB - longitudeA) * RADIANS;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(latitudeA * RADIANS) *
                                                                   std::cos(latitudeB * RADIANS) * std::sin(dLon / 2) *
                                                                   std::sin(dLon / 2);
    return static_cast<float>(2.0 * 3958.8 * std::asin(std::sqrt(h)));
}

// The authored world, loaded once for all the rules below.
class AuthoredWorldTest : public ::testing::Test {
protected:
    // A failed load returns from here before content is set, leaving the null that SetUp checks.
    // On success the object is released from its owning pointer, and TearDownTestSuite has to
    // delete it.
    static void SetUpTestSuite() {
        auto loaded = WorldContent::LoadFromFolder(Engine::Paths::AssetsFolder() / "data");
        ASSERT_TRUE(loaded) << loaded.Error().message;
        content = std::move(*loaded).release();
    }
    static void TearDownTestSuite() {
        delete content;
        content = nullptr;
    }
    // Fails a test before its body can use a null pointer.
    void SetUp() override { ASSERT_NE(content, nullptr); }

    // Static because GoogleTest makes a new fixture object for each test, while the loaded world
    // has to outlast them.
    static inline WorldContent* content = nullptr;
};

TEST_F(AuthoredWorldTest, CitiesAreRealUniqueAndSpreadOverRegions) {
    EXPECT_GE(content->cities.size(), 70u);
    EXPECT_LE(content->cities.size(), 90u);
    EXPECT_NE(content->FindCity("San Diego"), nullptr);
    const std::set<std::string> seasons{"desert", "snow", "coast", "forest", "plains", "Rurals"};
    std::set<std::string> names;
    std::set<std::string> shortNames;
    std::map<std::string, int> regions;
    std::map<Kivvy::CityType, int> types;
    for (const auto& city : content->cities) {
        SCOPED_TRACE(city->name);
        // insert gives false in second when the value is already there, so the later of two equal
        // names fails, under its own trace.
        EXPECT_TRUE(names.insert(city->name).second) << "name used twice";
        EXPECT_TRUE(shortNames.insert(city->shortName).second) << "short name used twice";
        EXPECT_LE(city->shortName.size(), 4u);
        EXPECT_EQ(seasons.count(city->season), 1u) << city->season;
        // Inside the contiguous United States.
        EXPECT_TRUE(city->latitude > 24.0f && city->latitude < 50.0f) << city->latitude;
        EXPECT_TRUE(city->longitude > -125.0f && city->longitude < -66.0f) << city->longitude;
        ++regions[city->region];
        ++types[city->cityType];
    }
    EXPECT_GE(regions.size(), 7u);
    for (const auto& [region, count] : regions) {
        EXPECT_GE(count, 6) << region;
    }
    // operator[] adds a zero for a type that no city has, so a missing type simply fails the
    // minimum counts below.
    EXPECT_GT(types[Kivvy::CityType::Normal], types[Kivvy::CityType::Problematic] + types[Kivvy::CityType::Star]);
    EXPECT_GE(types[Kivvy::CityType::Problematic], 8);
    EXPECT_GE(types[Kivvy::CityType::Star], 8);
}

TEST_F(AuthoredWorldTest, RoadsFollowDrivableLengthsAndJoinEveryCity) {
    std::set<std::pair<const CityData*, const CityData*>> pairs;
    int incidents = 0;
    int rewards = 0;
    for (const auto& line : content->map.mapLines) {
        const Kivvy::CityEdge& road = line->edge;
        SCOPED_TRACE(road.start->name + " - " + road.end->name);
        EXPECT_NE(road.start, road.end);
        // minmax puts the two pointers in one order, so A - B and B - A give the same key and a
        // reversed duplicate is found.
        EXPECT_TRUE(pairs.insert(std::minmax(road.start, road.end)).second) << "second road for the pair";
        EXPECT_GT(road.length, 0.0f);
        // Driving is never shorter than the great circle and, on these corridors, not much longer.
        const float direct =
            GreatCircleMiles(road.start->latitude, road.start->longitude, road.end->latitude, road.end->longitude);
        // For a direct distance of 100 miles the road may be 100 to 160 miles long.
        EXPECT_GE(road.length, direct);
        EXPECT_LE(road.length, direct * 1.6f);
        ASSERT_GE(line->points.size(), 2u);
        // The line must begin and end on the cities' own coordinates. Equality is exact, so a
        // point rounded differently fails.
        EXPECT_EQ(line->points.front().latitude, road.start->latitude);
        EXPECT_EQ(line->points.front().longitude, road.start->longitude);
        EXPECT_EQ(line->points.back().latitude, road.end->latitude);
        EXPECT_EQ(line->points.back().longitude, road.end->longitude);
        incidents += road.incidentType != Kivvy::IncidentType::None ? 1 : 0;
        rewards += road.containsExtraReward ? 1 : 0;
    }
    const auto roads = static_cast<float>(content->map.mapLines.size());
    // The shares are tolerances around a third and a quarter: with 120 roads, 31 to 49 may carry
    // an incident and 22 to 38 an extra reward.
    EXPECT_NEAR(static_cast<float>(incidents) / roads, 1.0f / 3.0f, 0.08f);
    EXPECT_NEAR(static_cast<float>(rewards) / roads, 0.25f, 0.07f);

    Kivvy::CityGraph graph;
    graph.Build(content->map);
    // Breadth-first walk over all roads, locked or not, from the first city. The start goes into
    // reached beforehand, so a road back to it does not queue it again.
    std::set<const CityData*> reached{graph.cities.front()};
    std::queue<const CityData*> queue;
    queue.push(graph.cities.front());
    while (!queue.empty()) {
        for (const auto& road : queue.front()->edges) {
            // Only the first insert of a city succeeds, so it is queued once and loops in the road
            // map cannot keep the walk going.
            if (reached.insert(road.city).second) {
                queue.push(road.city);
            }
        }
        queue.pop();
    }
    // Uses the content's own list, so a city that never got into the graph is reported as cut off
    // as well.
    for (const auto& city : content->cities) {
        EXPECT_EQ(reached.count(city.get()), 1u) << city->name << " is cut off";
    }
    // The graph ends with this test while its cities live on in content for the others, so it is
    // cleared first.
    graph.ClearStaticData();
}

TEST_F(AuthoredWorldTest, TheStartingCitiesHoldTheTutorialTripAndAreConnected) {
    CityData* start = content->tutorialStartCity;
    CityData* destination = content->tutorialDestinationCity;
    ASSERT_NE(start, nullptr);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(start->name, "San Diego");
    std::vector<const CityData*> unlocked;
    for (const auto& city : content->cities) {
        if (city->unlocked) {
            unlocked.push_back(city.get());
        }
        EXPECT_EQ(city->cityLevel, 1) << city->name;
    }
    // Together with the checks below this comes to exactly two open cities: start and destination
    // are both unlocked, and a route of one leg between them means they differ.
    EXPECT_GE(unlocked.size(), 1u);
    EXPECT_LE(unlocked.size(), 2u);
    EXPECT_TRUE(start->unlocked);
    EXPECT_TRUE(destination->unlocked);

    Kivvy::CityGraph graph;
    graph.Build(content->map);
    graph.CalculateRoutesAndUnlockCities();
    // An optional without a value is unequal to a vector, so a missing route fails here too. One
    // entry means a direct road, with no city between.
    EXPECT_EQ(start->ShortestUnlockedRoute(*destination), (std::vector<CityData*>{destination}));
    // The origin is not in its own list, so two open cities give a size of 1.
    EXPECT_EQ(start->UnlockedRouteReachableCities().size(), unlocked.size() - 1);
    graph.ClearStaticData();
}

TEST_F(AuthoredWorldTest, UpgradeTablesAndTheKeyCurveServeEveryCity) {
    for (const Kivvy::CityType type : {Kivvy::CityType::Normal, Kivvy::CityType::Problematic, Kivvy::CityType::Star}) {
        SCOPED_TRACE(static_cast<int>(type));
        const Kivvy::CityUpgradeData* table = nullptr;
        for (const auto& each : content->cityUpgradeData) {
            // Keeps the current table unless the type matches, so a type without a table leaves
            // null for the check after the loop.
            table = each.cityType == type ? &each : table;
        }
        ASSERT_NE(table, nullptr);
        ASSERT_GE(table->upgradeLevels.size(), 2u);
        // Each step up needs a price, so 3 levels need 2 prices. Adding 1 on the left avoids
        // subtracting from an unsigned size.
        EXPECT_GE(table->upgradePrices.size() + 1, table->upgradeLevels.size());
        // Starts below the lowest allowed boost, so the first level passes even at 0.
        float boost = -1.0f;
        for (const auto& level : table->upgradeLevels) {
            EXPECT_GE(level.refillBoost, 0.0f);
            EXPECT_LT(level.refillBoost, 1.0f);
            EXPECT_GE(level.refillBoost, boost) << "a level gives less than the one before";
            EXPECT_GT(level.numberOfJobs, 0);
            boost = level.refillBoost;
        }
        for (const auto& price : table->upgradePrices) {
            EXPECT_GT(price.Amount, 0);
        }
    }
    // Only the key curve is handed over and the graph is not built, as the price is asked for by a
    // plain count.
    Kivvy::CityGraph graph;
    graph.cityUnlockRequiredKeys = content->cityUnlockRequiredKeys;
    std::int64_t previous = 0;
    for (int count = 1; count < static_cast<int>(content->cities.size()); ++count) {
        SCOPED_TRACE(count);
        const Kivvy::Currency price = graph.GetUnlockCityCost(count);
        EXPECT_EQ(price.Type, Kivvy::CurrencyType::CityKeys);
        EXPECT_GE(price.Amount, 1);
        // The price may stay level from one count to the next but may not fall. previous starts at
        // 0, so the first count is held by the minimum of 1 alone.
        EXPECT_GE(price.Amount, previous);
        previous = price.Amount;
    }
}

TEST_F(AuthoredWorldTest, EveryCargoInstructionGoesToAnotherCityThatCanBecomeReachable) {
    Kivvy::CityGraph graph;
    graph.Build(content->map);
    int instructions = 0;
    std::set<std::string> kinds; // "frozen zindo", "frozen coins", "heavy Scrap", ...
    for (const auto& city : content->cities) {
        city->CalculateShortestRoute();
        for (const auto& instruction : city->cargoInstructions) {
            // The counter runs over the whole map and is not reset per city, so this number is not
            // the index in the city's own list.
            SCOPED_TRACE(city->name + " instruction " + std::to_string(instructions));
            ASSERT_NE(instruction, nullptr);
            ++instructions;
            const Kivvy::CityData* destination = nullptr;
            if (const auto* frozen = dynamic_cast<const Kivvy::FrozenGoodsInstruction*>(instruction.get())) {
                destination = frozen->destination;
                EXPECT_GE(frozen->count, 1);
                kinds.insert(frozen->isZindoJob ? "frozen zindo" : "frozen coins");
            } else if (const auto* heavy = dynamic_cast<const Kivvy::SuperHeavyLoadInstruction*>(instruction.get())) {
                destination = heavy->destination;
                ASSERT_FALSE(heavy->weightedRewards.empty());
                for (const auto& reward : heavy->weightedRewards) {
                    EXPECT_GE(reward.weight, 0.0f);
                    // A reward with weight 0 is allowed but does not count as appearing on the
                    // map.
                    if (reward.weight > 0.0f) {
                        kinds.insert("heavy " + Kivvy::ExtensionMethods::GetCurrencyTypeNameAsId(reward.rewardType));
                    }
                }
            } else {
                // Other kinds stay in the instruction count but skip the destination checks.
                continue;
            }
            ASSERT_NE(destination, nullptr);
            EXPECT_NE(destination, city.get());
            // Over all roads: unlocking the cities between makes it reachable.
            EXPECT_TRUE(std::isfinite(city->ShortestRouteLength(*destination))) << destination->name;
        }
    }
    EXPECT_GE(instructions, 20);
    // Equality and not inclusion: a missing combination fails, and so does one that is not listed.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"frozen coins", "frozen zindo", "heavy coins", "heavy scrap", "heavy zindo"}));
    graph.ClearStaticData();
}

TEST_F(AuthoredWorldTest, EveryKindOfJobAndRewardAppearsOnTheOpenMap) {
    auto cargo = Kivvy::CargoContent::LoadFromAssets();
    ASSERT_TRUE(cargo) << cargo.Error().message;
    std::vector<bool> authoredUnlocked;
    for (const auto& city : content->cities) {
        // The authored flags are saved by position, so the last loop can put them back in the same
        // order. Opening happens before Build and the route calculation, so both see the whole map
        // as unlocked.
        authoredUnlocked.push_back(city->unlocked);
        city->unlocked = true;
    }
    Kivvy::CityGraph graph;
    graph.Build(content->map);
    // The graph must hold the tables before AttachUpgradeData can hand them to the cities.
    graph.cityUpgradeData = content->UpgradeTables();
    graph.AttachUpgradeData();
    graph.CalculateRoutesAndUnlockCities();
    Engine::Random random(31);
    KivvyTest::FakeJobTrucks trucks;
    trucks.CarryEverything();
    std::set<Kivvy::CargoType> types;
    std::set<Kivvy::CurrencyType> currencies;
    {
        // Lives in its own block so that it ends before the graph is cleared and the cities are
        // changed back.
        Kivvy::JobSystem jobs(graph.cities, random, cargo->catalogs, cargo->cargoRefreshInterval);
        jobs.SetServices({&trucks});
        // One fixed time serves all four refreshes, so new jobs come from the call itself and not
        // from time passing.
        const Engine::DateTime now(2026, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc);
        for (int refresh = 0; refresh < 4; ++refresh) {
            for (Kivvy::CityData* city : graph.cities) {
                jobs.SpawnNewJobs(*city, now);
                // Checked after each refresh, so SpawnNewJobs must bring a city to its maximum and
                // not add to the jobs of the round before.
                ASSERT_EQ(static_cast<int>(city->cargo.size()), city->CurrentCityNumberOfMaxJobs()) << city->name;
                for (const Kivvy::CargoHandle& job : city->cargo) {
                    types.insert(job->CargoType());
                    currencies.insert(job->Reward().Type);
                    EXPECT_GT(job->Reward().Amount, 0) << city->name;
                    EXPECT_NE(job->EndCity(), city);
                    EXPECT_FALSE(job->SpriteName().empty());
                }
            }
        }
    }
    EXPECT_EQ(types.size(), 5u);
    // The set is exact, so a job paying in CityKeys would fail as well.
    EXPECT_EQ(currencies, (std::set<Kivvy::CurrencyType>{Kivvy::CurrencyType::Coins, Kivvy::CurrencyType::Zindo,
                                                         Kivvy::CurrencyType::Scrap}));
    graph.ClearStaticData();
    // Puts back the authored flags and drops the table pointers, since the other tests use the
    // same cities and this graph ends here.
    for (std::size_t i = 0; i < content->cities.size(); ++i) {
        content->cities[i]->unlocked = authoredUnlocked[i];
        content->cities[i]->cityUpgradeData = nullptr;
    }
}

// Content errors: a small valid pair of files, broken one rule at a time.
class ContentErrorTest : public ::testing::Test {
protected:
    using Json = nlohmann::ordered_json;

    // Positions matter to the cases: city 0 is A without instructions, so a pushed one becomes
    // number 0, and city 1 is B with instructions 0 to 4, one of each kind. B leaves out the
    // season. Reward 0 of the heavy load has weight 0, which is valid while another weight is
    // above 0.
    static Json Map() {
        return Json::parse(R"({
            "tutorialStartCity": "A", "tutorialDestinationCity": "B",
            "cities": [
                {"name": "A", "shortName": "A", "latitude": 32.7, "longitude": -117.1, "region": "r",
                 "season": "coast", "cityType": "Normal", "unlocked": true, "cargoInstructions": []},
                {"name": "B", "shortName": "B", "latitude": 34.0, "longitude": -118.2, "region": "r",
                 "cityType": "Star", "unlocked": true, "cargoInstructions": [
                    {"kind": "FrozenGoodsInstruction", "destination": "A", "count": 2, "isZindoJob": true},
                    {"kind": "SuperHeavyLoadInstruction", "destination": "A",
                     "weightedRewards": [{"rewardType": "Coins", "weight": 0}, {"rewardType": "Scrap", "weight": 1.5}]},
                    {"kind": "LiquidGoodsInstruction"},
                    {"kind": "FrozenGoodsDefaultInstruction", "count": 2},
                    {"kind": "CargoOrAnimalInstruction"}]}
            ],
            "roads": [
                {"start": "A", "end": "B", "length": 120, "incidentType": "TrafficJam", "incidentSeverity": "High",
                 "containsExtraReward": true, "points": [[32.7, -117.1], [34.0, -118.2]]}
            ]})");
    }
    // Normal has two levels and one price, Star one level and no price. Problematic has no table,
    // which is accepted because no city in Map has that type.
    static Json Upgrades() {
        return Json::parse(R"({
            "cityUnlockRequiredKeys": [{"time": 1, "value": 1}, {"time": 10, "value": 5}],
            "cityUpgradeData": [
                {"cityType": "Normal", "upgradeLevels": [
                    {"numberOfJobs": 3, "refillBoost": 0, "numberOfLayovers": 1},
                    {"numberOfJobs": 4, "refillBoost": 0.5, "numberOfLayovers": 2}],
                 "upgradePrices": [{"type": "Coins", "amount": 100}]},
                {"cityType": "Star", "upgradeLevels": [{"numberOfJobs": 5, "refillBoost": 0.1, "numberOfLayovers": 1}],
                 "upgradePrices": []}
            ]})");
    }
};

// Shows that the unbroken pair reads, so an error in the cases below comes from the change they
// make.
TEST_F(ContentErrorTest, TheValidFilesRead) {
    auto content = WorldContent::Parse(Map().dump(), Upgrades().dump());
    ASSERT_TRUE(content) << content.Error().message;
    const CityData& b = *(*content)->cities[1];
    EXPECT_EQ(b.season, "not_provided");
    EXPECT_EQ(b.cityType, Kivvy::CityType::Star);
    const Kivvy::CityEdge& road = (*content)->map.mapLines[0]->edge;
    EXPECT_EQ(road.incidentSeverity, Kivvy::IncidentSeverity::High);
    EXPECT_TRUE(road.containsExtraReward);
    EXPECT_EQ((*content)->tutorialDestinationCity, &b);
    // 5.5 lies halfway between the key times 1 and 10, and 3 halfway between their values 1 and 5.
    EXPECT_FLOAT_EQ((*content)->cityUnlockRequiredKeys.Evaluate(5.5f), 3.0f);

    const CityData& a = *(*content)->cities[0];
    EXPECT_TRUE(a.cargoInstructions.empty());
    ASSERT_EQ(b.cargoInstructions.size(), 5u);
    std::vector<Kivvy::CargoInstructionKind> kinds;
    for (const auto& instruction : b.cargoInstructions) {
        kinds.push_back(instruction->Kind());
    }
    using K = Kivvy::CargoInstructionKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::FrozenGoods, K::SuperHeavyLoad, K::LiquidGoods, K::FrozenGoodsDefault,
                                     K::CargoOrAnimal}));
    // The reference form of dynamic_cast throws std::bad_cast on a wrong type, so there is no null
    // to check.
    const auto& frozen = dynamic_cast<const Kivvy::FrozenGoodsInstruction&>(*b.cargoInstructions[0]);
    EXPECT_EQ(frozen.destination, &a);
    EXPECT_EQ(frozen.count, 2);
    EXPECT_TRUE(frozen.isZindoJob);
    const auto& heavy = dynamic_cast<const Kivvy::SuperHeavyLoadInstruction&>(*b.cargoInstructions[1]);
    EXPECT_EQ(heavy.destination, &a);
    ASSERT_EQ(heavy.weightedRewards.size(), 2u);
    EXPECT_EQ(heavy.weightedRewards[1].rewardType, Kivvy::CurrencyType::Scrap);
    EXPECT_EQ(heavy.weightedRewards[1].weight, 1.5f);
    EXPECT_EQ(dynamic_cast<const Kivvy::FrozenGoodsDefaultInstruction&>(*b.cargoInstructions[3]).count, 2);
}

// Messages are compared whole, so new wording or a different order of checks can break cases here
// even when the file is still refused.
TEST_F(ContentErrorTest, EachBrokenRuleNamesTheFileTheEntryAndTheRule) {
    struct Case {
        std::function<void(Json& map, Json& upgrades)> breakIt;
        std::string message;
    };
    // Cities, roads, instructions and rewards are numbered from 0 in the messages but upgrade
    // levels from 1, so upgradeLevels[1] is level 2. Some edits lean on values already there:
    // setting reward 1 to weight 0 is an error because reward 0 has weight 0 too. Removing the
    // Star table is reported for map.json at city B, the city that needs it.
    const Case cases[] = {
        {[](Json& m, Json&) { m["cities"][1]["name"] = "A"; },
         R"(map.json: city 1 "A": the name is used by an earlier city)"},
        {[](Json& m, Json&) { m["cities"][0]["latitude"] = 91; },
         R"(map.json: city 0 "A": "latitude" must be a number in [-90, 90])"},
        {[](Json& m, Json&) { m["cities"][0]["lattitude"] = 30; }, R"(map.json: city 0 "A": unknown key "lattitude")"},
        {[](Json& m, Json&) { m["cities"][1].erase("region"); }, R"(map.json: city 1 "B": "region" is missing)"},
        {[](Json& m, Json&) { m["cities"][0]["cityType"] = "Huge"; },
         R"(map.json: city 0 "A": "cityType" must be one of Normal, Problematic, Star)"},
        {[](Json& m, Json&) { m["cities"][0]["cargoInstructions"].push_back(Json::object()); },
         R"(map.json: city 0 "A" cargoInstructions 0: "kind" is missing)"},
        {[](Json& m, Json&) {
             // The inner braces make an object with the single key "kind", so the entry gets past
             // the missing-key rule and fails on its value.
             m["cities"][0]["cargoInstructions"].push_back({{"kind", "Teleport"}});
         },
         R"(map.json: city 0 "A" cargoInstructions 0: "kind" must be one of CargoOrAnimalInstruction, )"
         R"(LiquidGoodsInstruction, FrozenGoodsDefaultInstruction, FrozenGoodsInstruction, SuperHeavyLoadInstruction)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][0]["destination"] = "Z"; },
         R"(map.json: city 1 "B" cargoInstructions 0: "destination" names no city)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][1]["destination"] = "B"; },
         R"(map.json: city 1 "B" cargoInstructions 1: "destination" must be another city)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][0].erase("destination"); },
         R"(map.json: city 1 "B" cargoInstructions 0: "destination" is missing)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][0]["count"] = 0; },
         R"(map.json: city 1 "B" cargoInstructions 0: "count" must be a whole number of at least 1)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][3]["count"] = 101; },
         R"(map.json: city 1 "B" cargoInstructions 3: "count" must be at most 100)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][0]["isZindo"] = true; },
         R"(map.json: city 1 "B" cargoInstructions 0: unknown key "isZindo")"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][2]["destination"] = "A"; },
         R"(map.json: city 1 "B" cargoInstructions 2: unknown key "destination")"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][1]["weightedRewards"] = Json::array(); },
         R"(map.json: city 1 "B" cargoInstructions 1: "weightedRewards" must hold at least one reward)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][1]["weightedRewards"][1]["weight"] = 0; },
         R"(map.json: city 1 "B" cargoInstructions 1: "weightedRewards" must have a weight above 0)"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][1]["weightedRewards"][0]["weight"] = -1; },
         R"(map.json: city 1 "B" cargoInstructions 1 reward 0: "weight" must be a number in [0, 1e+06])"},
        {[](Json& m, Json&) { m["cities"][1]["cargoInstructions"][1]["weightedRewards"][0]["rewardType"] = "Gems"; },
         R"(map.json: city 1 "B" cargoInstructions 1 reward 0: "rewardType" must be one of Coins, Zindo, Scrap, )"
         R"(CityKeys)"},
        {[](Json& m, Json&) { m["roads"][0]["end"] = "Z"; }, R"(map.json: road 0 "A" - "Z": "end" names no city)"},
        {[](Json& m, Json&) { m["roads"][0]["end"] = "A"; },
         R"(map.json: road 0 "A" - "A": a road must join two different cities)"},
        {[](Json& m, Json&) {
             // Copies the full road so that its other fields stay filled in, then swaps the ends:
             // the opposite direction does not make a new pair.
             Json reverse = m["roads"][0];
             reverse["start"] = "B";
             reverse["end"] = "A";
             m["roads"].push_back(reverse);
         },
         R"(map.json: road 1 "B" - "A": an earlier road joins the same two cities)"},
        {[](Json& m, Json&) { m["roads"][0]["length"] = 0; },
         R"(map.json: road 0 "A" - "B": "length" must be above 0 miles)"},
        {[](Json& m, Json&) { m["roads"][0]["points"].erase(1); },
         R"(map.json: road 0 "A" - "B": "points" must hold at least 2 points)"},
        {[](Json& m, Json&) { m["roads"][0]["incidentType"] = "Fog"; },
         R"(map.json: road 0 "A" - "B": "incidentType" must be one of None, IcedRoad, TrafficJam, SteepHill, Taxes)"},
        {[](Json& m, Json&) { m["cities"][1]["unlocked"] = false; },
         R"(map.json: top level: "tutorialDestinationCity" must name a city that is unlocked at the start)"},
        {[](Json&, Json& u) { u["cityUpgradeData"][0]["upgradeLevels"][1]["refillBoost"] = 1.0; },
         R"(cityUpgrades.json: cityUpgradeData 0 level 2: "refillBoost" must be a number in [0, 1))"},
        {[](Json&, Json& u) { u["cityUpgradeData"][0]["upgradePrices"] = Json::array(); },
         R"(cityUpgrades.json: cityUpgradeData 0: "upgradePrices" needs one price for every level below the last)"},
        {[](Json&, Json& u) { u["cityUpgradeData"][1]["cityType"] = "Normal"; },
         R"(cityUpgrades.json: cityUpgradeData 1: an earlier table has the same city type)"},
        {[](Json&, Json& u) { u["cityUpgradeData"].erase(1); },
         R"(map.json: city 1 "B": cityUpgrades.json has no table for its city type)"},
        {[](Json& m, Json&) { m["cities"][1]["cityLevel"] = 2; },
         R"(map.json: city 1 "B": "cityLevel" is above the maximum level of its city type)"},
        {[](Json&, Json& u) { u["cityUnlockRequiredKeys"][1]["time"] = 1; },
         R"(cityUpgrades.json: cityUnlockRequiredKeys key 1: "time" must be above the previous key's)"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        Json map = Map();
        Json upgrades = Upgrades();
        c.breakIt(map, upgrades);
        auto content = WorldContent::Parse(map.dump(), upgrades.dump());
        // A case that parses ends the whole test, as there is no error to read; a wrong message is
        // noted and the next case still runs.
        ASSERT_FALSE(content);
        EXPECT_EQ(content.Error().message, c.message);
    }
}

TEST_F(ContentErrorTest, UnreadableFilesAreErrorsLoggedOnce) {
    // The text breaks off inside the array while the upgrades are valid, so the error can only be
    // about the map.
    auto broken = WorldContent::Parse("{\"cities\": [", Upgrades().dump());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.Error().message, "map.json: top level: not readable as JSON");

    // Starts after the Parse call, so only lines logged from LoadFromFolder on are counted.
    Engine::LogCapture log;
    auto missing = WorldContent::LoadFromFolder(std::filesystem::path(KIVVY_TESTS_DIR) / "world" / "no such folder");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error().message, "map.json: top level: the file cannot be opened");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[WorldContent] map.json: top level: the file cannot be opened");
}

} // namespace
