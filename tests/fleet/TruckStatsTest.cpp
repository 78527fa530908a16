/*
 * Checks how a truck's speed, weight, range and refill time are composed from its base values,
 * trailer, equipped parts, engine and tank levels and the VIP flag, and how those levels are read,
 * clamped, gated and counted as maxed. Small tables built by EngineTable and TankTable keep the
 * expected numbers easy to work out by hand. Tests with a whole truck fit it out first, fill in a
 * TruckData record and then call Load, which ties the two together. Engine and tank levels stay in
 * that record, so a test can change it after Load and read the effect at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/VehicleEngine.h"
#include "fleet/VehicleTank.h"
#include "fleet/FleetTestSupport.h"

using namespace Kivvy;
using KivvyTest::MakePart;
using KivvyTest::MakeTrailer;
using KivvyTest::MakeTruck;
using KivvyTest::RecordingFleetDialogs;

namespace {

// n entries make n + 1 levels: level 1 is the unmodified truck, and entry i holds the price of
// going from level i + 1 to level i + 2 and the factors in force from then on. Three entries cost
// 100, 200 and 300 and give speed factors of 1.1, 1.2, 1.3 and weight factors of 0.9, 0.8, 0.7.
std::shared_ptr<VehicleEngineTable> EngineTable(int entries) {
    auto table = std::make_shared<VehicleEngineTable>();
    table->name = "engine";
    for (int i = 0; i < entries; ++i) {
        const float step = static_cast<float>(i + 1);
        table->engineLevelData.push_back(
            {Currency(CurrencyType::Coins, 100 * (i + 1)), 1.0f + 0.1f * step, 1.0f - 0.1f * step});
    }
    return table;
}

// Uses the same level scheme as the engine table, but range is an amount to add while refill time
// is a factor. Three entries give +25, +50, +75 and 0.8, 0.6, 0.4. A fifth entry brings the refill
// factor to about zero and later ones go below it, so tests that read the refill time keep to
// short tables.
std::shared_ptr<VehicleTankTable> TankTable(int entries) {
    auto table = std::make_shared<VehicleTankTable>();
    table->name = "tank";
    for (int i = 0; i < entries; ++i) {
        table->tankLevelData.push_back(
            {Currency(CurrencyType::Coins, 50 * (i + 1)), 25 * (i + 1), 1.0f - 0.2f * static_cast<float>(i + 1)});
    }
    return table;
}

// Holds only the kind of modifier and its full value. The level is fixed by the test, which saves
// each part at level 3 of 3.
struct PartAtLevel {
    VehicleStatModifierType type;
    float value;
};

} // namespace

// Base 50 mph, 4 t, 300 range, 60 s; engine level 2 gives x1.1 speed and x0.9 weight, tank level 2 gives +25
// range and x0.8 refill time. Parts are at their maximum level, so each multiplies by its value.
TEST(TruckStatsTest, ModifyStatsComposesTrailerPartsEngineTankAndVip) {
    struct Case {
        const char* name;
        std::optional<std::pair<float, float>> trailer; // speed, weight
        std::vector<PartAtLevel> parts;
        int engineLevel;
        int tankLevel;
        bool vip;
        float speed, weight, range, refillTime;
    };
    using T = VehicleStatModifierType;
    // Several rows tell one order of steps from another. Speed is min(50, 40) x 1.5 = 60, while a
    // part factor applied before the cap would end at 40. Weight is (4 + 2) x 0.5 x 0.9 = 2.7.
    // Range is 300 x 2 + 25 = 625, not (300 + 25) x 2 = 650. The refill row is 60 x 0.5 x 0.8 x
    // 0.5 = 12.
    const Case cases[] = {
        {"base values", {}, {}, 1, 1, false, 50, 4, 300, 60},
        {"a slower trailer caps the speed and adds its weight", {{40, 2}}, {}, 1, 1, false, 40, 6, 300, 60},
        {"a faster trailer keeps the truck's speed", {{70, 1}}, {}, 1, 1, false, 50, 5, 300, 60},
        {"the trailer cap comes before the part factor",
         {{40, 2}},
         {{T::SpeedModifier, 1.5f}},
         1,
         1,
         false,
         60,
         6,
         300,
         60},
        {"weight is added, then multiplied by part and engine",
         {{40, 2}},
         {{T::WeightModifier, 0.5f}},
         2,
         1,
         false,
         44,
         2.7f,
         300,
         60},
        {"engine speed after the part factor", {}, {{T::SpeedModifier, 1.2f}}, 2, 1, false, 66, 3.6f, 300, 60},
        {"the tank increment comes after the range factor",
         {},
         {{T::RangeModifier, 2.0f}},
         1,
         2,
         false,
         50,
         4,
         625,
         48},
        {"refill: part, tank, then the VIP half", {}, {{T::RefillRateModifier, 0.5f}}, 1, 2, true, 50, 4, 325, 12},
        {"VIP alone halves the refill time", {}, {}, 1, 1, true, 50, 4, 300, 30},
        {"two parts multiply", {}, {{T::SpeedModifier, 1.2f}, {T::SpeedModifier, 1.5f}}, 1, 1, false, 90, 4, 300, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto truck = MakeTruck("t", VehicleRarity::Legendary);
        // Tables, trailer and parts are all on the truck before Load, because Load is the step
        // that matches them with the record.
        truck->vehicleEngine = VehicleEngine(EngineTable(3));
        truck->vehicleTank = VehicleTank(TankTable(3));
        if (c.trailer) {
            truck->trailers.push_back(MakeTrailer("trailer", {CargoType::Crate}, c.trailer->first, c.trailer->second));
        }
        TruckData record;
        record.owned = true;
        record.engineLevel = c.engineLevel;
        record.tankLevel = c.tankLevel;
        // Makes three empty slots. Those beyond the listed parts stay unset and must not change a
        // stat.
        record.equippedParts.emplace(3);
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            const std::string uid = "p" + std::to_string(i) + "-x";
            // Two duplicate-cost entries make three levels, so the level 3 saved below is the
            // maximum and the part gives its whole value.
            truck->allParts.push_back(MakePart(uid, uid, c.parts[i].type, c.parts[i].value, 2));
            record.parts.Set(uid, VehiclePartData{true, 3, 0});
            (*record.equippedParts)[i] = uid;
        }
        if (c.trailer) {
            record.equippedTrailer = "trailer";
        }
        truck->Load(record);
        // The VIP flag is not part of the record, so it is passed separately, and RefillTime has
        // to reflect it without another Load.
        truck->SetRefuelTimeModifier(c.vip);
        EXPECT_FLOAT_EQ(truck->Speed(), c.speed);
        EXPECT_FLOAT_EQ(truck->Weight(), c.weight);
        EXPECT_FLOAT_EQ(truck->Range(), c.range);
        EXPECT_FLOAT_EQ(truck->RefillTime(), c.refillTime);
    }
}

// Edge factors are kept apart from the four truck stats: a part of that kind changes only its own
// getter, and getters without a matching part stay at the neutral 1.
TEST(TruckStatsTest, EdgeFactorsTakePartFactorsAndCapacityModifiersOnlyWarn) {
    auto truck = MakeTruck("t", VehicleRarity::Legendary);
    truck->allParts.push_back(MakePart("a-1", "A-1", VehicleStatModifierType::EdgeSpeedModifier, 1.2f, 1));
    truck->allParts.push_back(MakePart("b-1", "B-1", VehicleStatModifierType::EdgeRewardModifier, 0.8f, 1));
    truck->allParts.push_back(MakePart("c-1", "C-1", VehicleStatModifierType::CrateCapacityModifier, 3.0f, 1));
    TruckData record;
    // Slots name a part by the second argument of MakePart, while the saved levels below are keyed
    // by the first. The two differ in case here, so each key has to go with the right list.
    record.equippedParts = std::vector<std::optional<std::string>>{"A-1", "B-1", "C-1"};
    for (const char* uid : {"a-1", "b-1", "c-1"}) {
        record.parts.Set(uid, VehiclePartData{true, 2, 0});
    }
    // The capture opens before Load so that a warning raised while loading is caught too.
    Engine::LogCapture log;
    truck->Load(record);
    EXPECT_FLOAT_EQ(truck->EdgeSpeedModifier(), 1.2f);
    EXPECT_FLOAT_EQ(truck->EdgeRewardModifier(), 0.8f);
    EXPECT_FLOAT_EQ(truck->EdgeMaxSpeedModifier(), 1.0f);
    EXPECT_FLOAT_EQ(truck->EdgeRangeExhaustionRateModifier(), 1.0f);
    EXPECT_FLOAT_EQ(truck->Speed(), 50.0f) << "a capacity modifier changes no stat";
    EXPECT_TRUE(log.Contains("[Truck] Part c-1 has a CrateCapacityModifier modifier, which no stat applies."));
}

// The factor is 1 + (value - 1) x level / maxLevel, so it moves away from 1 in equal steps whether
// the part raises or lowers a stat. For 1.2 at level 1 of 4 that is 1 + 0.2 / 4 = 1.05, and for
// 0.8 it is 0.95. Level 1 already has an effect, and a part with a single level gives its full
// value at once.
TEST(TruckStatsTest, PartFactorGrowsLinearlyToItsValueAtTheMaximumLevel) {
    struct Case {
        float value;
        int level;
        int maxLevel;
        float factor;
    };
    const Case cases[] = {{1.2f, 1, 4, 1.05f}, {1.2f, 4, 4, 1.2f}, {0.8f, 1, 4, 0.95f},
                          {0.8f, 4, 4, 0.8f},  {1.5f, 1, 1, 1.5f}, {1.2f, 2, 4, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.level << "/" << c.maxLevel);
        EXPECT_FLOAT_EQ(
            (VehicleStatModifier{VehicleStatModifierType::SpeedModifier, c.value}.GetValue(c.level, c.maxLevel)),
            c.factor);
    }
    // Through the truck: three duplicate-cost entries make four levels.
    for (const auto& [level, speed] : {std::pair(1, 52.5f), std::pair(4, 60.0f)}) {
        // On the base speed of 50, level 1 gives 50 x 1.05 = 52.5 and level 4 gives 50 x 1.2 = 60.
        auto truck = MakeTruck("t", VehicleRarity::Rare);
        truck->allParts.push_back(MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f, 3));
        TruckData record;
        record.parts.Set("w-1", VehiclePartData{true, level, 0});
        record.equippedParts = std::vector<std::optional<std::string>>{"W-1"};
        truck->Load(record);
        EXPECT_FLOAT_EQ(truck->Speed(), speed) << "level " << level;
    }
}

TEST(TruckStatsTest, EngineAndTankReadTheirTableByLevel) {
    TruckData record;
    VehicleEngine engine(EngineTable(3));
    VehicleTank tank(TankTable(3));
    // Both objects are bound to the same record and keep reading it, which is why the direct
    // writes to the levels further down take effect without a second Load.
    engine.Load(record);
    tank.Load(record);
    ASSERT_EQ(engine.MaxLevel(), 4);
    ASSERT_EQ(tank.MaxLevel(), 4);

    // Level 1 is the base truck; its next price is entry 0.
    EXPECT_FLOAT_EQ(engine.CurrentSpeedModifier(), 1.0f);
    EXPECT_FLOAT_EQ(engine.CurrentWeightModifier(), 1.0f);
    EXPECT_EQ(engine.NextUpgradeCost(), Currency(CurrencyType::Coins, 100));
    EXPECT_FLOAT_EQ(tank.CurrentRefillTimeModifier(), 1.0f);
    EXPECT_EQ(tank.CurrentRangeIncrement(), 0);
    EXPECT_EQ(tank.NextUpgradeCost(), Currency(CurrencyType::Coins, 50));

    // Going to level 2 puts entry 0 in force and makes entry 1 the next price, so the factor in
    // use always lags the price by one entry.
    engine.UpgradeEngine();
    tank.UpgradeTank();
    EXPECT_EQ(record.engineLevel, 2) << "levels live in the truck's record";
    EXPECT_FLOAT_EQ(engine.CurrentSpeedModifier(), 1.1f);
    EXPECT_EQ(engine.NextUpgradeCost(), Currency(CurrencyType::Coins, 200));
    EXPECT_EQ(tank.CurrentRangeIncrement(), 25);

    // With three entries level 4 is the top: its factors come from entry 2, and there is no entry
    // left to price a further step, hence the empty optional.
    record.engineLevel = 4;
    record.tankLevel = 4;
    EXPECT_TRUE(engine.IsMaxLevel());
    EXPECT_FLOAT_EQ(engine.CurrentSpeedModifier(), 1.3f) << "the last entry";
    EXPECT_FLOAT_EQ(engine.CurrentWeightModifier(), 0.7f);
    EXPECT_EQ(engine.NextUpgradeCost(), std::nullopt);
    EXPECT_EQ(tank.CurrentRangeIncrement(), 75);
    EXPECT_FLOAT_EQ(tank.CurrentRefillTimeModifier(), 0.4f);
    EXPECT_EQ(tank.NextUpgradeCost(), std::nullopt);

    // No entries: one level, already the maximum.
    VehicleEngine bare(EngineTable(0));
    // The record still holds level 4 here, well above the single level an empty table allows.
    bare.Load(record);
    EXPECT_EQ(bare.MaxLevel(), 1);
    EXPECT_TRUE(bare.IsMaxLevel());
    EXPECT_EQ(bare.NextUpgradeCost(), std::nullopt);
}

// Load writes the corrected level back into the record. Three entries allow levels 1 to 4, so 0
// and -3 become 1, 9 becomes 4, and 3 is left as it is.
TEST(TruckStatsTest, SavedLevelsOutsideTheTableAreClampedWhenBound) {
    for (const auto& [saved, bound] : {std::pair(0, 1), std::pair(-3, 1), std::pair(9, 4), std::pair(3, 3)}) {
        SCOPED_TRACE(saved);
        TruckData record;
        record.engineLevel = saved;
        record.tankLevel = saved;
        Engine::LogCapture log;
        VehicleEngine engine(EngineTable(3));
        VehicleTank tank(TankTable(3));
        engine.Load(record);
        tank.Load(record);
        EXPECT_EQ(record.engineLevel, bound);
        EXPECT_EQ(record.tankLevel, bound);
        // The warning has to appear exactly when the level was changed, so a valid save loads
        // without it.
        EXPECT_EQ(log.Contains("[VehicleEngine] Saved engine level"), saved != bound);
    }
}

TEST(TruckStatsTest, UpgradesAboveLevelFiveNeedVip) {
    struct Case {
        int level;
        bool vip;
        bool allowed;
        bool vipDialog;
        bool maxLog;
    };
    // Nine entries make ten levels. Leaving level 4 is open to everyone, leaving levels 5 to 9
    // takes VIP, and level 10 is the end for both. The last row shows that the maximum is tested
    // before VIP: a player without VIP at level 10 gets the log line and not the offer.
    const Case cases[] = {
        {4, false, true, false, false}, {5, false, false, true, false}, {5, true, true, false, false},
        {9, true, true, false, false},  {10, true, false, false, true}, {10, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.vip ? " VIP" : ""));
        TruckData record;
        record.engineLevel = c.level;
        record.tankLevel = c.level;
        VehicleEngine engine(EngineTable(9));
        VehicleTank tank(TankTable(9));
        engine.Load(record);
        tank.Load(record);
        RecordingFleetDialogs dialogs;
        engine.SetDialogs(&dialogs);
        tank.SetDialogs(&dialogs);
        Engine::LogCapture log;
        // IsUpgradable gives the same answer as the CanUpgrade calls but without side effects, so
        // it must run first, while the dialog list and the log are still empty.
        EXPECT_EQ(engine.IsUpgradable(c.vip), c.allowed);
        EXPECT_EQ(tank.IsUpgradable(c.vip), c.allowed);
        EXPECT_TRUE(dialogs.shown.empty() && log.Lines().empty()) << "the silent test shows and logs nothing";
        EXPECT_EQ(engine.CanUpgradeEngine(c.vip), c.allowed);
        EXPECT_EQ(tank.CanUpgradeTank(c.vip), c.allowed);
        // Two copies are expected because the engine and the tank each show the dialog once.
        const std::vector<std::string> vipDialogs(c.vipDialog ? 2 : 0,
                                                  "Get VIP pack: Purchase VIP pack to unlock more levels!");
        EXPECT_EQ(dialogs.shown, vipDialogs);
        EXPECT_EQ(log.Contains("Maximum upgrade level reached for selected engine"), c.maxLog);
        EXPECT_EQ(log.Contains("Maximum upgrade level reached for selected tank"), c.maxLog);
    }
}

// One entry in each table and one duplicate cost on the part put every maximum at level 2. The
// record starts with engine and tank at the top, so only the part holds the result back.
TEST(TruckStatsTest, IsMaxedNeedsEveryEquippedPartEngineAndTankAtTheTop) {
    auto truck = MakeTruck("t", VehicleRarity::Epic);
    truck->vehicleEngine = VehicleEngine(EngineTable(1));
    truck->vehicleTank = VehicleTank(TankTable(1));
    truck->allParts.push_back(MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f, 1));
    TruckData record;
    record.parts.Set("w-1", VehiclePartData{true, 1, 0});
    record.equippedParts = std::vector<std::optional<std::string>>{"W-1", std::nullopt};
    record.engineLevel = 2;
    record.tankLevel = 2;
    truck->Load(record);
    EXPECT_FALSE(truck->IsMaxed()) << "the part is below its maximum";
    // The level is raised on the part itself, not in the saved record, because the part's own data
    // is what IsMaxed reads.
    truck->allParts[0]->partData.level = 2;
    EXPECT_TRUE(truck->IsMaxed()) << "an empty slot does not count";
    record.tankLevel = 1;
    EXPECT_FALSE(truck->IsMaxed());
}
