/*
 * Checks how cargo jobs are drawn, priced, created, refreshed and destroyed on a small road map. A
 * test adds cities and roads first and then calls Start, which builds the graph and connects it
 * with the job system; two of the fixtures wrap both steps. Cargo instructions emit plain records,
 * the job system turns records into jobs it owns, and cities and trucks hold handles to them, so a
 * destroyed job shows up as an empty handle. The world, upgrade table, random generator and fake
 * trucks are shared fixture state, and tests steer the outcome by changing it between calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "shell/GameTime.h"
#include "world/Cargo.h"
#include "world/CargoInstruction.h"
#include "world/JobSystem.h"
#include "world/WorldTestSupport.h"

namespace {

using Kivvy::Cargo;
using Kivvy::CargoData;
using Kivvy::CargoHandle;
using Kivvy::CargoType;
using Kivvy::CityData;
using Kivvy::Currency;
using Kivvy::CurrencyType;

// Passed in as the current time, so refresh timers can be compared for exact equality without
// reading a real clock.
const Engine::DateTime NOW = Engine::DateTime(2026, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc);

class JobSystemTest : public ::testing::Test {
protected:
    // The returned reference has to stay valid while more cities are added, because tests collect
    // several of them before they call Start.
    CityData& AddCity(const std::string& name, const std::string& region, bool unlocked = true) {
        CityData& city = world.AddCity(name, unlocked);
        city.region = region;
        return city;
    }

    // Builds the graph, gives every city `jobsPerRefresh` jobs a refresh and wires the job system in.
    void Start(int jobsPerRefresh = 3) {
        // Cities and roads must be in place by now. A city added later needs the graph built and
        // its routes calculated again, plus its own SetCityUpgradeData call.
        world.Start();
        table.upgradeLevels = {{jobsPerRefresh, 0.0f, 1}};
        for (auto& city : world.cities) {
            city->SetCityUpgradeData(&table);
        }
        jobs = std::make_unique<Kivvy::JobSystem>(world.graph.cities, random, KivvyTest::TestCatalogs(), 600.0f);
        jobs->SetServices({&trucks});
        world.graph.SetServices({nullptr, nullptr, jobs.get(), nullptr});
    }

    // Creates a job straight from a record, bypassing the generators. The job is not put in any
    // city's cargo list; a test that needs it there adds the handle itself. A start city other
    // than the current one makes it a layover.
    CargoHandle Job(CityData& current, CityData& start, CityData& end, CargoType type = CargoType::Crate) {
        CargoData record;
        record.currentCity = &current;
        record.startCity = &start;
        record.endCity = &end;
        record.cargoType = type;
        return jobs->CreateCargoFromCargoData(record);
    }

    // An empty handle is reported as type -1, which no expected list contains, so a job that died
    // too early fails the comparison instead of being dereferenced.
    static std::vector<CargoType> Types(const std::vector<CargoHandle>& list) {
        std::vector<CargoType> types;
        for (const CargoHandle& job : list) {
            types.push_back(job ? job->CargoType() : static_cast<CargoType>(-1));
        }
        return types;
    }

    // Crates and animals are one slot kind: the draw between them is not what these tests look at.
    static std::vector<CargoType> Kinds(const std::vector<CargoHandle>& list) {
        std::vector<CargoType> kinds = Types(list);
        std::replace(kinds.begin(), kinds.end(), CargoType::Animal, CargoType::Crate);
        return kinds;
    }

    KivvyTest::TestWorld world;
    // Cities keep the address of this table, so replacing its levels changes the job number of the
    // next refresh without wiring anything again.
    Kivvy::CityUpgradeData table;
    // The fixed seed makes each run repeatable. The job system and the generator tests draw from
    // this same object, so every draw moves the sequence on for both.
    Engine::Random random{2026};
    KivvyTest::FakeJobTrucks trucks;
    std::unique_ptr<Kivvy::JobSystem> jobs; // last: it goes before the cities it points at
};

TEST_F(JobSystemTest, DestinationsPreferTheOwnRegionFourTimesInFive) {
    struct Case {
        std::string name;
        int sameRegion;
        int otherRegions;
    };
    // With three home cities and five others, each home city should get 0.8 / 3, about 0.267 of
    // the draws, and each other city 0.2 / 5 = 0.04. When one group is empty, the other takes the
    // whole share.
    const Case cases[] = {{"both groups", 3, 5}, {"only the own region", 4, 0}, {"no city of the own region", 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivvyTest::TestWorld star;
        CityData& start = star.AddCity("Start", true);
        start.region = "home";
        for (int i = 0; i < c.sameRegion + c.otherRegions; ++i) {
            CityData& city = star.AddCity("City " + std::to_string(i), true);
            city.region = i < c.sameRegion ? "home" : (i % 2 == 0 ? "east" : "west");
            // Road lengths all differ, yet cities of one group are expected equally often, so
            // distance must not influence the choice of destination.
            star.AddRoad(start, city, 100.0f + static_cast<float>(i));
        }
        star.Start();
        Engine::Random draws(99);
        std::map<const CityData*, int> hits;
        constexpr int DRAWS = 20000;
        for (int i = 0; i < DRAWS; ++i) {
            const std::optional<CargoData> record =
                Kivvy::CargoInstruction::RandomCargoDataWithRegionalPreference(start, draws);
            // A failed ASSERT leaves the test at once, which keeps the lines below from
            // dereferencing an empty optional.
            ASSERT_TRUE(record.has_value());
            ASSERT_EQ(record->startCity, &start);
            ASSERT_EQ(record->currentCity, &start);
            // The record leaves the generator without a picture; one is chosen when a job is
            // created from it.
            ASSERT_EQ(record->cargoId, -1);
            ASSERT_EQ(record->cargoType, CargoType::Crate);
            ++hits[record->endCity];
        }
        const double sameShare = c.otherRegions == 0 ? 1.0 : (c.sameRegion == 0 ? 0.0 : 0.8);
        int same = 0;
        for (const auto& [city, count] : hits) {
            const bool home = city->region == "home";
            same += home ? count : 0;
            // Neither division can hit zero: a home city among the hits means sameRegion is at
            // least one, and the same holds for otherRegions with the rest.
            const double expected = home ? sameShare / c.sameRegion : (1.0 - sameShare) / c.otherRegions;
            EXPECT_NEAR(static_cast<double>(count) / DRAWS, expected, 0.015) << city->name;
        }
        EXPECT_EQ(static_cast<int>(hits.size()), c.sameRegion + c.otherRegions); // every city gets picked
        EXPECT_NEAR(static_cast<double>(same) / DRAWS, sameShare, 0.01);
        star.graph.ClearStaticData();
    }
}

TEST_F(JobSystemTest, TheRegionDrawIsTakenOnlyWhenBothGroupsExist) {
    CityData& start = AddCity("Start", "home");
    CityData& a = AddCity("A", "home");
    CityData& b = AddCity("B", "home");
    CityData& lonely = AddCity("Lonely", "home");
    world.AddRoad(start, a, 10.0f);
    world.AddRoad(start, b, 10.0f);
    Start();
    Engine::Random draws(5);
    // A copy starts in the same state, so it predicts each draw as long as both generators are
    // advanced by the same number of calls. An additional region draw in the code under test would
    // put the two out of step.
    Engine::Random replay = draws;
    for (int i = 0; i < 100; ++i) {
        const std::optional<CargoData> record =
            Kivvy::CargoInstruction::RandomCargoDataWithRegionalPreference(start, draws);
        ASSERT_TRUE(record.has_value());
        // One index draw and nothing else.
        EXPECT_EQ(record->endCity, start.UnlockedRouteReachableCities()[static_cast<std::size_t>(replay.Range(0, 2))]);
    }
    // Lonely has no road, so there is no destination to choose and the result is empty rather than
    // a record without an end city.
    EXPECT_FALSE(Kivvy::CargoInstruction::RandomCargoDataWithRegionalPreference(lonely, draws).has_value());
    EXPECT_EQ(draws.NextU64(), replay.NextU64()); // nothing drawn for a city that reaches nothing
}

// Start - Near (255 miles, so 46 coins or 3 Zindo) - Far (locked beyond Near).
class GeneratorTest : public JobSystemTest {
protected:
    void SetUp() override {
        AddCity("Start", "home");
        AddCity("Near", "home");
        AddCity("Far", "home", false);
        world.AddRoad(world.City(0), world.City(1), 255.0f);
        world.AddRoad(world.City(1), world.City(2), 300.0f);
        Start();
    }
    CityData& StartCity() { return world.City(0); }
    CityData& Near() { return world.City(1); }
    CityData& Far() { return world.City(2); }

    // Collects what one instruction emits for the start city. The callback's return value is the
    // brake: false asks for no more records, which is what ends the crate and animal generator.
    // The record is stored before the size is checked, so stopAfter = 1 yields one record. Draws
    // come from the fixture's generator and advance it.
    std::vector<CargoData> Run(const Kivvy::CargoInstruction& instruction, std::size_t stopAfter = 50) {
        std::vector<CargoData> records;
        Kivvy::CargoContext context{random, &trucks};
        instruction.Evaluate(context, StartCity(), [&](CargoData record) {
            records.push_back(record);
            return records.size() < stopAfter;
        });
        return records;
    }
};

TEST_F(GeneratorTest, LiquidAndDefaultFrozenJobsNeedATruckThatCarriesThem) {
    const Kivvy::LiquidGoodsInstruction liquid;
    const Kivvy::FrozenGoodsDefaultInstruction frozen(3);
    // No truck carries anything yet, so both generators must end without calling back, although
    // Near is reachable.
    EXPECT_TRUE(Run(liquid).empty());
    EXPECT_TRUE(Run(frozen).empty());

    trucks.carried = {CargoType::Liquid, CargoType::FrozenGoods};
    // The currency is left to chance, so the run is repeated and either reward is accepted.
    for (int i = 0; i < 40; ++i) {
        const std::vector<CargoData> liquids = Run(liquid);
        ASSERT_EQ(liquids.size(), 1u);
        EXPECT_EQ(liquids[0].cargoType, CargoType::Liquid);
        EXPECT_EQ(liquids[0].endCity, &Near());
        const Currency reward = liquids[0].reward;
        // The factor of three is not applied to the rounded crate reward: 3 x 46 would be 138, not
        // 136. The Zindo amount is 3 x 3 = 9.
        EXPECT_TRUE(reward == Currency(CurrencyType::Coins, 136) || reward == Currency(CurrencyType::Zindo, 9));
    }
    const std::vector<CargoData> frozenJobs = Run(frozen);
    ASSERT_EQ(frozenJobs.size(), 3u);
    for (const CargoData& record : frozenJobs) {
        EXPECT_EQ(record.cargoType, CargoType::FrozenGoods);
        EXPECT_EQ(record.reward, Currency(CurrencyType::Zindo, 3));
    }
}

TEST_F(GeneratorTest, AuthoredFrozenJobsGoToTheirReachableDestinationInTheirCurrency) {
    struct Case {
        std::string name;
        bool carried;
        bool toFar;
        bool isZindoJob;
        std::size_t jobs;
        Currency reward;
    };
    // Each of the last two cases breaks one condition only: the first has a reachable destination
    // but no suitable truck, the second a truck but a destination that cannot be reached. Their
    // empty reward is not compared, since no record comes out.
    const Case cases[] = {
        {"Zindo", true, false, true, 2, Currency(CurrencyType::Zindo, 3)},
        {"coins", true, false, false, 2, Currency(CurrencyType::Coins, 46)},
        {"no truck for it", false, false, true, 0, {}},
        {"destination behind a locked city", true, true, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trucks.carried.clear();
        if (c.carried) {
            trucks.carried.insert(CargoType::FrozenGoods);
        }
        Kivvy::FrozenGoodsInstruction instruction;
        // The instruction stores a plain pointer to a city of the fixture's world, so that world
        // has to outlive it.
        instruction.destination = c.toFar ? &Far() : &Near();
        instruction.count = 2;
        instruction.isZindoJob = c.isZindoJob;
        const std::vector<CargoData> records = Run(instruction);
        ASSERT_EQ(records.size(), c.jobs);
        for (const CargoData& record : records) {
            EXPECT_EQ(record.startCity, &StartCity());
            EXPECT_EQ(record.currentCity, &StartCity());
            EXPECT_EQ(record.endCity, &Near());
            EXPECT_EQ(record.cargoType, CargoType::FrozenGoods);
            EXPECT_EQ(record.cargoId, -1);
            EXPECT_EQ(record.reward, c.reward);
        }
    }
}

TEST_F(GeneratorTest, SuperHeavyLoadsPayByWeightWithoutATruckTest) {
    struct Case {
        std::string name;
        std::vector<Kivvy::WeightedRewardType> weights;
        bool toFar;
        std::size_t jobs;
        Currency reward;
    };
    // A currency without a price of its own still produces a job, worth 0, whereas an empty weight
    // list or an unreachable destination produces no job at all.
    const Case cases[] = {
        {"coins x3", {{CurrencyType::Coins, 1.0f}}, false, 1, Currency(CurrencyType::Coins, 136)},
        {"Zindo x3", {{CurrencyType::Zindo, 2.0f}}, false, 1, Currency(CurrencyType::Zindo, 9)},
        {"scrap whatever the distance",
         {{CurrencyType::Coins, 0.0f}, {CurrencyType::Scrap, 5.0f}},
         false,
         1,
         Currency(CurrencyType::Scrap, 75)},
        {"another currency pays nothing",
         {{CurrencyType::CityKeys, 1.0f}},
         false,
         1,
         Currency(CurrencyType::CityKeys, 0)},
        {"no weights", {}, false, 0, {}},
        {"unreachable", {{CurrencyType::Coins, 1.0f}}, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kivvy::SuperHeavyLoadInstruction instruction;
        instruction.destination = c.toFar ? &Far() : &Near();
        instruction.weightedRewards = c.weights;
        const std::vector<CargoData> records = Run(instruction); // no truck carries anything
        ASSERT_EQ(records.size(), c.jobs);
        // Guards the index below: the cases without a job have no first record to look at.
        if (c.jobs == 1) {
            EXPECT_EQ(records[0].cargoType, CargoType::SuperHeavyLoad);
            EXPECT_EQ(records[0].endCity, &Near());
            EXPECT_EQ(records[0].reward, c.reward);
        }
    }
}

TEST_F(GeneratorTest, TheWeightWalkTakesTheFirstEntryThatBringsTheDrawToZero) {
    Kivvy::SuperHeavyLoadInstruction instruction;
    instruction.weightedRewards = {
        {CurrencyType::Coins, 1.0f}, {CurrencyType::Zindo, 2.0f}, {CurrencyType::Scrap, 1.0f}};
    // The weights add up to 4 and are subtracted from the draw in order until it is zero or less.
    // A draw of 1.5 leaves 0.5 after Coins and -1.5 after Zindo, so Zindo wins. A draw of 3.0
    // reaches exactly 0 at Zindo, which shows that the upper bound belongs to the entry. A draw of
    // 4.5 still has 0.5 left after Scrap and falls back to the first entry.
    const std::pair<float, CurrencyType> cases[] = {
        {0.0f, CurrencyType::Coins}, {1.0f, CurrencyType::Coins}, {1.5f, CurrencyType::Zindo},
        {3.0f, CurrencyType::Zindo}, {3.5f, CurrencyType::Scrap}, {4.0f, CurrencyType::Scrap},
        {4.5f, CurrencyType::Coins}, // left over by rounding: the first entry's
    };
    for (const auto& [draw, currency] : cases) {
        SCOPED_TRACE(draw);
        EXPECT_EQ(instruction.PickRewardType(draw), currency);
    }
    instruction.destination = &Near();
    std::map<CurrencyType, int> counts;
    for (int i = 0; i < 8000; ++i) {
        // Using at() turns an unexpectedly empty result into an exception instead of an invalid
        // read.
        ++counts[Run(instruction).at(0).reward.Type];
    }
    // Expected shares are weight over total: 1/4, 2/4 and 1/4.
    EXPECT_NEAR(counts[CurrencyType::Coins] / 8000.0, 0.25, 0.02);
    EXPECT_NEAR(counts[CurrencyType::Zindo] / 8000.0, 0.5, 0.02);
    EXPECT_NEAR(counts[CurrencyType::Scrap] / 8000.0, 0.25, 0.02);
}

TEST_F(GeneratorTest, CratesAndAnimalsComeForAsLongAsAskedAndNoFurther) {
    const Kivvy::CargoOrAnimalInstruction instruction;
    int animals = 0;
    for (int i = 0; i < 100; ++i) {
        // This generator has no end of its own, so the limit of 40 decides the count: 100 rounds
        // of 40 give the 4000 records used as the divisor below.
        for (const CargoData& record : Run(instruction, 40)) {
            animals += record.cargoType == CargoType::Animal ? 1 : 0;
            ASSERT_TRUE(record.cargoType == CargoType::Animal || record.cargoType == CargoType::Crate);
            ASSERT_TRUE(record.reward == Currency(CurrencyType::Coins, 46) ||
                        record.reward == Currency(CurrencyType::Zindo, 3));
        }
    }
    EXPECT_NEAR(animals / 4000.0, 0.5, 0.03);
    // Stopping after one record leaves the generator exactly one record's draws further.
    Engine::Random replay = random;
    ASSERT_EQ(Run(instruction, 1).size(), 1u);
    Kivvy::CargoContext context{replay, &trucks};
    Kivvy::CargoOrAnimalInstruction().Evaluate(context, StartCity(), [](CargoData) { return false; });
    // Equal next values mean both generators stand at the same place, so a record prepared in
    // advance and then thrown away would be noticed here.
    EXPECT_EQ(random.NextU64(), replay.NextU64());
    EXPECT_TRUE(Run(instruction, 5).size() == 5u);
}

// A city with authored generators, refreshed on its own.
class RefreshTest : public JobSystemTest {
protected:
    // Stands in for SetUp because the number of jobs differs between tests. It has to run before
    // Home, Away, Frozen or Heavy, which all look up cities by index.
    void Build(int jobsPerRefresh) {
        AddCity("Home", "home");
        AddCity("Away", "home");
        AddCity("Other", "west");
        world.AddRoad(world.City(0), world.City(1), 255.0f);
        world.AddRoad(world.City(0), world.City(2), 500.0f);
        Start(jobsPerRefresh);
    }
    CityData& Home() { return world.City(0); }
    CityData& Away() { return world.City(1); }

    std::shared_ptr<Kivvy::FrozenGoodsInstruction> Frozen(int count) {
        auto instruction = std::make_shared<Kivvy::FrozenGoodsInstruction>();
        instruction->destination = &Away();
        instruction->count = count;
        instruction->isZindoJob = true;
        return instruction;
    }
    // A single weight leaves no choice of currency, so the type drawn for the reward is certain.
    std::shared_ptr<Kivvy::SuperHeavyLoadInstruction> Heavy() {
        auto instruction = std::make_shared<Kivvy::SuperHeavyLoadInstruction>();
        instruction->destination = &Away();
        instruction->weightedRewards = {{CurrencyType::Scrap, 1.0f}};
        return instruction;
    }
};

TEST_F(RefreshTest, EachRefreshGivesTheCityItsNumberOfJobsInTheGeneratorsOrder) {
    using T = CargoType;
    struct Case {
        std::string name;
        int jobsPerRefresh;
        std::set<CargoType> carried;
        std::vector<std::shared_ptr<Kivvy::CargoInstruction>> authored;
        std::vector<CargoType> expected; // animals read as crates
    };
    // Built per case: the instructions point at this fixture's cities.
    auto cases = [&] {
        // The last slot is kept for a crate or an animal; authored, liquid and default frozen jobs
        // compete for the others in that order. With five slots, Frozen(1) and Heavy take two,
        // liquid one and default frozen the fourth, cut short by the limit. With six slots and
        // nothing authored, liquid takes one, frozen its full three, and two remain for crates.
        // With one slot, even an authored job gets no place.
        return std::vector<Case>{
            {"five authored frozen jobs fill all but one slot",
             3,
             {T::FrozenGoods},
             {Frozen(5)},
             {T::FrozenGoods, T::FrozenGoods, T::Crate}},
            {"authored first, then liquid, frozen and crates",
             5,
             {T::FrozenGoods, T::Liquid},
             {Frozen(1), Heavy()},
             {T::FrozenGoods, T::SuperHeavyLoad, T::Liquid, T::FrozenGoods, T::Crate}},
            {"defaults only",
             6,
             {T::FrozenGoods, T::Liquid},
             {},
             {T::Liquid, T::FrozenGoods, T::FrozenGoods, T::FrozenGoods, T::Crate, T::Crate}},
            {"no truck for frozen or liquid jobs",
             3,
             {},
             {Frozen(2), Heavy()},
             {T::SuperHeavyLoad, T::Crate, T::Crate}},
            {"one job is a crate or an animal", 1, {T::FrozenGoods, T::Liquid}, {Heavy()}, {T::Crate}},
            {"no jobs at this level", 0, {T::FrozenGoods, T::Liquid}, {Heavy()}, {}},
        };
    };
    // Must come before cases() is called, since building the list already takes the address of
    // Away.
    Build(3);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        table.upgradeLevels = {{c.jobsPerRefresh, 0.0f, 1}};
        trucks.carried = c.carried;
        Home().cargoInstructions = c.authored;
        // Repeating the refresh shows that old jobs are replaced, not added to: the job count
        // would otherwise grow with each round.
        for (int refresh = 0; refresh < 3; ++refresh) {
            jobs->SpawnNewJobs(Home(), NOW);
            EXPECT_EQ(Kinds(Home().cargo), c.expected);
            EXPECT_EQ(jobs->JobCount(), static_cast<int>(c.expected.size())); // the last refresh's are gone
        }
        // The timer is set from the time passed in, not pushed on from its old value: three
        // refreshes at NOW still give NOW + 600, the interval handed to the job system in Start.
        EXPECT_EQ(Home().nextJobsUtc, NOW.AddSeconds(600));
    }
}

TEST_F(RefreshTest, ARefreshKeepsLayoversAndJobsAboardTrucksStandingThere) {
    Build(3);
    jobs->SpawnNewJobs(Home(), NOW);
    // A copy of the handles, because the refresh below rewrites the city's own list.
    const std::vector<CargoHandle> first = Home().cargo;
    ASSERT_EQ(first.size(), 3u);
    // Currently in Home but started in Away, which is what makes it a layover for Home.
    const CargoHandle layover = Job(Home(), Away(), world.City(2));
    Home().cargo.push_back(layover);
    trucks.standing = {{&Home(), {first[0]}}, {&Away(), {first[1]}}}; // only a truck standing here counts

    jobs->SpawnNewJobs(Home(), NOW.AddSeconds(600));
    // Two kept plus three new: kept jobs do not use up the slots of the refresh. They stay in
    // front in their old order, and the new ones follow.
    ASSERT_EQ(Home().cargo.size(), 5u);
    EXPECT_EQ(Home().cargo[0], first[0]);
    EXPECT_EQ(Home().cargo[1], layover);
    EXPECT_FALSE(first[1]);
    EXPECT_FALSE(first[2]);
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_FALSE(Home().cargo[i]->IsLayover(Home()));
    }
    EXPECT_EQ(jobs->JobCount(), 5);
    EXPECT_EQ(Home().nextJobsUtc, NOW.AddSeconds(1200));
}

TEST_F(RefreshTest, ALockedCityLosesItsOwnJobsGetsNoneAndStillMovesItsTimer) {
    Build(3);
    CityData& locked = AddCity("Locked", "home", false);
    world.graph.Build(world.map);
    world.graph.CalculateRoutesAndUnlockCities();
    // Start handed out the table before this city existed, so it has to be attached by hand.
    locked.SetCityUpgradeData(&table);
    const CargoHandle own = Job(locked, locked, Home());
    const CargoHandle layover = Job(locked, Home(), Away());
    locked.cargo = {own, layover};
    jobs->SpawnNewJobs(locked, NOW);
    // Being locked does not end a layover: only the job that started here is destroyed, while the
    // one from Home stays.
    EXPECT_EQ(locked.cargo, (std::vector<CargoHandle>{layover}));
    EXPECT_FALSE(own);
    EXPECT_EQ(locked.nextJobsUtc, NOW.AddSeconds(600));
}

TEST_F(RefreshTest, TheTickRefreshesTheCitiesWhoseTimeHasStrictlyPassed) {
    Build(3);
    Home().nextJobsUtc = NOW.AddSeconds(-1);
    Away().nextJobsUtc = NOW;
    world.City(2).nextJobsUtc = NOW.AddSeconds(1);
    // Only Home is due: its time lies one second back. Away's equals NOW and does not count as
    // passed, so its timer must stay untouched as well.
    jobs->SpawnDueJobs(NOW);
    EXPECT_EQ(Home().cargo.size(), 3u);
    EXPECT_TRUE(Away().cargo.empty());
    EXPECT_TRUE(world.City(2).cargo.empty());
    EXPECT_EQ(Home().nextJobsUtc, NOW.AddSeconds(600));
    EXPECT_EQ(Away().nextJobsUtc, NOW);
}

TEST_F(RefreshTest, AnUnlockWithJobsRefreshesAtTheGameClocksNow) {
    Build(3);
    CityData& fresh = AddCity("Fresh", "home", false);
    world.AddRoad(Home(), fresh, 40.0f);
    world.graph.Build(world.map);
    world.graph.CalculateRoutesAndUnlockCities();
    fresh.SetCityUpgradeData(&table);
    Engine::ManualWallClock clock(NOW);
    // UnlockCity is given no time, so the refresh it triggers has to read this clock; the timer
    // check below depends on it.
    jobs->SetServices({&trucks, &clock});
    ASSERT_TRUE(world.graph.UnlockCity(fresh, Kivvy::UnlockCityOptions::SpawnNewJobs));
    EXPECT_EQ(fresh.cargo.size(), 3u);
    EXPECT_EQ(fresh.nextJobsUtc, NOW.AddSeconds(600));
}

TEST_F(JobSystemTest, ClosingACityDestroysEveryJobThatCanNoLongerArrive) {
    // A - B - C - D in a line, all unlocked; C closes.
    CityData& a = AddCity("A", "r");
    CityData& b = AddCity("B", "r");
    CityData& c = AddCity("C", "r");
    CityData& d = AddCity("D", "r");
    world.AddRoad(a, b, 10.0f);
    world.AddRoad(b, c, 10.0f);
    world.AddRoad(c, d, 10.0f);
    Start();
    const CargoHandle aToB = Job(a, a, b);
    const CargoHandle aToC = Job(a, a, c);
    const CargoHandle aToD = Job(a, a, d);
    const CargoHandle bToA = Job(b, b, a);
    const CargoHandle bToD = Job(b, b, d);
    const CargoHandle cToA = Job(c, c, a);
    const CargoHandle layoverInC = Job(c, a, b);
    const CargoHandle dToA = Job(d, d, a);
    a.cargo = {aToB, aToC, aToD};
    b.cargo = {bToA, bToD};
    c.cargo = {cToA, layoverInC};
    d.cargo = {dToA};

    // The graph passes the closure on to the job system. With C shut, A and B reach only each
    // other and D reaches nobody, so dToA dies although both its ends are open. C itself loses
    // even the layover from A to B.
    world.graph.RemoveTheCityFromList(c);
    EXPECT_EQ(a.cargo, (std::vector<CargoHandle>{aToB}));
    EXPECT_EQ(b.cargo, (std::vector<CargoHandle>{bToA}));
    EXPECT_TRUE(c.cargo.empty());
    EXPECT_TRUE(d.cargo.empty());
    for (const CargoHandle& gone : {aToC, aToD, bToD, cToA, layoverInC, dToA}) {
        EXPECT_FALSE(gone);
    }
    EXPECT_EQ(jobs->JobCount(), 2);
}

TEST_F(JobSystemTest, RemoveUnrelevantJobsKeepsExactlyWhatAScanOfTheReachableListsKeeps) {
    KivvyTest::BuildRandomWorld(world, random, 80, 50, 0.8f, 6);
    Start();
    // A separate generator, so these choices do not shift with the draws that job creation makes
    // from the fixture's one.
    Engine::Random choose(17);
    for (auto& city : world.cities) {
        for (int i = 0; i < 6; ++i) {
            CityData& end =
                world.City(static_cast<std::size_t>(choose.Range(0, static_cast<int>(world.cities.size()))));
            // About three jobs in ten start in the first city, which makes them layovers wherever
            // they wait in another city. The end city is unrestricted and may even be the city the
            // job is waiting in.
            CityData& start = choose.Value() < 0.3f ? world.City(0) : *city;
            city->cargo.push_back(Job(*city, start, end));
        }
    }
    world.graph.SetServices({}); // the locks alone destroy nothing: the clean-up does it all
    int locked = 0;
    for (auto& city : world.cities) {
        if (city->unlocked && choose.Value() < 0.15f) {
            world.graph.LockCity(*city);
            ++locked;
        }
    }
    // This check and the one on kept below stop the test from passing on a world where nothing was
    // locked or nothing survived.
    ASSERT_GT(locked, 3);
    // The expectation is worked out before the clean-up, while each handle still leads to a live
    // job whose end city can be read.
    std::vector<std::vector<CargoHandle>> expected;
    int kept = 0;
    for (auto& city : world.cities) {
        const std::vector<CityData*>& reachable = city->UnlockedRouteReachableCities();
        std::vector<CargoHandle> survivors;
        for (const CargoHandle& job : city->cargo) {
            if (std::find(reachable.begin(), reachable.end(), job->EndCity()) != reachable.end()) {
                survivors.push_back(job);
            }
        }
        // The size has to be read before the move below, which gives the list's contents away.
        kept += static_cast<int>(survivors.size());
        expected.push_back(std::move(survivors));
    }
    ASSERT_GT(kept, 20);
    jobs->RemoveUnrelevantJobs();
    for (std::size_t i = 0; i < world.cities.size(); ++i) {
        SCOPED_TRACE(world.City(i).name);
        // Vector equality also compares order, so survivors must keep their relative positions.
        EXPECT_EQ(world.City(i).cargo, expected[i]);
    }
    EXPECT_EQ(jobs->JobCount(), kept);
}

TEST_F(JobSystemTest, HandlesReadAsEmptyOnceTheJobIsGone) {
    CityData& a = AddCity("A", "r");
    CityData& b = AddCity("B", "r");
    world.AddRoad(a, b, 10.0f);
    Start();
    const CargoHandle job = Job(a, a, b, CargoType::Liquid);
    const CargoHandle copy = job;
    ASSERT_TRUE(copy);
    EXPECT_GE(copy->cargoData.cargoId, 0); // a picture is chosen, and kept in the saved record
    EXPECT_LT(copy->cargoData.cargoId, 2);
    EXPECT_TRUE(jobs->CleanUpCargo(job));
    // Both handles turn empty although only one was passed in: they refer to the job and do not
    // hold it alive.
    EXPECT_FALSE(job);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(copy, CargoHandle());
    EXPECT_TRUE(jobs->CleanUpCargo(copy)); // already gone: still a removal
    EXPECT_EQ(jobs->JobCount(), 0);

    jobs->SpawnNewJobs(a, NOW);
    const std::vector<CargoHandle> waiting = a.cargo;
    ASSERT_EQ(waiting.size(), 3u);
    // Destroying the system takes its jobs along. Handles must still be testable afterwards, since
    // copies in cities or tests can outlive it.
    jobs.reset();
    for (const CargoHandle& each : waiting) {
        EXPECT_FALSE(each);
    }
}

} // namespace
