/*
 * Checks the predicates that tell whether a kind of task can be done in the current game. The
 * first test runs a table: a case edits a truck's saved record or the fake game, the truck is
 * loaded from that record, and one predicate gives its verdict. The same predicate is then asked
 * with an empty fleet and with a null game, where the answer must be false. The second test gives
 * the lucky wheel check a season and probes the moments around its end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fleet/FleetTestSupport.h"
#include "fleet/TruckData.h"
#include "progression/FakeTaskGame.h"
#include "progression/TaskConditions.h"
#include "shell/UtcWindow.h"

using namespace Kivvy;

namespace {

// One truck of a fleet with its record: a Rare truck (one wheel slot) carrying crates, with an animal trailer
// it has not bought, a wheel part and a front shield part, a tank and an engine of six levels.
struct FleetTruck {
    FleetTruck() {
        truck = KivvyTest::MakeTruck("hauler", VehicleRarity::Rare, {CargoType::Crate});
        truck->allParts.push_back(KivvyTest::MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f));
        truck->allParts.push_back(KivvyTest::MakePart("f-1", "F-1", VehicleStatModifierType::SpeedModifier, 1.2f, 3,
                                                      VehiclePartType::FrontShield));
        truck->trailers.push_back(KivvyTest::MakeTrailer("cattle", {CargoType::Animal}));
        auto tank = std::make_shared<VehicleTankTable>();
        auto engine = std::make_shared<VehicleEngineTable>();
        // Six rows leave one step at level 6 and none at level 7; the VIP tank case and the case
        // of the engine at its top depend on that count.
        for (int i = 0; i < 6; ++i) {
            tank->tankLevelData.push_back({Currency(CurrencyType::Coins, 100), 10, 0.9f});
            engine->engineLevelData.push_back({Currency(CurrencyType::Coins, 100), 1.1f});
        }
        truck->vehicleTank = VehicleTank(tank);
        truck->vehicleEngine = VehicleEngine(engine);
        record.owned = true;
        record.tankLevel = 6;
        record.engineLevel = 6;
    }
    // Edits to the record must come before this call, which brings them into the truck. The
    // reference lives as long as this object.
    Truck& Loaded() {
        truck->Load(record);
        return *truck;
    }

    TruckData record;
    std::unique_ptr<Truck> truck;
};

} // namespace

TEST(TaskConditionsTest, EachPredicateLooksAtTheFleetItNames) {
    struct Case {
        const char* name;
        std::function<void(FleetTruck&, KivvyTest::FakeTaskGame&)> arrange;
        std::function<bool(const ITaskGame*)> predicate;
        bool expected;
    };
    using TC = TaskConditions;
    // The wrappers give the predicates one signature by fixing their extra arguments, such as the
    // count 2 or the cargo type.
    const auto equip = [](const ITaskGame* g) { return TC::CanEquipPart(g); };
    const auto upgradePart = [](const ITaskGame* g) { return TC::CanUpgradePart(g); };
    const auto tank = [](const ITaskGame* g) { return TC::CanUpgradeTank(g); };
    const auto engine = [](const ITaskGame* g) { return TC::CanUpgradeEngine(g); };
    const auto scrapTwo = [](const ITaskGame* g) { return TC::CanScrapParts(g, 2); };
    const auto carryAnimals = [](const ITaskGame* g) { return TC::CanCarry(g, CargoType::Animal); };
    const auto carryCrates = [](const ITaskGame* g) { return TC::CanCarry(g, CargoType::Crate); };
    const auto animalsWithTrailers = [](const ITaskGame* g) {
        return TC::CanCarryWithOwnedTrailers(g, CargoType::Animal);
    };
    const auto nothing = [](FleetTruck&, KivvyTest::FakeTaskGame&) {};
    // Unlocked at level 1 with two duplicates: enough to equip it, to upgrade it and to scrap two,
    // so three cases share it.
    const auto wheelUnlocked = [](FleetTruck& f, KivvyTest::FakeTaskGame&) {
        f.record.parts.Set("w-1", VehiclePartData{true, 1, 2});
    };
    const Case cases[] = {
        {"a locked part is not equippable", nothing, equip, false},
        {"an unlocked wheel fits the wheel slot", wheelUnlocked, equip, true},
        {"an equipped wheel is not equippable again",
         [](FleetTruck& f, KivvyTest::FakeTaskGame&) {
             f.record.parts.Set("w-1", VehiclePartData{true, 1, 0});
             // The equipped list holds "W-1" while the parts are keyed by "w-1", the two strings
             // this part was made with.
             f.record.equippedParts = std::vector<std::optional<std::string>>{"W-1"};
         },
         equip, false},
        {"a front shield has no slot on a rare truck",
         [](FleetTruck& f, KivvyTest::FakeTaskGame&) {
             // Nine duplicates are far more than the two that upgrade a level 1 wheel, which
             // leaves the missing slot as the reason for the refusal.
             f.record.parts.Set("f-1", VehiclePartData{true, 1, 9});
         },
         upgradePart, false},
        {"two duplicates upgrade a level 1 wheel", wheelUnlocked, upgradePart, true},
        {"a tank at level 6 needs VIP", nothing, tank, false},
        {"a VIP tank at level 6 upgrades", [](FleetTruck&, KivvyTest::FakeTaskGame& g) { g.vip = true; }, tank, true},
        {"an engine below level 5 upgrades", [](FleetTruck& f, KivvyTest::FakeTaskGame&) { f.record.engineLevel = 4; },
         engine, true},
        {"an engine at its top does not, VIP or not",
         [](FleetTruck& f, KivvyTest::FakeTaskGame& g) {
             f.record.engineLevel = 7;
             g.vip = true;
         },
         engine, false},
        {"an idle crusher with two duplicates scraps", wheelUnlocked, scrapTwo, true},
        {"a busy crusher does not",
         [](FleetTruck& f, KivvyTest::FakeTaskGame&) {
             // The part data equals that of the idle case, so the crusher's state alone makes the
             // difference.
             f.record.parts.Set("w-1", VehiclePartData{true, 1, 2});
             f.record.scrapMechanicData.state = ScrapMechanicState::Processing;
         },
         scrapTwo, false},
        {"crates on board", nothing, carryCrates, true},
        {"an unbought trailer carries nothing", nothing, animalsWithTrailers, false},
        {"a bought trailer counts for the hunt check",
         [](FleetTruck& f, KivvyTest::FakeTaskGame&) { f.record.boughtTrailers.Add("cattle"); }, animalsWithTrailers,
         true},
        {"but not while it is not towed",
         [](FleetTruck& f, KivvyTest::FakeTaskGame&) { f.record.boughtTrailers.Add("cattle"); }, carryAnimals, false},
        {"towed, it carries",
         [](FleetTruck& f, KivvyTest::FakeTaskGame&) {
             f.record.boughtTrailers.Add("cattle");
             f.record.equippedTrailer = "cattle";
         },
         carryAnimals, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair per case keeps edits from leaking into the next. The fleet comes first so
        // that it outlives the game, which holds a raw pointer to its truck.
        FleetTruck fleet;
        KivvyTest::FakeTaskGame game;
        c.arrange(fleet, game);
        game.trucks = {&fleet.Loaded()};
        EXPECT_EQ(c.predicate(&game), c.expected);
        game.trucks.clear();
        EXPECT_FALSE(c.predicate(&game)) << "no trucks";
        EXPECT_FALSE(c.predicate(nullptr)) << "no game";
    }
}

TEST(TaskConditionsTest, TheWheelMustRunNowAndUntilTheGivenMoment) {
    UtcWindow season;
    std::string error;
    ASSERT_TRUE(UtcWindow::TryParse("2026-03-01T00:00:00Z", "2026-03-10T00:00:00Z", season, error));
    KivvyTest::FakeTaskGame game;
    // Day and hour of March 2026 in UTC, to line up with the season's bounds at midnight on 1 and
    // 10 March.
    const auto at = [](int day, int hour) {
        return Engine::DateTime(2026, 3, day, hour, 0, 0, Engine::DateTimeKind::Utc);
    };
    EXPECT_FALSE(TaskConditions::LuckyWheelRunsUntil(&game, at(5, 0), at(6, 2))) << "no season";
    game.season = &season;
    EXPECT_TRUE(TaskConditions::LuckyWheelRunsUntil(&game, at(5, 0), at(6, 2)));
    // The season's end counts differently for the two moments. The set may finish exactly at 10
    // March 00:00, though two hours later is too late, while a wheel asked about at that same
    // 00:00 is already over.
    EXPECT_TRUE(TaskConditions::LuckyWheelRunsUntil(&game, at(9, 0), at(10, 0)));
    EXPECT_FALSE(TaskConditions::LuckyWheelRunsUntil(&game, at(9, 0), at(10, 2))) << "ends before the set does";
    EXPECT_FALSE(TaskConditions::LuckyWheelRunsUntil(&game, at(10, 0), at(10, 0))) << "already over";
}
