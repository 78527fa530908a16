/*
 * Checks a part's duplicates, levels, saved state and description text, and how a truck puts parts
 * into its slots. A part gets its state through Load and is then changed by adding, removing or
 * upgrading; a refused step leaves the state alone and writes a log line, which a capture opened
 * beforehand picks up. Truck tests share one TruckData record: Load connects it to the truck, and
 * later equips write into it. Moving old records to renamed parts works on the record and a part
 * list alone, without a truck.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePart.h"

using namespace Kivvy;
using KivvyTest::MakePart;
using KivvyTest::MakeTruck;

namespace {

// Searched for inside the captured log, so it has to match the logged text letter for letter.
constexpr const char* CAP_LOG = "Trying to add more duplicates than allowed capping to MAX_DUPLIATES";

// Gives a braced list a concrete type, because EXPECT_EQ can't deduce one from bare braces.
std::vector<std::optional<std::string>> Names(std::initializer_list<std::optional<std::string>> names) {
    return names;
}

} // namespace

TEST(VehiclePartTest, DuplicatesStopAtTheCapWithALogLine) {
    struct Case {
        int held;
        int added;
        int result;
        bool logged;
    };
    // The cap is 2171. Reaching it exactly (2168 + 3) logs nothing, while one more is cut and
    // logged. Adding 2147483647 to 10 would overflow an int, so the cap has to hold without
    // relying on that plain sum. A negative amount changes nothing and is not logged.
    const Case cases[] = {{2168, 3, 2171, false}, {2168, 5, 2171, true},        {2168, 4, 2171, true},
                          {0, 2171, 2171, false}, {10, 2147483647, 2171, true}, {5, -3, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " + " << c.added);
        auto part = MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f);
        // The record's values are the unlocked flag, the level and the duplicates, in that order.
        part->Load(VehiclePartData{false, 1, c.held});
        // Opened after Load, so only what the add itself writes is searched.
        Engine::LogCapture log;
        part->AddDuplicates(c.added);
        EXPECT_EQ(part->Duplicates(), c.result);
        EXPECT_EQ(log.Contains(CAP_LOG), c.logged);
    }
    auto part = MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f);
    part->Load(VehiclePartData{false, 1, VehiclePart::MAX_DUPLICATES - 1});
    EXPECT_FALSE(part->MaxDuplicatesReached());
    part->AddDuplicate();
    EXPECT_TRUE(part->MaxDuplicatesReached());
    // At the cap, adding a single duplicate has its own message, different from the one for a
    // larger amount that gets cut.
    Engine::LogCapture log;
    part->AddDuplicate();
    EXPECT_EQ(part->Duplicates(), VehiclePart::MAX_DUPLICATES);
    EXPECT_TRUE(log.Contains("You already own maximum duplicates allowed!"));
}

TEST(VehiclePartTest, UpgradesSpendDuplicatesAndStopAtTheMaximum) {
    // Costs 2, 3, 4 duplicates and 100, 200, 300 coins: four levels.
    auto part = MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f, 3);
    part->Load(VehiclePartData{});
    EXPECT_EQ(part->MaxLevel(), 4);
    EXPECT_EQ(part->NextUpgradeDuplicateCost(), 2);
    EXPECT_EQ(part->NextUpgradeCurrencyCost(), Currency(CurrencyType::Coins, 100));
    EXPECT_EQ(part->MissingDuplicatesCost(2), Currency(CurrencyType::Scrap, 20)) << "10 scrap per duplicate";

    Engine::LogCapture log;
    // With no duplicates held the upgrade is refused and the level stays at 1.
    part->UpgradePart();
    EXPECT_EQ(part->Level(), 1);
    EXPECT_TRUE(log.Contains("Not enough parts."));

    // Ten duplicates pay for the steps in turn: 10 - 2 - 3 leaves 5 at level 3, and the last step
    // takes 4 and leaves 1 at level 4.
    part->AddDuplicates(10);
    part->UpgradePart();
    part->UpgradePart();
    EXPECT_EQ(part->Level(), 3);
    EXPECT_EQ(part->Duplicates(), 5);
    EXPECT_EQ(part->NextUpgradeCurrencyCost(), Currency(CurrencyType::Coins, 300));
    part->UpgradePart();
    EXPECT_TRUE(part->IsMaxLevel());
    EXPECT_EQ(part->Duplicates(), 1);
    // At the top level there is no next step: the duplicate cost is zero, the currency cost is
    // empty, and even asking about three duplicates gives a price of zero scrap.
    EXPECT_EQ(part->NextUpgradeDuplicateCost(), 0);
    EXPECT_EQ(part->NextUpgradeCurrencyCost(), std::nullopt);
    EXPECT_EQ(part->MissingDuplicatesCost(3), Currency(CurrencyType::Scrap, 0));
    EXPECT_FALSE(part->CanUpgrade());
    log.Clear();
    part->UpgradePart();
    EXPECT_EQ(part->Level(), 4);
    EXPECT_TRUE(log.Contains("Maximum upgrade level reached for selected part"));

    // A removal larger than the stock is refused whole. One duplicate is held, two are asked for,
    // and the removal of one right after still succeeds.
    EXPECT_FALSE(part->RemoveDuplicates(2));
    EXPECT_TRUE(log.Contains("Can't remove more duplicates than available!"));
    EXPECT_TRUE(part->RemoveDuplicates(1));
    EXPECT_EQ(part->Duplicates(), 0);
}

TEST(VehiclePartTest, UnlockedStaysSetOnceSeen) {
    auto part = MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f, 3);
    part->Load(VehiclePartData{});
    EXPECT_FALSE(part->Unlocked());
    part->AddDuplicates(2);
    // Asked while the two duplicates are still held. The test doesn't cover a removal that happens
    // without this call in between.
    EXPECT_TRUE(part->Unlocked());
    EXPECT_TRUE(part->RemoveDuplicates(2));
    EXPECT_TRUE(part->Unlocked()) << "spending the duplicates keeps it unlocked";
    EXPECT_TRUE(part->partData.unlocked) << "and the record says so";

    // A level above 1 counts as unlocked by itself, even with the flag false and no duplicates.
    VehiclePartData levelled{false, 2, 0};
    EXPECT_TRUE(levelled.Unlocked());
}

TEST(VehiclePartTest, SavedStateOutsideItsRangeIsBroughtBack) {
    // Three upgrade costs give four levels, so 4 is the upper end for the level.
    auto part = MakePart("w-1", "W-1", VehicleStatModifierType::SpeedModifier, 1.2f, 3);
    Engine::LogCapture log;
    part->Load(VehiclePartData{true, 0, -4});
    EXPECT_EQ(part->Level(), 1);
    EXPECT_EQ(part->Duplicates(), 0);
    part->Load(VehiclePartData{true, 12, 9000});
    EXPECT_EQ(part->Level(), 4);
    EXPECT_EQ(part->Duplicates(), VehiclePart::MAX_DUPLICATES);
    // Both loads have a level and a count out of range, yet each load logs one line: the message
    // is per part, not per value.
    EXPECT_EQ(log.Count("[VehiclePart] Part w-1 had"), 2);
}

TEST(VehiclePartTest, ModifierDescriptionsUseSignedWholeNumbers) {
    using T = VehicleStatModifierType;
    struct Case {
        T type;
        float value;
        int level; // of four
        const char* text;
    };
    // The expected texts fit 1 + (value - 1) * level / 4. For 1.2 at level 1 that is 1.05, or +5%;
    // for 0.75 at level 2 it is 0.875, so -12.5% becomes -13%, with halves rounded away from zero.
    // Capacities use the same blend as a plain number: 3 at level 1 gives 1.5, shown as +2. A
    // change that rounds to zero gets a plus sign, as 0.999 does. A type without a text leaves
    // just the line break.
    const Case cases[] = {
        {T::SpeedModifier, 1.2f, 4, "+20% speed\n"},
        {T::SpeedModifier, 1.2f, 1, "+5% speed\n"},
        {T::WeightModifier, 0.8f, 4, "-20% weight\n"},
        {T::RangeModifier, 1.0f, 4, "+0% range\n"},
        {T::RangeModifier, 0.999f, 4, "+0% range\n"},
        {T::EdgeRangeExhaustionRateModifier, 0.75f, 2, "-13% traffic jam\n"},
        {T::EdgeSpeedModifier, 1.3f, 4, "+30% road speed\n"},
        {T::EdgeMaxSpeedModifier, 1.4f, 4, "+40% effect of traffic jam\n"},
        {T::EdgeRewardModifier, 1.04f, 4, "+4% effect of taxes\n"},
        {T::RefillRateModifier, 0.85f, 4, "-15% refill rate\n"},
        {T::CrateCapacityModifier, 3.0f, 4, "+3 Crate capacity\n"},
        {T::AnimalCapacityModifier, 3.0f, 1, "+2 Animal capacity\n"},
        {T::FrozenGoodsCapacityModifier, 2.0f, 4, "+2 FrozenGoods capacity\n"},
        {T::SuperHeavyCapacityModifier, 2.0f, 4, "+2 SuperHeavyLoad capacity\n"},
        {T::LiquidCapacityModifier, 2.0f, 4, "+2 Liquid  capacity\n"},
        {T::CrateCapacityModifier, -2.0f, 4, "-2 Crate capacity\n"},
        {static_cast<T>(40), 2.0f, 4, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto part = MakePart("w-1", "W-1", c.type, c.value, 3);
        part->Load(VehiclePartData{true, c.level, 0});
        EXPECT_EQ(part->GetModifierDescription(), c.text);
    }
    auto both = MakePart("w-1", "W-1", T::SpeedModifier, 1.2f, 3);
    // Each modifier adds a line of its own, in the order of the list.
    both->modifiers.push_back({T::RangeModifier, 0.6f});
    both->Load(VehiclePartData{true, 4, 0});
    EXPECT_EQ(both->GetModifierDescription(), "+20% speed\n-40% range\n");
}

TEST(VehiclePartTest, EquippingWritesTheSlotAndRaisesTheEventForAPart) {
    auto truck = MakeTruck("t", VehicleRarity::Epic);
    truck->allParts.push_back(MakePart("wheel-a", "Wheel-A", VehicleStatModifierType::SpeedModifier, 1.5f, 1));
    truck->allParts.push_back(MakePart("shield-a", "Shield-A", VehicleStatModifierType::WeightModifier, 0.5f, 1,
                                       VehiclePartType::FrontShield));
    // The truck goes on writing to this object after Load, so it has to stay alive for as long as
    // parts are equipped.
    TruckData record;
    truck->Load(record);
    // Loading a record without equipped parts fills in an empty entry for each of the two slots
    // this truck has.
    ASSERT_EQ(record.equippedParts, Names({std::nullopt, std::nullopt})) << "one name per slot";
    int events = 0;
    // The event belongs to the class and not to one truck. The link is declared after the counter
    // and so is destroyed before it, which keeps the handler from outliving the variable it refers
    // to.
    Engine::ScopedConnection link = Truck::onPartEquip.Add([&events] { ++events; });
    VehiclePart* wheel = truck->allParts[0].get();

    truck->EquipVehiclePart(wheel, 0);
    EXPECT_EQ(record.equippedParts, Names({"Wheel-A", std::nullopt}));
    // One upgrade cost means two levels, so a modifier of 1.5 at level 1 counts half: 50 * 1.25 =
    // 62.5.
    EXPECT_FLOAT_EQ(truck->Speed(), 62.5f) << "stats follow";
    EXPECT_EQ(events, 1);

    truck->EquipVehiclePart(wheel, 0);
    EXPECT_EQ(events, 1) << "the same part in the same slot is nothing";

    Engine::LogCapture log;
    // The valid slots are 0 and 1, so 2 is the first index past the end and -1 lies below the
    // start. Both are refused with a log line and without the event.
    truck->EquipVehiclePart(truck->allParts[1].get(), 2);
    truck->EquipVehiclePart(wheel, -1);
    EXPECT_EQ(log.Count("[Truck] Trying to equip part on unsupported slot!"), 2);
    EXPECT_EQ(events, 1);

    // A null part empties the slot. The record's name is cleared and the speed falls back to the
    // truck's own 50.
    truck->EquipVehiclePart(nullptr, 0);
    EXPECT_EQ(record.equippedParts, Names({std::nullopt, std::nullopt}));
    EXPECT_FLOAT_EQ(truck->Speed(), 50.0f);
    EXPECT_EQ(events, 1) << "emptying a slot raises nothing";
}

TEST(VehiclePartTest, LoadEquipsSavedPartsByNameWithoutTheEvent) {
    auto truck = MakeTruck("t", VehicleRarity::Epic);
    truck->allParts.push_back(MakePart("wheel-a", "Wheel-A", VehicleStatModifierType::SpeedModifier, 1.5f, 1));
    truck->allParts.push_back(MakePart("wheel-b", "Wheel-B", VehicleStatModifierType::SpeedModifier, 1.5f, 1));
    TruckData record;
    // Part records are keyed by the id (wheel-a), while the slots store the display name
    // (Wheel-A).
    record.parts.Set("wheel-a", VehiclePartData{true, 2, 3});
    // Named twice, plus a slot the truck does not have; Wheel-B has no record.
    record.equippedParts = Names({"Wheel-A", "Wheel-A", "Wheel-A", "Wheel-B"});
    int events = 0;
    // Connected before Load, so an event raised during loading would be counted.
    Engine::ScopedConnection link = Truck::onPartEquip.Add([&events] { ++events; });
    truck->Load(record);
    ASSERT_EQ(truck->equippedParts.size(), 2u);
    EXPECT_EQ(truck->equippedParts[0], truck->allParts[0].get());
    EXPECT_EQ(truck->equippedParts[1], truck->allParts[0].get()) << "a name given twice fills both slots";
    EXPECT_EQ(events, 0);
    EXPECT_EQ(truck->allParts[0]->Duplicates(), 3);
    EXPECT_EQ(truck->allParts[1]->partData, VehiclePartData{}) << "a part without a record starts new";
    EXPECT_FALSE(record.parts.Contains("wheel-b")) << "and is not put into the record by the load";
    EXPECT_EQ(record.equippedParts->size(), 4u) << "entries past the slots are kept";
    // Loading leaves the record's parts untouched; this call is what adds entries for parts that
    // had none.
    truck->WritePartsToRecord();
    EXPECT_EQ(*record.parts.Find("wheel-b"), VehiclePartData{});
}

TEST(VehiclePartTest, MovedPartsTakeOverTheFirstRecordWithTheirPrefix) {
    auto wheels = MakePart("wheels-new", "Wheels-Sport", VehicleStatModifierType::SpeedModifier, 1.2f);
    auto grip = MakePart("grip-new", "Grip-Trail", VehicleStatModifierType::SpeedModifier, 1.2f);
    auto plain = MakePart("plow", "Plow", VehicleStatModifierType::SpeedModifier, 1.2f);
    // Filled with push_back because a unique_ptr can't be copied out of an initializer list.
    std::vector<std::unique_ptr<VehiclePart>> parts;
    parts.push_back(std::move(wheels));
    parts.push_back(std::move(grip));
    parts.push_back(std::move(plain));

    TruckData record;
    record.parts.Set("grip-new", VehiclePartData{true, 2, 0});    // has its record already
    record.parts.Set("wheels-old2", VehiclePartData{true, 3, 7}); // first in map order
    record.parts.Set("wheels-old1", VehiclePartData{true, 5, 1});
    record.parts.Set("grip-old", VehiclePartData{true, 4, 4}); // grip-new keeps its own
    record.parts.Set("plow-x", VehiclePartData{true, 6, 6});   // "plow" has no hyphen: prefix "plow-"
    // The prefix runs up to and including the hyphen, so Wheels-Old leads to Wheels-Sport.
    // Grip-Trail already names a present part, and no part starts with Shield-.
    record.equippedParts = Names({"Wheels-Old", "Grip-Trail", std::nullopt, "Shield-Gone"});

    Truck::MigrateMovedParts(record, parts);

    std::vector<std::string> keys;
    for (const auto& [key, data] : record.parts) {
        keys.push_back(key);
    }
    // Each copy is stored before its old key is removed: "wheels-new" goes to the end, and "plow" then takes
    // the slot that "wheels-old2" freed.
    EXPECT_EQ(keys, (std::vector<std::string>{"grip-new", "plow", "wheels-old1", "grip-old", "wheels-new"}));
    // The data comes from wheels-old2, the first match, although wheels-old1 has the higher level.
    // The second match is left in the record under its own key.
    EXPECT_EQ(*record.parts.Find("wheels-new"), (VehiclePartData{true, 3, 7}));
    EXPECT_EQ(*record.parts.Find("grip-new"), (VehiclePartData{true, 2, 0}));
    EXPECT_EQ(*record.parts.Find("plow"), (VehiclePartData{true, 6, 6}));
    EXPECT_EQ(record.equippedParts, Names({"Wheels-Sport", "Grip-Trail", std::nullopt, "Shield-Gone"}))
        << "a renamed part is found by its prefix; a name with no match stays";
}
