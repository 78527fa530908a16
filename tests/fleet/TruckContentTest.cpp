/*
 * Checks the authored truck, trailer, part and upgrade data against the rules the game's balance
 * and screens depend on. One fixture loads the shipped content afresh for each test; the tests
 * then look at value ranges, unique uids, prices against earnings, pictures, and the loading of
 * new trucks. A separate test at the end needs no fixture: it builds a tiny valid catalogue in
 * memory, breaks one thing at a time and compares the exact error message. A change to the
 * authored files that breaks a rule therefore fails here under the uid or name of the entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteLibrary.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "world/CityData.h"
#include "world/WorldContent.h"

using namespace Kivvy;

namespace {

// Owns the world and the catalogue read against it. The world is declared first and so destroyed
// last, because catalogue entries point at its cities. The two helpers work out the earnings of a
// truck in the state in which it is sold.
class AuthoredTrucksTest : public testing::Test {
protected:
    void SetUp() override { KivvyTest::LoadAuthoredTrucks(world, catalog); }

    // Returns the trailer with the fewest slots; on a tie the earlier one stays, so slot counts 3,
    // 2, 2 give the second trailer. The truck must list at least one trailer and each uid must be
    // in the catalogue, because the result is dereferenced unchecked.
    const TrailerEntry& Smallest(const TruckEntry& truck) const {
        const TrailerEntry* smallest = nullptr;
        for (const std::string& uid : truck.trailers) {
            const TrailerEntry* trailer = catalog->FindTrailer(uid);
            smallest = smallest == nullptr || trailer->holders.size() < smallest->holders.size() ? trailer : smallest;
        }
        return *smallest;
    }

    // A full load over one road of `miles`, as the truck is sold (with its smallest trailer): the coins the jobs
    // pay and what the trip costs.
    std::pair<double, double> TripCoins(const TruckEntry& truck, double miles) const {
        // A trailer adds its weight and its slots, but the pair drives only as fast as the slower
        // of the two: a truck of speed 50 with a trailer of speed 40 counts as 40.
        double weight = truck.baseWeight;
        double speed = truck.baseSpeed;
        std::size_t slots = truck.holders.size();
        if (!truck.trailers.empty()) {
            const TrailerEntry& trailer = Smallest(truck);
            weight += trailer.baseWeight;
            speed = std::min<double>(speed, trailer.baseSpeed);
            slots += trailer.holders.size();
        }
        // Each slot pays 20 coins plus a tenth of a coin per mile, so 300 miles pay 50 a slot. The
        // cap of 1500 is reached at 14800 miles.
        const double pay = static_cast<double>(slots) * std::min(miles / 10.0 + 20.0, 1500.0);
        // Distance, weight and speed all raise the cost, each by less than its own proportion. For
        // 300 miles, weight 1 and speed 40 this is about 7.36 * 1 * 2 = 14.7, rounded up to 15.
        // The formula is written out here, so it does not follow a change made elsewhere.
        const double cost = std::ceil(std::pow(miles, 0.35) * std::pow(weight, 0.7) * std::sqrt(speed / 10.0));
        return {pay, cost};
    }

    std::unique_ptr<WorldContent> world;
    std::unique_ptr<TruckCatalog> catalog;
};

} // namespace

TEST_F(AuthoredTrucksTest, EveryTruckHasDrivingValuesACityAndItsSlots) {
    // The catalogue may grow or shrink only within these bounds; adding a twenty-first truck means
    // changing the test as well.
    EXPECT_GE(catalog->trucks.size(), 14u);
    EXPECT_LE(catalog->trucks.size(), 20u);
    std::set<VehicleRarity> rarities;
    std::set<std::string> uids;
    for (const TruckEntry& truck : catalog->trucks) {
        SCOPED_TRACE(truck.uid);
        rarities.insert(truck.rarity);
        EXPECT_TRUE(uids.insert(truck.uid).second) << "unique uid";
        EXPECT_GT(truck.baseSpeed, 0.0f);
        EXPECT_GT(truck.baseWeight, 0.0f);
        EXPECT_GT(truck.baseRange, 0.0f);
        EXPECT_GT(truck.baseRefillTime, 0.0f);
        ASSERT_NE(truck.initialCity, nullptr);
        // Compares addresses, not names: the truck must point at the world's own city object,
        // since other code can match cities by pointer.
        EXPECT_EQ(world->FindCity(truck.initialCity->name), truck.initialCity);
        EXPECT_LT(truck.unlockLevel, 100);
        EXPECT_FALSE(truck.holders.empty());
        EXPECT_GT(truck.cost.Amount, 0);
        // The currency follows from isPremium alone, so an entry that changes one without the
        // other fails.
        EXPECT_EQ(truck.cost.Type, truck.isPremium ? CurrencyType::Zindo : CurrencyType::Coins);
        ASSERT_NE(truck.engine, nullptr);
        ASSERT_NE(truck.tank, nullptr);
    }
    EXPECT_EQ(rarities.size(), 4u) << "all four rarities";
}

TEST_F(AuthoredTrucksTest, EveryTrailerHasASpeedAWeightAndSlots) {
    // The trailers have bounds of their own, from 6 to 10, and uids that need to be unique only
    // among trailers.
    EXPECT_GE(catalog->trailers.size(), 6u);
    EXPECT_LE(catalog->trailers.size(), 10u);
    std::set<std::string> uids;
    for (const TrailerEntry& trailer : catalog->trailers) {
        SCOPED_TRACE(trailer.uid);
        EXPECT_TRUE(uids.insert(trailer.uid).second) << "unique uid";
        EXPECT_GT(trailer.baseSpeed, 0.0f);
        EXPECT_GT(trailer.baseWeight, 0.0f);
        EXPECT_FALSE(trailer.holders.empty());
        EXPECT_GT(trailer.cost.Amount, 0);
    }
}

TEST_F(AuthoredTrucksTest, PartsBelongToTrucksThatCanEquipThem) {
    for (const TruckEntry& truck : catalog->trucks) {
        SCOPED_TRACE(truck.uid);
        const int slots = Truck::GetPartSlotsCount(truck.rarity);
        // Works in both directions: a truck whose rarity gives no slots must list no parts, and
        // one with slots must list some.
        EXPECT_EQ(truck.parts.empty(), slots == 0) << "parts exactly for trucks with slots";
        // Having some parts is not enough. Each slot needs at least one part of its own type, or
        // the player could never fill it.
        for (int slot = 0; slot < slots; ++slot) {
            bool filled = false;
            for (const VehiclePartEntry& part : truck.parts) {
                filled = filled || part.partType == SlotPartType(slot);
            }
            EXPECT_TRUE(filled) << "a part for slot " << slot;
        }
        // Started anew for each truck, so two trucks may use the same part uid, but one truck may
        // not list it twice.
        std::set<std::string> uids;
        for (const VehiclePartEntry& part : truck.parts) {
            SCOPED_TRACE(part.uid);
            EXPECT_TRUE(uids.insert(part.uid).second);
            // The text before the first "-" names the part's family; a moved record is matched by it.
            for (const std::string& text : {part.uid, part.name}) {
                // There must be text on both sides of the first dash. "w-1" passes with the dash
                // at 1 and a length of 3; "-1" has no family, and "w-" has nothing after it, so
                // both fail.
                const std::size_t dash = text.find('-');
                EXPECT_TRUE(dash != std::string::npos && dash > 0 && dash + 1 < text.size()) << text;
            }
            EXPECT_FALSE(part.modifiers.empty());
            // The first upgrade's missing duplicates cost no more than one super-heavy job's 75 scrap.
            ASSERT_FALSE(part.upgradeDuplicateCosts.empty());
            EXPECT_LE(part.upgradeDuplicateCosts.front() * VehiclePart::MISSING_DUPLICATE_SCRAP_COST, 75);
            // Later upgrades may cost the same but never less, in duplicates and in currency
            // alike. Both lists are read with the same index, so the currency list must be at
            // least as long as the duplicate list.
            for (std::size_t i = 1; i < part.upgradeDuplicateCosts.size(); ++i) {
                EXPECT_GE(part.upgradeDuplicateCosts[i], part.upgradeDuplicateCosts[i - 1]);
                EXPECT_GE(part.upgradeCurrencyCosts[i].Amount, part.upgradeCurrencyCosts[i - 1].Amount);
            }
            for (const VehicleStatModifier& modifier : part.modifiers) {
                EXPECT_FALSE(IsCapacityModifier(modifier.type)) << "a capacity modifier changes no stat";
            }
        }
    }
}

TEST_F(AuthoredTrucksTest, TheCampaignTrucksExistAndFifteenTrucksCanBeOwnedBeforeTheSecond) {
    const TruckEntry* early = catalog->FindTruck(catalog->campaign4TruckReward);
    const TruckEntry* late = catalog->FindTruck(catalog->campaign24TruckReward);
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(early->isPremium);
    EXPECT_FALSE(late->isPremium);
    // Counts the trucks a player can own without premium currency and without the later campaign
    // reward itself. With 18 trucks, 2 of them premium, 18 - 2 - 1 = 15 just passes. The reward is
    // recognised by address, which works because FindTruck returns a pointer to the catalogue's
    // own entry.
    int reachable = 0;
    for (const TruckEntry& truck : catalog->trucks) {
        reachable += !truck.isPremium && &truck != late ? 1 : 0;
    }
    EXPECT_GE(reachable, 15);
}

TEST_F(AuthoredTrucksTest, TripsPayMoreThanTheyCostAndFirstUpgradesPayBackWithinThreeTrips) {
    const TruckEntry* starter = nullptr;
    for (const TruckEntry& truck : catalog->trucks) {
        // Picks the cheapest truck sold for coins, the first one on a tie. Trucks priced in the
        // other currency are left out because their amounts cannot be compared with coins.
        if (truck.cost.Type == CurrencyType::Coins &&
            (starter == nullptr || truck.cost.Amount < starter->cost.Amount)) {
            starter = &truck;
        }
    }
    ASSERT_NE(starter, nullptr);
    EXPECT_LE(starter->cost.Amount, 150) << "the starting wallet buys the cheapest truck";
    ASSERT_TRUE(starter->initialCity->unlocked) << "it starts on a starting road";
    const CityData* sanDiego = world->FindCity("San Diego");
    const CityData* losAngeles = world->FindCity("Los Angeles");
    ASSERT_TRUE(sanDiego != nullptr && losAngeles != nullptr);
    const CityEdge* road = nullptr;
    for (const auto& line : world->map.mapLines) {
        const CityEdge& edge = line->edge;
        // A road is stored once with either city as its start, so both directions have to be
        // tried.
        if ((edge.start == sanDiego && edge.end == losAngeles) || (edge.start == losAngeles && edge.end == sanDiego)) {
            road = &edge;
        }
    }
    ASSERT_NE(road, nullptr);
    const auto [pay, cost] = TripCoins(*starter, road->length);
    EXPECT_GT(pay, cost) << "the starter earns more than its trip costs";

    for (const TruckEntry& truck : catalog->trucks) {
        SCOPED_TRACE(truck.uid);
        // All trucks are measured over the same 300 miles, so their profits can be compared with
        // their own upgrade prices.
        const auto [tripPay, tripCost] = TripCoins(truck, 300.0);
        const double profit = tripPay - tripCost;
        EXPECT_GT(profit, 0.0);
        ASSERT_FALSE(truck.engine->engineLevelData.empty());
        ASSERT_FALSE(truck.tank->tankLevelData.empty());
        // Three full trips must cover the first upgrade. A truck with one slot, weight 1 and speed
        // 40 earns 50 - 15 = 35 a trip, so its first engine upgrade may cost 105 at most; the tank
        // is held to the same limit.
        EXPECT_LE(static_cast<double>(truck.engine->engineLevelData.front().upgradeCost.Amount), 3.0 * profit);
        EXPECT_LE(static_cast<double>(truck.tank->tankLevelData.front().upgradeCost.Amount), 3.0 * profit);
        // The comparison is strict: a range exactly as long as the road fails.
        EXPECT_GT(truck.baseRange + static_cast<float>(truck.tank->tankLevelData.front().rangeIncrement), road->length)
            << "the starting road needs no refuel stop";
    }
}

TEST_F(AuthoredTrucksTest, EngineAndTankTablesReachPastTheVipGateAndOnlyImprove) {
    for (const auto& engine : catalog->engines) {
        SCOPED_TRACE(engine->name);
        // The starting level has no entry in the table, so five entries reach level 6. The table
        // must lead past the last level open to players without VIP.
        EXPECT_GT(static_cast<int>(engine->engineLevelData.size()) + 1, VehicleEngine::NON_VIP_MAX_LEVEL);
        for (std::size_t i = 1; i < engine->engineLevelData.size(); ++i) {
            // std::pair copies both entries into a temporary, which the const reference keeps
            // alive until the end of the loop body.
            const auto& [before, after] = std::pair(engine->engineLevelData[i - 1], engine->engineLevelData[i]);
            EXPECT_GE(after.upgradeCost.Amount, before.upgradeCost.Amount);
            EXPECT_GE(after.speedModifier, before.speedModifier);
            // For weight, lower is better, so this modifier may only fall or stay while price and
            // speed may only rise or stay.
            EXPECT_LE(after.weightModifier, before.weightModifier);
        }
    }
    for (const auto& tank : catalog->tanks) {
        SCOPED_TRACE(tank->name);
        EXPECT_GT(static_cast<int>(tank->tankLevelData.size()) + 1, VehicleTank::NON_VIP_MAX_LEVEL);
        for (std::size_t i = 1; i < tank->tankLevelData.size(); ++i) {
            const auto& [before, after] = std::pair(tank->tankLevelData[i - 1], tank->tankLevelData[i]);
            EXPECT_GE(after.upgradeCost.Amount, before.upgradeCost.Amount);
            EXPECT_GE(after.rangeIncrement, before.rangeIncrement);
            // Refilling gets quicker as this value falls, so it runs the opposite way to range and
            // price.
            EXPECT_LE(after.refillTimeModifier, before.refillTimeModifier);
        }
    }
}

TEST_F(AuthoredTrucksTest, EveryPictureLoads) {
    // Must exist before LoadFolder runs, because the complaints about pictures are logged during
    // that call.
    Engine::LogCapture log;
    const std::filesystem::path sprites = Engine::Paths::AssetsFolder() / "sprites";
    const Engine::Palette palette = Engine::Palette::Load(sprites / "palette.json");
    Engine::SpriteLibrary library;
    library.LoadFolder(sprites, palette);
    // A line that mentions one of these folders counts as a failure whatever its level. Lines
    // about other sprites are let through, as they are not this test's concern.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("trucks"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("trailers"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("parts"), std::string::npos) << line.text;
    }
    for (const TruckEntry& truck : catalog->trucks) {
        const Engine::Sprite* sprite = library.Find(truck.sprite);
        ASSERT_NE(sprite, nullptr) << truck.sprite;
        // A part is shown by its icon, so that name has to be in the library just as the truck's
        // own sprite has.
        for (const VehiclePartEntry& part : truck.parts) {
            EXPECT_NE(library.Find(part.icon), nullptr) << part.icon;
        }
    }
    for (const TrailerEntry& trailer : catalog->trailers) {
        EXPECT_NE(library.Find(trailer.sprite), nullptr) << trailer.sprite;
    }
}

TEST_F(AuthoredTrucksTest, ANewSceneGetsLoadableTrucks) {
    auto trucks = catalog->CreateTrucks();
    ASSERT_EQ(trucks.size(), catalog->trucks.size());
    for (const auto& truck : trucks) {
        SCOPED_TRACE(truck->uid);
        // A blank record stands for a truck that has never been saved, so the values checked below
        // come from Load and the catalogue.
        TruckData record;
        truck->Load(record);
        EXPECT_GT(truck->Speed(), 0.0f);
        // Load writes into the record: the empty route must now hold the truck's starting city and
        // nothing else.
        EXPECT_EQ(record.route, std::vector<CityData*>{truck->initialCity});
        // Both sides are yes or no values, so this also fails if a truck without trailers comes
        // out with one equipped.
        EXPECT_EQ(truck->equippedTrailer != nullptr, !truck->trailers.empty()) << "sold with its smallest trailer";
        EXPECT_EQ(truck->bodyColors, truck->defaultColors);
    }
}

// Starts from the smallest documents that parse, applies one fault per case and expects Parse to
// refuse with the exact text: file, position and uid of the entry, then the rule. The unchanged
// documents are parsed at the end.
TEST(TruckCatalogTest, BrokenContentNamesTheFileTheEntryAndTheRule) {
    using Json = nlohmann::ordered_json;
    auto world = WorldContent::LoadFromAssets();
    ASSERT_TRUE(world);
    // Empty level lists are accepted by the parser; only the names "e" and "t" matter here,
    // because the truck refers to them.
    const Json upgrades = Json::parse(R"({"engines": [{"name": "e", "levels": []}],
                                          "tanks": [{"name": "t", "levels": []}]})");
    const Json trailer = Json::parse(R"({"uid": "flat", "name": "Flat", "lengthType": "Short", "holders": ["Crate"],
        "baseSpeed": 40, "baseWeight": 1, "cost": {"type": "Coins", "amount": 1}, "sprite": "trailers/flat"})");
    const Json truck = Json::parse(R"({"uid": "a", "name": "A", "rarity": "Rare", "baseSpeed": 50, "baseWeight": 2,
        "baseRange": 100, "baseRefillTime": 30, "cost": {"type": "Coins", "amount": 10}, "initialCity": "San Diego",
        "unlockLevel": 1, "holders": ["Crate"], "colors": ["#fff", "#000", "#f00"], "engine": "e", "tank": "t",
        "sound": "Diesel", "sprite": "trucks/a"})");
    const Json part = Json::parse(R"({"truck": "a", "uid": "w-1", "name": "W-1", "icon": "parts/wheels",
        "type": "Wheel", "costs": "c", "modifiers": [{"type": "SpeedModifier", "value": 1.2}]})");
    const Json costTable = Json::parse(R"({"name": "c", "duplicateCosts": [2],
                                           "currencyCosts": [{"type": "Coins", "amount": 5}]})");

    // One fault: a label for the trace, a function that receives all three documents and alters
    // one of them, and the full message expected.
    struct Case {
        const char* name;
        std::function<void(Json& trucks, Json& trailers, Json& parts)> breakIt;
        const char* message;
    };
    // Positions in the messages count from 0, so a repeated entry is reported as number 1. The
    // duplicate cost case goes one past MAX_DUPLICATES while its message spells out 2171, so
    // changing that constant means changing this text too.
    const Case cases[] = {
        {"zero speed", [](Json& t, Json&, Json&) { t["trucks"][0]["baseSpeed"] = 0; },
         "trucks.json: truck 0 \"a\": \"baseSpeed\" must be above 0"},
        {"zero refill time", [](Json& t, Json&, Json&) { t["trucks"][0]["baseRefillTime"] = 0; },
         "trucks.json: truck 0 \"a\": \"baseRefillTime\" must be above 0"},
        {"no trailer speed", [](Json&, Json& r, Json&) { r["trailers"][0].erase("baseSpeed"); },
         "trailers.json: trailer 0 \"flat\": \"baseSpeed\" is missing"},
        {"unknown city", [](Json& t, Json&, Json&) { t["trucks"][0]["initialCity"] = "Atlantis"; },
         "trucks.json: truck 0 \"a\": \"initialCity\" names no city of the map"},
        {"repeated uid", [](Json& t, Json&, Json&) { t["trucks"].push_back(t["trucks"][0]); },
         "trucks.json: truck 1 \"a\": the uid is used by an earlier truck"},
        {"unlock level 100", [](Json& t, Json&, Json&) { t["trucks"][0]["unlockLevel"] = 100; },
         "trucks.json: truck 0 \"a\": \"unlockLevel\" must be below 100"},
        {"unknown trailer", [](Json& t, Json&, Json&) { t["trucks"][0]["trailers"] = {"box"}; },
         "trucks.json: truck 0 \"a\": trailer 0 names no trailer of trailers.json"},
        {"cargo slot off the picture",
         [](Json& t, Json&, Json&) {
             t["trucks"][0]["holders"] = Json::parse(R"([{"type": "Crate", "at": [-1, 3]}])");
         },
         "trucks.json: truck 0 \"a\": holder 0 \"at\" must be [x, y] in whole pixels from 0 to 256"},
        {"driver without a seat",
         [](Json& t, Json&, Json&) { t["trucks"][0]["driver"] = Json::parse(R"({"window": [9, 6, 7, 5]})"); },
         "trucks.json: truck 0 \"a\": \"driver\" must be {\"window\": [x, y, width, height], \"seat\": [x, y]}"},
        {"unknown reward truck", [](Json& t, Json&, Json&) { t["campaign24TruckReward"] = "b"; },
         "trucks.json: top level: \"campaign24TruckReward\" names no truck"},
        {"part of no truck", [](Json&, Json&, Json& p) { p["parts"][0]["truck"] = "b"; },
         "parts.json: part 0 \"w-1\": \"truck\" names no truck of trucks.json"},
        {"part without a slot", [](Json&, Json&, Json& p) { p["parts"][0]["type"] = "FrontShield"; },
         "parts.json: part 0 \"w-1\": the truck has no slot for a part of this type"},
        {"duplicate cost past the cap",
         [](Json&, Json&, Json& p) { p["costTables"][0]["duplicateCosts"][0] = VehiclePart::MAX_DUPLICATES + 1; },
         "parts.json: cost table 0 \"c\": duplicate cost 0 must be a whole number from 1 to 2171"},
        {"repeated part uid", [](Json&, Json&, Json& p) { p["parts"].push_back(p["parts"][0]); },
         "parts.json: part 1 \"w-1\": the uid is used by an earlier part of the same truck"},
    };
    // Turns the documents back into text, the form in which Parse takes them. The upgrades are the
    // same for all cases. The first star on `world` unwraps the load result and the second follows
    // the pointer inside it.
    const auto parse = [&](const Json& trucks, const Json& trailers, const Json& parts) {
        return TruckCatalog::Parse(trucks.dump(), trailers.dump(), parts.dump(), upgrades.dump(), **world);
    };
    // Both campaign rewards name the same truck, which lets a single truck satisfy the top level
    // rules.
    const Json goodTrucks = {{"campaign4TruckReward", "a"}, {"campaign24TruckReward", "a"}, {"trucks", {truck}}};
    const Json goodTrailers = {{"trailers", {trailer}}};
    const Json goodParts = {{"costTables", {costTable}}, {"parts", {part}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so that one fault cannot carry over into the next.
        Json trucks = goodTrucks;
        Json trailers = goodTrailers;
        Json parts = goodParts;
        c.breakIt(trucks, trailers, parts);
        auto parsed = parse(trucks, trailers, parts);
        // Has to be fatal, because a successful result has no error message to compare.
        ASSERT_FALSE(parsed) << "accepted";
        EXPECT_EQ(parsed.Error().message, c.message);
    }
    // Shows that the base documents are valid, so each refusal above was caused by the one change
    // made in its case.
    auto good = parse(goodTrucks, goodTrailers, goodParts);
    ASSERT_TRUE(good) << good.Error().message;
    ASSERT_EQ((*good)->trucks.size(), 1u);
    EXPECT_EQ((*good)->trucks[0].parts.size(), 1u);
}
