/*
 * Checks the arithmetic and picture choice of cargo jobs: rewards by distance, experience, road
 * tolls, catalogue lookup and the ids and order of named data. Reward tests build a two-city world
 * with one road and let the job record work out its pay from the path between the cities. Most
 * cases are tables that sit on a rounding edge, a cap or the limits of a number type, so a small
 * change in the arithmetic shows up. Random draws use fixed seeds to keep runs repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "world/Cargo.h"
#include "world/CargoCatalog.h"
#include "world/CargoData.h"
#include "world/NamedData.h"
#include "world/WorldTestSupport.h"

namespace {

using Kivvy::Cargo;
using Kivvy::CargoData;
using Kivvy::CargoType;
using Kivvy::Currency;
using Kivvy::CurrencyType;

// Adjusted rewards are returned as 32-bit numbers, and these are the values where they stop when
// the product does not fit.
constexpr std::int32_t INT32_TOP = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT32_BOTTOM = std::numeric_limits<std::int32_t>::min();

// Two cities joined by one road of the given length, or by none for a negative length.
class TwoCities {
public:
    explicit TwoCities(float miles) {
        Kivvy::CityData& a = world.AddCity("A", true);
        Kivvy::CityData& b = world.AddCity("B", true);
        if (miles >= 0.0f) {
            world.AddRoad(a, b, miles);
        }
        // Called once the cities and the road are in place, so the world starts with its full map.
        world.Start();
        // The record points at cities owned by world, so it must not be used after this object is
        // gone.
        record.currentCity = &a;
        record.startCity = &a;
        record.endCity = &b;
    }
    // Runs while world still exists. Several of these worlds are built one after another, and each
    // has to start without the graph data of the one before.
    ~TwoCities() { world.graph.ClearStaticData(); }

    KivvyTest::TestWorld world;
    CargoData record;
};

TEST(CargoRewardTest, CoinsAndZindoFollowTheDistanceUpToTheCapWithHalvesToEven) {
    struct Case {
        float miles; // negative: no road at all
        float multiplier;
        std::int64_t coins;
        std::int64_t zindo;
    };
    // The coin rows fit 20 plus a tenth of the miles, capped at 1500, then times the multiplier.
    // 255 miles give 45.5 and round to 46, while 245 give 44.5 and round to 44, as halves go to
    // the even number. The cap comes before the multiplier: 30000 miles at 3 pay 4500. The Zindo
    // column equals the coins divided by 14 with the fraction dropped, as in 136 / 14 = 9.
    const Case cases[] = {
        {255.0f, 1.0f, 46, 3},                                                              // 45.5
        {235.0f, 1.0f, 44, 3},                                                              // 43.5
        {245.0f, 1.0f, 44, 3},                                                              // 44.5
        {255.0f, 3.0f, 136, 9},                                                             // 136.5
        {14800.0f, 1.0f, 1500, 107},                                                        // exactly at the cap
        {30000.0f, 1.0f, 1500, 107}, {30000.0f, 3.0f, 4500, 321}, {-1.0f, 1.0f, 1500, 107}, // no path: +infinity miles
        {1.0f, 1.0f, 20, 1},                                                                // 20.1
        {135.0f, 0.1f, 3, 0},                                                               // 3.35: below one Zindo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.miles) + " miles x " + std::to_string(c.multiplier));
        TwoCities cities(c.miles);
        EXPECT_EQ(cities.record.CalculateCoinsAmount(c.multiplier), c.coins);
        // CalculateCoinsAmount above only returns a number; this call stores it in record.reward,
        // which the Zindo call then replaces.
        cities.record.CalculateCoinsReward(c.multiplier);
        EXPECT_EQ(cities.record.reward, Currency(CurrencyType::Coins, c.coins));
        cities.record.CalculateZindoReward(c.multiplier);
        EXPECT_EQ(cities.record.reward, Currency(CurrencyType::Zindo, c.zindo));
    }
}

TEST(CargoRewardTest, RandomRewardsPayCoinsInFourDrawsOutOfFive) {
    TwoCities cities(255.0f);
    // The fixed seed gives the same draws on every run, so the tolerance below cannot fail by
    // chance now and then.
    Engine::Random random(7);
    int coins = 0;
    constexpr int DRAWS = 20000;
    for (int i = 0; i < DRAWS; ++i) {
        cities.record.CalculateRandomReward(1.0f, random);
        if (cities.record.reward.Type == CurrencyType::Coins) {
            ++coins;
            // The same 255-mile values as in the table above: the draw picks the currency, not the
            // amount.
            EXPECT_EQ(cities.record.reward.Amount, 46);
        } else {
            EXPECT_EQ(cities.record.reward, Currency(CurrencyType::Zindo, 3));
        }
    }
    // For 20000 draws at 0.8 the standard deviation is about 0.003, so 0.01 allows a little over
    // three of them.
    EXPECT_NEAR(static_cast<double>(coins) / DRAWS, 0.8, 0.01);
}

TEST(CargoRewardTest, ExperienceRoundsUpTheSinglePrecisionProductAndStopsAtFifty) {
    // Every started 200 miles gives one point: 201 miles give 2, and 9700 give 48.5, rounded up to
    // 49. The limit is 50, which 20000 miles and the missing road (infinite distance) both reach.
    const std::pair<float, std::int64_t> cases[] = {
        {100.0f, 1}, {200.0f, 1}, {201.0f, 2}, {9950.0f, 50}, {9700.0f, 49}, {20000.0f, 50}, {-1.0f, 50},
    };
    for (const auto& [miles, xp] : cases) {
        SCOPED_TRACE(miles);
        TwoCities cities(miles);
        const Cargo job(cities.record, nullptr);
        EXPECT_EQ(job.CalculateXpReward(), xp);
    }
}

TEST(CargoRewardTest, AdjustedRewardsRoundUpTheSinglePrecisionProductAndSaturate) {
    struct Case {
        std::int64_t reward;
        float modifier;
        int adjusted;
    };
    // Products round up, so 3 x 0.5 = 1.5 gives 2. Results outside 32 bits stop at the nearest
    // limit instead of wrapping. A modifier that is not a number leaves the reward as it was, 77
    // here, but the 32-bit limit still applies to it.
    const Case cases[] = {
        {45, 0.8f, 36},
        // 0.6 as a float is a little above 0.6: the products are 27.0000019 and 60.0000038, so exact
        // arithmetic would give 27 and 60.
        {45, 0.6f, 28},
        {100, 0.6f, 61},
        {100, 1.0f, 100},
        {100, 1.25f, 125},
        {3, 0.5f, 2},
        {0, 2.0f, 0},
        {std::int64_t{1} << 40, 4.0f, INT32_TOP},
        {INT32_TOP, 1.0f, INT32_TOP}, // 2^31 in single precision
        {-(std::int64_t{1} << 40), 1.0f, INT32_BOTTOM},
        {77, std::numeric_limits<float>::quiet_NaN(), 77},
        {std::int64_t{1} << 40, std::numeric_limits<float>::quiet_NaN(), INT32_TOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reward) + " x " + std::to_string(c.modifier));
        EXPECT_EQ(Cargo::AdjustedReward(c.reward, c.modifier), c.adjusted);
    }
}

TEST(CargoRewardTest, OnlyCoinRewardsTakeTheRoadToll) {
    for (const CurrencyType type : {CurrencyType::Coins, CurrencyType::Zindo, CurrencyType::Scrap}) {
        SCOPED_TRACE(static_cast<int>(type));
        CargoData record;
        record.reward = Currency(type, 45);
        Cargo job(record, nullptr);
        job.AdjustCoinsReward(0.6f);
        job.AdjustCoinsReward(0.6f); // every road entered applies it again
        // Rounding happens after each toll: 45 becomes 28, then 28 x 0.6 = 16.8 becomes 17.
        // Applying 0.36 once would also give 17, but from 16.2. Zindo and Scrap stay at 45.
        EXPECT_EQ(job.Reward().Amount, type == CurrencyType::Coins ? 17 : 45);
    }
}

TEST(CargoViewTest, ALayoverIsAJobAwayFromItsStartCity) {
    TwoCities cities(100.0f);
    const Cargo job(cities.record, nullptr);
    EXPECT_FALSE(job.IsLayover(cities.world.City(0)));
    // City 1 is also the job's end city, so only the start city decides the answer; the
    // destination counts as a layover too.
    EXPECT_TRUE(job.IsLayover(cities.world.City(1)));
    EXPECT_EQ(job.StartCity(), &cities.world.City(0));
    EXPECT_EQ(job.EndCity(), &cities.world.City(1));
}

TEST(CargoCatalogTest, AJobKeepsAValidPictureAndDrawsAndStoresAMissingOne) {
    const Kivvy::CargoCatalogs catalogs = KivvyTest::TestCatalogs();
    Engine::Random random(11);
    CargoData record;
    record.cargoType = CargoType::Liquid;
    // The last valid index of the two liquid entries, so the stored picture must be kept and not
    // drawn again.
    record.cargoId = 1;
    const std::unique_ptr<Cargo> kept = catalogs.For(CargoType::Liquid).CreateCargo(record, random);
    EXPECT_EQ(kept->cargoData.cargoId, 1);
    EXPECT_EQ(kept->SpriteName(), "cargo/liquid1");
    EXPECT_EQ(kept->CardSpriteName(), "cargo/liquid1"); // no icon: the card shows the picture

    std::vector<int> seen(2, 0);
    // Ids on both sides of the valid range 0 to 1, with 2 being the first one past the end.
    for (const int stored : {-1, 2, 99, -7}) {
        for (int i = 0; i < 50; ++i) {
            // Set again before each call so that every draw starts from the invalid id.
            record.cargoId = stored;
            const std::unique_ptr<Cargo> drawn = catalogs.For(CargoType::Liquid).CreateCargo(record, random);
            const int id = drawn->cargoData.cargoId;
            ASSERT_TRUE(id == 0 || id == 1) << id;
            // The job points at the entry inside the catalogue and not at a copy, so the
            // catalogues must outlive their jobs.
            EXPECT_EQ(drawn->cargoSpriteData, &catalogs.liquidCatalog.entries[static_cast<std::size_t>(id)]);
            ++seen[static_cast<std::size_t>(id)];
        }
    }
    // 200 draws over two entries give about 100 each; more than 50 shows that both are really
    // drawn, without asking for an exact split.
    EXPECT_GT(seen[0], 50);
    EXPECT_GT(seen[1], 50);
}

TEST(CargoCatalogTest, EachKindHasItsCatalogueAndOtherValuesUseTheCrates) {
    const Kivvy::CargoCatalogs catalogs = KivvyTest::TestCatalogs();
    // The last row casts 9, which is none of the five kinds listed here, and must fall back to the
    // crates.
    const std::pair<CargoType, const Kivvy::CargoCatalog*> cases[] = {
        {CargoType::Crate, &catalogs.crateCatalog},
        {CargoType::Animal, &catalogs.animalCatalog},
        {CargoType::FrozenGoods, &catalogs.frozenGoodsCatalog},
        {CargoType::SuperHeavyLoad, &catalogs.superHeavyLoadCatalog},
        {CargoType::Liquid, &catalogs.liquidCatalog},
        {static_cast<CargoType>(9), &catalogs.crateCatalog},
    };
    for (const auto& [type, catalog] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        // Compares addresses, so For has to return the catalogue itself and not an equal copy.
        EXPECT_EQ(&catalogs.For(type), catalog);
    }
}

TEST(CargoCatalogTest, AnEmptyCatalogueIsNeverIndexedAndSaysSoOnce) {
    Engine::LogCapture log;
    const Kivvy::CargoCatalog empty("AnimalCatalog", CargoType::Animal);
    Engine::Random random(3);
    // Includes 0, which would be a valid index in any catalogue that has entries.
    for (const int stored : {-1, 0, 4}) {
        CargoData record;
        record.cargoType = CargoType::Animal;
        record.cargoId = stored;
        const std::unique_ptr<Cargo> job = empty.CreateCargo(record, random);
        EXPECT_EQ(job->cargoSpriteData, nullptr);
        EXPECT_EQ(job->cargoData.cargoId, stored); // kept for a catalogue that has entries again
        EXPECT_EQ(job->SpriteName(), "");
        EXPECT_EQ(job->CardSpriteName(), "");
    }
    // Three jobs were created from the same empty catalogue, but the message is logged for the
    // first one only.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[CargoCatalog] AnimalCatalog has no entries; its jobs have no picture");
}

TEST(NamedDataTest, IdsComeFromNamesByDroppingVowelsThenLowerCaseLetters) {
    // Words are joined with their first letters in upper case, then shortened from the end until
    // they fit. For length 8, BigRedCrate loses e, a and e and becomes BIGRDCRT. For length 4 the
    // last vowel goes too, then the lower-case t, r and d, which leaves BGRC. The y counts as a
    // vowel: x.yz gives XZ, not XY. The result is upper-cased at the end.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"big red crate", 20, "BIGREDCRATE"},
        {"big red crate", 8, "BIGRDCRT"},
        {"big red crate", 4, "BGRC"},
        {"big red crate", 2, "BRC"}, // upper-case letters always stay
        {"Frozen Fish", 8, "FROZNFSH"},
        {"x.yz", 2, "XZ"},                 // a letter after a mark stays lower-case, so its vowel can go
        {"  ice-cream 2", 20, "ICECREAM"}, // digits and marks go
        {"eye", 1, "E"},
        {"", 5, ""},
    };
    for (const auto& [name, length, id] : cases) {
        SCOPED_TRACE(name + " / " + std::to_string(length));
        EXPECT_EQ(Kivvy::NamedData::StringToUID(name, length), id);
    }
}

TEST(NamedDataTest, EntriesSortLikeADictionaryAndPrintWithTheirPicture) {
    auto named = [](std::string name) {
        Kivvy::NamedData entry;
        entry.name = std::move(name);
        return entry;
    };
    std::vector<Kivvy::NamedData> entries{named("banana"), named("Apple"), named("apple"), named("Cherry"),
                                          named("apples")};
    // NameBefore ignores case first, so banana comes before Cherry. When only the case differs,
    // lower case goes first, and a shorter name precedes a longer one that begins with it: apple,
    // Apple, apples. Breaking the tie this way keeps the result fixed, since std::sort does not
    // preserve the order of equal items.
    std::sort(entries.begin(), entries.end(), Kivvy::NamedData::NameBefore);
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Apple", "apples", "banana", "Cherry"}));

    Kivvy::NamedSprite sprite;
    sprite.name = "Milk";
    sprite.uid = "MILK";
    sprite.sprite = "cargo/liquids/milk";
    EXPECT_EQ(sprite.ToString(), "(Milk [MILK] + cargo/liquids/milk");
}

} // namespace
