/*
 * Checks the analytics layer from the call that logs an operation to the event a service receives:
 * names, parameter order and types, time counting, user properties and failures. Most tests start
 * a full game harness and read its fake service; the others install a service through a scope and
 * run without a controller, which leaves just the two time parameters in front of an event's own.
 * Time comes from clocks moved by hand, so counted seconds can be compared exactly. Small helpers
 * build typed expected values and print both sides when a comparison fails.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "economy/IPurchasableOffer.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/VehicleEngine.h"
#include "platform/FakeAnalyticsService.h"
#include "platform/FakeAttributionService.h"
#include "platform/JsonLinesAnalyticsService.h"
#include "services/Analytics.h"
#include "services/FirebaseParameterBuilder.h"
#include "shell/Currency.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "support/GameSceneHarness.h"
#include "world/Cargo.h"
#include "world/CityData.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;
using Kivvy::Analytics;
using Kivvy::Currency;
using Kivvy::CurrencyType;
using KivvyTest::GameSceneHarness;
using Value = std::variant<std::string, std::int64_t, double>;

// One parameter an event should carry. The value keeps its type, so a number sent as text, or an
// integer sent as a real, does not match.
struct Expected {
    std::string name;
    Value value;
};

// Puts the held type in front of the value, because a mismatch may lie in the type alone: the
// integer 40 prints as "int 40", the real 40 as "double 40.000000".
std::string Describe(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return "text \"" + v + "\"";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return "int " + std::to_string(v);
            } else {
                return "double " + std::to_string(v);
            }
        },
        value);
}

// Prints the parameters from the given index on. Passing the number of base parameters leaves
// those out, so the output lines up with the expected list, which holds just the event's own.
std::string Describe(const std::vector<Platform::AnalyticsParameter>& parameters, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < parameters.size(); ++i) {
        text += parameters[i].name + "=" + Describe(parameters[i].value) + "; ";
    }
    return text;
}

// Uses the same layout as the overload for sent parameters, so the two lines of a failure message
// can be compared by eye.
std::string Describe(const std::vector<Expected>& parameters) {
    std::string text;
    for (const Expected& parameter : parameters) {
        text += parameter.name + "=" + Describe(parameter.value) + "; ";
    }
    return text;
}

// These three helpers name the variant's alternative outright instead of leaving it to conversion.
// Variant equality compares the alternative first, so Int(2) and Real(2.0) are different values.
Value Text(std::string text) {
    return Value(std::move(text));
}
Value Int(std::int64_t value) {
    return Value(value);
}
Value Real(double value) {
    return Value(value);
}

// An offer with fixed ids for the two offer events. It is enabled at 23:30 UTC, half an hour
// before midnight, so a date taken in a time zone ahead of UTC would come out as the 8th instead
// of the expected 20260307.
class TestOffer final : public Kivvy::IPurchasableOffer {
public:
    std::string OfferId() const override { return "special_offer_3"; }
    std::string IAPId() const override { return "com.kivvy.special_3"; }
    Engine::DateTime DateTimeEnabled() const override { return DateTime(2026, 3, 7, 23, 30, 0, DateTimeKind::Utc); }
};

// A truck of the given rarity whose engine has two levels above the base one; maxed puts it at the top.
struct TestTruck {
    TestTruck(Kivvy::VehicleRarity rarity, bool maxed, std::string name) {
        auto table = std::make_shared<Kivvy::VehicleEngineTable>();
        // Two upgrade entries above base level 1 put the top at level 3, hence 3 for a maxed truck
        // and 1 for the others.
        table->engineLevelData.resize(2);
        truck.vehicleEngine = Kivvy::VehicleEngine(table);
        truck.rarity = rarity;
        truck.vehicleName = std::move(name);
        record.engineLevel = maxed ? 3 : 1;
        // Loaded last, once the engine table is in place, so that the level in the record meets
        // the table it refers to.
        truck.Load(record);
    }

    // Declared before the truck that loads it, so the record is destroyed after the truck.
    Kivvy::TruckData record;
    Kivvy::Truck truck;
};

// The real controller, started, reporting to the harness's fake service.
class AnalyticsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.Start();
        // Starting the controller already reports events, the user state among them; dropping them
        // lets a test see just what it causes itself.
        harness.analytics.events.clear();
    }

    // With no event recorded: a failure, and an empty event that no check can match.
    const Platform::FakeAnalyticsService::RecordedEvent& LastEvent() const {
        // Static, because the function returns a reference and the empty event must outlive the
        // call.
        static const Platform::FakeAnalyticsService::RecordedEvent none{};
        if (harness.analytics.events.empty()) {
            ADD_FAILURE() << "no analytics event was recorded";
            return none;
        }
        return harness.analytics.events.back();
    }

    // Looks the parameter up by name, so it does not depend on position. A missing one fails the
    // test and gives -1; one that holds text or a real makes std::get throw, which fails the test
    // as well.
    std::int64_t IntParameter(const Platform::FakeAnalyticsService::RecordedEvent& event, std::string_view name) {
        for (const auto& parameter : event.parameters) {
            if (parameter.name == name) {
                return std::get<std::int64_t>(parameter.value);
            }
        }
        ADD_FAILURE() << "no parameter " << name << " in " << event.name;
        return -1;
    }

    std::vector<std::unique_ptr<TestTruck>> trucks; // before the harness, so the controller lets go of them first
    GameSceneHarness harness;
};

// The parameters put in front of every event once the controller is ready, in sending order. Its
// size, 7, is also the index at which an event's own parameters begin.
const std::vector<std::string> READY_BASE = {"time_in_game",  "session_duration", "level_achieved",   "coins_balance",
                                             "zindo_balance", "scrap_balance",    "city_keys_balance"};

} // namespace

// Calls each listed operation once and compares the whole event: name, base parameters, then its
// own parameters by position, type and value. A new parameter, a changed order or a changed type
// therefore has to be entered in the table too.
TEST_F(AnalyticsGameTest, EveryOperationSendsItsEventWithTheBaseParametersFirstThenItsOwnInOrder) {
    Kivvy::CityData phoenix;
    phoenix.name = "Phoenix";
    TestTruck hauler(Kivvy::VehicleRarity::Rare, false, "Hauler");
    // Two crate holders and one animal holder, of which the first crate holder and the animal
    // holder get cargo below. That gives the loaded/total texts of the job event: crates 1/2,
    // animals 1/1.
    for (Kivvy::CargoType type : {Kivvy::CargoType::Crate, Kivvy::CargoType::Animal, Kivvy::CargoType::Crate}) {
        hauler.truck.cargoHolders.emplace_back().cargoType = type;
    }
    Kivvy::Cargo crate(Kivvy::CargoData{}, nullptr);
    Kivvy::Cargo animal(Kivvy::CargoData{}, nullptr);
    hauler.truck.cargoHolders[0].cargo = &crate;
    hauler.truck.cargoHolders[1].cargo = &animal;
    const TestOffer offer;

    // The calls are stored as functions and run later in the loop, while the expected values, such
    // as the number of unlocked cities, are computed when the table is built.
    const struct {
        const char* operation;
        std::function<void()> call;
        std::string event;
        std::vector<Expected> parameters;
    } cases[] = {
        {"LogUserStateInit",
         [] { Analytics::LogUserStateInit(); },
         "user_state_init",
         {{"cities_current", Int(harness.Game().UnlockedCities())},
          {"fleet_total", Int(0)},
          {"max_upgraded_fleet", Int(0)},
          {"fleet_common", Int(0)},
          {"fleet_rare", Int(0)},
          {"fleet_epic", Int(0)},
          {"fleet_legendary", Int(0)}}},
        {"LogCurrencyReceived",
         [] {
             // The currency picks the event name, here coins_received, and the source becomes the
             // snake-case text deliver_cargo. A spend works the same way, with sink in place of
             // source in the parameter names.
             Analytics::LogCurrencyReceived(Currency(CurrencyType::Coins, 40), Analytics::Source::DeliverCargo,
                                            "Phoenix");
         },
         "coins_received",
         {{"resource_source", Text("deliver_cargo")}, {"amount", Int(40)}, {"resource_source_id", Text("Phoenix")}}},
        {"LogCurrencyUsed",
         [] { Analytics::LogCurrencyUsed(Currency(CurrencyType::CityKeys, 2), Analytics::Sink::CityUnlock, "Reno"); },
         "city_keys_used",
         {{"resource_sink", Text("city_unlock")}, {"amount", Int(2)}, {"resource_sink_id", Text("Reno")}}},
        {"LogAdStarted",
         [] { Analytics::LogAdStarted("rewarded_video", "flying_ad"); },
         "ad_started",
         {{"ad_type", Text("rewarded_video")}, {"source", Text("flying_ad")}}},
        {"LogAdViewed",
         [] { Analytics::LogAdViewed("rewarded_video", "progressive_ad_2"); },
         "ad_viewed",
         {{"ad_type", Text("rewarded_video")}, {"source", Text("progressive_ad_2")}}},
        {"LogWheelOpened",
         [] { Analytics::LogWheelOpened(4, 7, 2); },
         "lucky_wheel_opened",
         {{"wheel_id", Int(4)}, {"tickets", Int(7)}, {"tier", Int(2)}}},
        {"LogWheelSpin",
         [] { Analytics::LogWheelSpin(4, "VehiclePart", 1, 2, 9); },
         "lucky_wheel_spin",
         {{"wheel_id", Int(4)},
          {"reward", Text("vehicle_part")},
          {"amount", Int(1)},
          {"tier", Int(2)},
          {"tier_spins", Int(9)}}},
        {"LogWheelTierReward",
         [] { Analytics::LogWheelTierReward(4, 3, "Zindo", 50); },
         "lucky_wheel_tier_reward",
         {{"wheel_id", Int(4)}, {"tier", Int(3)}, {"reward", Text("zindo")}, {"amount", Int(50)}}},
        {"LogTutorialStepEnter",
         [] { Analytics::LogTutorialStepEnter("first_tutorial", "select_job"); },
         "tutorial_step_enter",
         {{"tutorial_name", Text("first_tutorial")}, {"step_name", Text("select_job")}}},
        {"LogTutorialStepExit",
         [] { Analytics::LogTutorialStepExit("first_tutorial", "drive_off"); },
         "tutorial_step_exit",
         {{"tutorial_name", Text("first_tutorial")}, {"step_name", Text("drive_off")}}},
        {"LogAdMenuCreated",
         [] { Analytics::LogAdMenuCreated(1, Currency(CurrencyType::Zindo, 5)); },
         "ad_menu_created",
         {{"ad_tier", Int(1)}, {"reward_type", Text("zindo")}, {"reward_amount", Int(5)}}},
        {"LogAdMenuClaimed",
         [] { Analytics::LogAdMenuClaimed(-1, Currency(CurrencyType::Coins, 300)); },
         "ad_menu_claimed",
         {{"ad_tier", Int(-1)}, {"reward_type", Text("coins")}, {"reward_amount", Int(300)}}},
        {"LogFlyingAdClaimed",
         [] { Analytics::LogFlyingAdClaimed(true, Currency(CurrencyType::Scrap, 12)); },
         "ad_flying_claimed",
         {{"is_ad", Int(1)}, {"reward_type", Text("scrap")}, {"reward_amount", Int(12)}}},
        {"LogPlayerEngagementChange",
         [] { Analytics::LogPlayerEngagementChange("two_finger_zoom_False"); },
         "player_engagement_change",
         {{"change_type", Text("two_finger_zoom_False")}}},
        {"LogCosmeticItemUnlocked",
         [] { Analytics::LogCosmeticItemUnlocked("cowboy_hat", "driver", Analytics::Source::CostumeSelection); },
         "cosmetic_item_unlocked",
         {{"cosmetic_id", Text("cowboy_hat")},
          {"cosmetic_type", Text("driver")},
          {"source", Text("costume_selection")}}},
        {"LogCosmeticItemUsed",
         [] { Analytics::LogCosmeticItemUsed("cowboy_hat", "driver", Analytics::Source::CostumeSelection); },
         "cosmetic_item_used",
         {{"cosmetic_id", Text("cowboy_hat")},
          {"cosmetic_type", Text("driver")},
          {"source", Text("costume_selection")}}},
        {"LogJobStarted",
         [&] {
             // Distance and duration have fractions and must arrive as reals, not rounded to whole
             // numbers. The cost and the profit are each split into a currency name and an integer
             // amount.
             Analytics::LogJobStarted(hauler.truck, phoenix, 372.5, 5400.25, Currency(CurrencyType::Coins, 30),
                                      Currency(CurrencyType::Zindo, 4));
         },
         "job_started",
         {{"truck", Text("Hauler")},
          {"start_city", Text("Phoenix")},
          {"distance", Real(372.5)},
          {"duration", Real(5400.25)},
          {"trip_cost_type", Text("coins")},
          {"trip_cost_amount", Int(30)},
          {"trip_profit_type", Text("zindo")},
          {"trip_profit_amount", Int(4)},
          {"crate_amount", Text("1/2")},
          {"animal_amount", Text("1/1")}}},
        {"LogJobFinished",
         [&] { Analytics::LogJobFinished(hauler.truck, phoenix, 12.0, 90.5, Analytics::JobEnd::Rushed); },
         "job_finished",
         {{"truck", Text("Hauler")},
          {"end_city", Text("Phoenix")},
          {"distance", Real(12.0)},
          {"duration", Real(90.5)},
          {"status", Text("rushed")}}},
        {"LogCloudSyncFailed",
         [] { Analytics::LogCloudSyncFailed("load", "firestore_instance_null"); },
         "cloud_sync_failed",
         {{"operation", Text("load")}, {"reason", Text("firestore_instance_null")}}},
        {"LogSaveConflictResolved",
         [] { Analytics::LogSaveConflictResolved("cloud", "player_choice"); },
         "save_conflict_resolved",
         {{"kept_side", Text("cloud")}, {"reason", Text("player_choice")}}},
        {"LogMissionStarted",
         [] { Analytics::LogMissionStarted("daily_0"); },
         "mission_started",
         {{"mission_id", Text("daily_0")}}},
        {"LogMissionFinished",
         [] { Analytics::LogMissionFinished("campaign_0"); },
         "mission_finished",
         {{"status", Text("finished")}, {"mission_id", Text("campaign_0")}}},
        {"LogShopEntered", [] { Analytics::LogShopEntered("enroute"); }, "shop_entered", {{"source", Text("enroute")}}},
        {"LogOfferImpression",
         [&] { Analytics::LogOfferImpression(offer); },
         "offer_impression",
         {{"iap_id", Text("com.kivvy.special_3")},
          {"offer_id", Text("special_offer_3")},
          {"date_enabled", Text("20260307")}}},
        {"LogOfferPurchase",
         [&] { Analytics::LogOfferPurchase(offer); },
         "offer_purchase",
         {{"iap_id", Text("com.kivvy.special_3")},
          {"offer_id", Text("special_offer_3")},
          {"date_enabled", Text("20260307")}}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Cleared before each call, so that the size check proves one operation sends exactly one
        // event, not two and not none.
        harness.analytics.events.clear();
        c.call();
        ASSERT_EQ(harness.analytics.events.size(), 1u);
        const auto& sent = harness.analytics.events[0];
        EXPECT_EQ(sent.name, c.event);
        // Stops the test when there are too few parameters, because the loop below indexes the
        // first seven without checking.
        ASSERT_GE(sent.parameters.size(), READY_BASE.size());
        for (std::size_t i = 0; i < READY_BASE.size(); ++i) {
            EXPECT_EQ(sent.parameters[i].name, READY_BASE[i]);
            // The base values vary with the game's state, so the table does not list them; here
            // just their names, order and integer type are fixed.
            EXPECT_TRUE(std::holds_alternative<std::int64_t>(sent.parameters[i].value)) << READY_BASE[i];
        }
        // The counts are compared first and the loop runs only while they agree, so a shorter
        // event cannot be read past its end. The result is gathered in one flag so that a failure
        // prints both complete lists once.
        bool same = sent.parameters.size() == READY_BASE.size() + c.parameters.size();
        for (std::size_t i = 0; same && i < c.parameters.size(); ++i) {
            // Skips the base parameters: own parameter 0 sits at index 7 of the sent event.
            const auto& actual = sent.parameters[READY_BASE.size() + i];
            same = actual.name == c.parameters[i].name && actual.value == c.parameters[i].value;
        }
        EXPECT_TRUE(same) << "sent:     " << Describe(sent.parameters, READY_BASE.size())
                          << "\nexpected: " << Describe(c.parameters);
    }
}

// Compares the base values with the game's own level and wallet, and fixes which wallet operations
// report: a gain does even at amount zero, a refused spend does not.
TEST_F(AnalyticsGameTest, BaseParametersCarryTheLevelAndEveryBalanceInWalletOrder) {
    harness.Game().PlayerWallet().AddCurrency(Currency(CurrencyType::Scrap, 0), Analytics::Source::Scrap, "scrap");
    // Stays with the event of the gain. After the later wallet changes LastEvent is called afresh.
    const auto& event = LastEvent();
    EXPECT_EQ(event.name, "scrap_received") << "a gain reports even a zero amount";
    EXPECT_EQ(IntParameter(event, "level_achieved"), harness.Game().XP()->CurrentLevel());
    EXPECT_EQ(IntParameter(event, "coins_balance"), harness.Game().PlayerWallet().AmountOf(CurrencyType::Coins));
    EXPECT_EQ(IntParameter(event, "zindo_balance"), harness.Game().PlayerWallet().AmountOf(CurrencyType::Zindo));

    // The balances are read after the change they report.
    harness.Game().PlayerWallet().currencies[CurrencyType::Coins].Amount = 100;
    // With the balance set to 100, spending 60 must report amount 60 and a balance of 40. A
    // balance of 100 would mean the event was built before the money was taken.
    ASSERT_TRUE(harness.Game().PlayerWallet().SubstractCurrency(Currency(CurrencyType::Coins, 60),
                                                                Analytics::Sink::RefillTruck, "Hauler"));
    EXPECT_EQ(LastEvent().name, "coins_used");
    EXPECT_EQ(IntParameter(LastEvent(), "coins_balance"), 40);
    EXPECT_EQ(IntParameter(LastEvent(), "amount"), 60);

    harness.analytics.events.clear();
    // Empties the balance so that a spend of 5 cannot be covered; the wallet must then return
    // false and stay silent.
    harness.Game().saveData.playerWallet.currencies[CurrencyType::Zindo].Amount = 0;
    EXPECT_FALSE(harness.Game().PlayerWallet().SubstractCurrency(Currency(CurrencyType::Zindo, 5),
                                                                 Analytics::Sink::Shop, "coins_tier_0"));
    EXPECT_TRUE(harness.analytics.events.empty()) << "a refused spend reports nothing";
}

// Five trucks are made and four are owned. Of the owned ones, one Common and the Legendary are at
// the top level, which gives 2 fully upgraded; the maxed Rare truck is not owned, so it raises
// neither that count nor fleet_rare.
TEST_F(AnalyticsGameTest, TheUserStateCountsOwnedTrucksByRarityAndThoseFullyUpgraded) {
    const struct {
        Kivvy::VehicleRarity rarity;
        bool maxed;
        bool owned;
    } fleet[] = {
        {Kivvy::VehicleRarity::Common, false, true},   {Kivvy::VehicleRarity::Common, true, true},
        {Kivvy::VehicleRarity::Legendary, true, true}, {Kivvy::VehicleRarity::Epic, false, true},
        {Kivvy::VehicleRarity::Rare, true, false}, // not owned: not counted at all
    };
    Kivvy::Game& game = harness.Game();
    for (const auto& entry : fleet) {
        // The fixture owns the trucks through pointers, so their addresses stay valid in the
        // world's list while this vector grows.
        trucks.push_back(std::make_unique<TestTruck>(entry.rarity, entry.maxed, "Truck"));
        if (entry.owned) {
            game.World().ownedTrucks.push_back(&trucks.back()->truck);
        }
    }
    Analytics::LogUserStateInit();
    const auto& event = LastEvent();
    EXPECT_EQ(event.name, "user_state_init");
    EXPECT_EQ(IntParameter(event, "fleet_total"), 4);
    EXPECT_EQ(IntParameter(event, "max_upgraded_fleet"), 2);
    EXPECT_EQ(IntParameter(event, "fleet_common"), 2);
    EXPECT_EQ(IntParameter(event, "fleet_rare"), 0);
    EXPECT_EQ(IntParameter(event, "fleet_epic"), 1);
    EXPECT_EQ(IntParameter(event, "fleet_legendary"), 1);
    // The world holds plain pointers to the fixture's trucks, so the list is emptied before the
    // test ends.
    game.World().ownedTrucks.clear();
}

TEST_F(AnalyticsGameTest, TimeInGameCarriesFractionsOverAndIgnoresAClockThatGoesBack) {
    const std::int64_t start = harness.Game().saveData.timeInGame;
    const struct {
        const char* step;
        double clockSeconds;  // the wall clock moves by this before the count
        std::int64_t counted; // the counter's total since the start
    } steps[] = {
        {"under a second counts nothing yet", 0.7, 0},
        {"the carried fraction completes a second", 0.7, 1},
        {"1.4 + 1.7 = 3.1 seconds", 1.7, 3},
        {"an hour back adds and takes nothing", -3600.0, 3},
        {"counting goes on from the new time", 2.5, 5},
        {"a second back, half a second behind the count", -1.0, 5},
        {"an hour forward is counted at the next event", 3600.0, 3604},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // A negative value sets the clock back, which is how the steps imitate a changed system
        // time.
        harness.wall.Advance(TimeSpan::FromSeconds(step.clockSeconds));
        // Asking for the time also brings the counter up to date, so the save record checked next
        // must already hold the same total.
        EXPECT_EQ(Analytics::GetTimeInGame() - start, step.counted);
        EXPECT_EQ(harness.Game().saveData.timeInGame - start, step.counted) << "kept in the save record";
    }
    // Every event brings the counter up to date.
    harness.wall.Advance(TimeSpan::FromSeconds(2));
    // The two seconds are not asked for through GetTimeInGame; logging alone has to count them,
    // 3604 + 2 = 3606.
    Analytics::LogShopEntered("city");
    EXPECT_EQ(IntParameter(LastEvent(), "time_in_game") - start, 3606);
}

// Going to the background counts the time so far, and coming back starts from the new time. The 5
// hours in between vanish: 10 whole seconds before and 4 after make 14.
TEST_F(AnalyticsGameTest, TimeInTheBackgroundIsNeverCounted) {
    Kivvy::Game& game = harness.Game();
    const std::int64_t start = game.saveData.timeInGame;
    harness.wall.Advance(TimeSpan::FromSeconds(10.5));
    game.OnApplicationPause(true);
    // Read straight from the save record, because GetTimeInGame would update the counter itself
    // and hide a pause that failed to count.
    EXPECT_EQ(game.saveData.timeInGame - start, 10) << "counted when going to the background";
    harness.wall.Advance(TimeSpan::FromHours(5));
    game.OnApplicationPause(false);
    harness.wall.Advance(TimeSpan::FromSeconds(4));
    EXPECT_EQ(Analytics::GetTimeInGame() - start, 14);

    // Before the forced tutorial is finished a pause only restarts the count.
    game.saveData.tutorialFinished = false;
    // With the tutorial unfinished, these 30 seconds are dropped by the pause and the 3 in the
    // background by the return, so the total stays at 14.
    harness.wall.Advance(TimeSpan::FromSeconds(30));
    game.OnApplicationPause(true);
    EXPECT_EQ(game.saveData.timeInGame - start, 14);
    harness.wall.Advance(TimeSpan::FromSeconds(3));
    game.OnApplicationPause(false);
    EXPECT_EQ(Analytics::GetTimeInGame() - start, 14);
}

// Follows a start from a prepared save to the first event. A second service is installed
// process-wide beforehand, to show that the harness's own service takes precedence once the
// controller is bound.
TEST(AnalyticsTest, StartUpBindsTheControllerSetsTheUserPropertiesAndReportsTheUserState) {
    Platform::FakeAnalyticsService processWide;
    Analytics::ScopedService scope(processWide);
    // The save and the account id are set through the arrange hook, so they are in place when the
    // start reads them for the user properties.
    GameSceneHarness fresh({.arrange = [](GameSceneHarness& h) {
        h.Game().saveData.isVIP = true;
        h.accountId = "acct-7781";
    }});
    // Ninety seconds pass before the start. They must not count, so the first event reports a
    // session duration of 0.
    fresh.wall.Advance(TimeSpan::FromSeconds(90));
    fresh.Start();
    EXPECT_TRUE(Analytics::Ready());
    // Compares the whole map, so an extra property fails too. The VIP flag is sent as the text 1.
    EXPECT_EQ(fresh.analytics.userProperties,
              (std::map<std::string, std::string, std::less<>>{
                  {"environment", "kivvy"}, {"playerid", "acct-7781"}, {"vip_package", "1"}}));
    ASSERT_FALSE(fresh.analytics.events.empty());
    EXPECT_EQ(fresh.analytics.events[0].name, "user_state_init");
    // The session starts with the load.
    EXPECT_EQ(std::get<std::int64_t>(fresh.analytics.events[0].parameters[1].value), 0);
    // Whole seconds are reported by cutting off the fraction: 42.9 gives 42, not 43.
    fresh.wall.Advance(TimeSpan::FromSeconds(42.9));
    EXPECT_EQ(Analytics::GetSessionDuration(), 42);
    fresh.wall.Advance(TimeSpan::FromHours(-1));
    EXPECT_EQ(Analytics::GetSessionDuration(), 0) << "a clock set back before the start is no negative session";
    EXPECT_TRUE(processWide.events.empty()) << "the controller's own service takes the events";
}

// The session start outlives the controller that set it, so a later event without a controller
// still has a duration. The level and the balances need the controller and are left out.
TEST(AnalyticsTest, EventsBeforeTheLoadCarryOnlyTheTimeParameters) {
    Engine::ManualWallClock wall;
    Analytics::ScopedClock clock(wall);
    {
        // The harness lives in an inner block so that its controller is gone before the events are
        // logged.
        GameSceneHarness harness;
        // Both clocks must show the same time at the start, because the session begins on the
        // harness's clock and is measured on the outer one afterwards.
        harness.wall.Set(wall.UtcNow());
        harness.Start(); // the session starts here
    }
    // With the controller gone nothing is Ready: no level, no balances, no user state.
    EXPECT_FALSE(Analytics::Ready());
    Platform::FakeAnalyticsService service;
    Analytics::ScopedService scope(service);
    wall.Advance(TimeSpan::FromSeconds(75.5));
    Analytics::LogMissionStarted("weekly_0");
    Analytics::LogUserStateInit();
    Analytics::SetUserProperties();
    // Three calls but one event: without a controller the user state and the user properties are
    // skipped, while the mission event still goes out.
    ASSERT_EQ(service.events.size(), 1u);
    const auto& parameters = service.events[0].parameters;
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].name, "time_in_game");
    EXPECT_EQ(parameters[0].value, Value(std::int64_t{0}));
    EXPECT_EQ(parameters[1].name, "session_duration");
    // 75.5 seconds since the harness started, cut to whole seconds.
    EXPECT_EQ(parameters[1].value, Value(std::int64_t{75}));
    EXPECT_EQ(parameters[2].name, "mission_id");
    EXPECT_TRUE(service.userProperties.empty());
}

// A viewed ad goes to two services, and the second must not endanger the first: when attribution
// fails, the analytics event is still recorded and a single warning names the attribution event.
TEST_F(AnalyticsGameTest, AViewedAdIsAlsoAnAttributionEvent) {
    harness.attribution.events.clear();
    Analytics::LogAdViewed("rewarded_video", "shop_zindo_ad_reward");
    EXPECT_EQ(LastEvent().name, "ad_viewed");
    ASSERT_EQ(harness.attribution.events.size(), 1u);
    EXPECT_EQ(harness.attribution.events[0].name, "af_ad_view");
    EXPECT_EQ(harness.attribution.events[0].values,
              (std::vector<std::pair<std::string, std::string>>{{"af_adrev_ad_type", "rewarded_video"},
                                                                {"af_ad_place", "shop_zindo_ad_reward"}}));
    Analytics::LogAdStarted("rewarded_video", "flying_ad");
    // The count still stands at 1 from the view above, so starting an ad adds nothing to
    // attribution.
    EXPECT_EQ(harness.attribution.events.size(), 1u) << "only the view is attributed";

    harness.attribution.failCalls = true;
    Engine::LogCapture log;
    Analytics::LogAdViewed("rewarded_video", "flying_ad");
    EXPECT_EQ(LastEvent().name, "ad_viewed") << "the analytics event still goes out";
    EXPECT_EQ(log.Count("[Analytics]"), 1);
    EXPECT_TRUE(log.Contains("[Analytics] Could not report 'af_ad_view': attribution is unavailable"));
}

// The service's failure must end inside the logging call. If it escaped, the test would stop here,
// and so would the game code that merely wanted to report something.
TEST(AnalyticsTest, AFailedReportIsOneWarningAndPlayGoesOn) {
    Platform::FakeAnalyticsService service;
    Analytics::ScopedService scope(service);
    service.failCalls = true;
    Engine::LogCapture log;
    Analytics::LogShopEntered("city");
    // Checked with an assertion that stops the test, because the lines below read the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "[Analytics] Could not report 'shop_entered': analytics is unavailable");
}

// The account id is one of the values being set when the call fails, so the warning has to name
// the operation and the reason without repeating the values.
TEST_F(AnalyticsGameTest, AFailedUserPropertyIsOneWarningWithoutTheAccountId) {
    harness.accountId = "acct-secret-42";
    harness.analytics.failCalls = true;
    Engine::LogCapture log;
    Analytics::SetUserProperties();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[Analytics] Could not set the user properties: analytics is unavailable");
    EXPECT_FALSE(log.Contains("acct-secret-42"));
}

// An underscore goes before each capital except a leading one, and capitals become small. Runs of
// capitals are split, so XP gives x_p; a digit does not open a new part but a capital after it
// does, so Part2X gives part2_x. Empty and already formatted names come back unchanged.
TEST(AnalyticsTest, EnumNamesAreFormattedAsSnakeCase) {
    const struct {
        const char* name;
        const char* formatted;
    } names[] = {
        {"CityEdgeExtraReward", "city_edge_extra_reward"},
        {"XP", "x_p"},
        {"Job", "job"},
        {"", ""},
        {"already_snake", "already_snake"},
        {"VehiclePart2X", "vehicle_part2_x"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Analytics::FormatEnumName(c.name), c.formatted);
    }
}

// The position in each list is the numeric value of the enumerator, so the test fixes the order as
// well as the names. Inserting a source in the middle shifts those after it and fails here; one
// added at the end needs a new entry in the list.
TEST(AnalyticsTest, SourcesAndSinksAreReportedUnderTheirSnakeCaseNames) {
    const char* sources[] = {"currency_conversion",
                             "kivvy_pass",
                             "game_task",
                             "level_up",
                             "city_edge_extra_reward",
                             "shop",
                             "advertisement",
                             "scrap",
                             "deliver_cargo",
                             "buy_truck",
                             "instant_finish_scrap",
                             "costume_selection",
                             "city_closing",
                             "linking_account",
                             "lucky_wheel"};
    // The upper bound comes from the list, so a value beyond its end is not visited.
    for (int value = 0; value < static_cast<int>(std::size(sources)); ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Analytics::GetSourceName(static_cast<Analytics::Source>(value)), sources[value]);
    }
    const char* sinks[] = {"job",
                           "currency_conversion",
                           "city_unlock",
                           "shop",
                           "buy_truck",
                           "refill_truck",
                           "finish_route",
                           "upgrade_vehicle_part",
                           "upgrade_vehicle_engine",
                           "upgrade_vehicle_tank",
                           "instant_finish_scrap",
                           "buy_costume",
                           "purchase_part_duplicates",
                           "kivvy_pass",
                           "buy_trailer",
                           "upgrade_city",
                           "reactivate_truck"};
    for (int value = 0; value < static_cast<int>(std::size(sinks)); ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Analytics::GetSinkName(static_cast<Analytics::Sink>(value)), sinks[value]);
    }
    // A value outside the enumeration is reported under its number.
    EXPECT_EQ(Analytics::GetSourceName(static_cast<Analytics::Source>(99)), "99");
    // A negative number keeps its sign and is not put through the snake-case formatting.
    EXPECT_EQ(Analytics::GetSinkName(static_cast<Analytics::Sink>(-1)), "-1");
}

// A gain and a spend for each of four currencies give eight events, compared in the order sent.
// CityKeys shows that the two-word name is split in the event name too.
TEST(AnalyticsTest, EveryCurrencyNamesItsOwnGainAndSpendEvents) {
    Platform::FakeAnalyticsService service;
    Analytics::ScopedService scope(service);
    const CurrencyType types[] = {CurrencyType::Coins, CurrencyType::Zindo, CurrencyType::Scrap,
                                  CurrencyType::CityKeys};
    for (CurrencyType type : types) {
        Analytics::LogCurrencyReceived(Currency(type, 1), Analytics::Source::Shop, "x");
        Analytics::LogCurrencyUsed(Currency(type, 1), Analytics::Sink::Shop, "x");
    }
    std::vector<std::string> names;
    for (const auto& event : service.events) {
        names.push_back(event.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"coins_received", "coins_used", "zindo_received", "zindo_used",
                                        "scrap_received", "scrap_used", "city_keys_received", "city_keys_used"}));
}

// Integers of different widths must all arrive as 64-bit and the float as a double. The name b is
// added twice and must stay twice, each in its place: the builder neither sorts nor replaces.
TEST(FirebaseParameterBuilderTest, KeepsTheOrderAndWidensEveryValueToItsType) {
    Kivvy::FirebaseParameterBuilder builder;
    builder.AddAttribute("b", 3)
        .AddAttribute("a", std::int64_t{1} << 40)
        .AddAttribute("c", 2.5f)
        .AddAttribute("d", "text")
        .AddAttribute("e", std::string("owned"))
        .AddAttribute("b", std::size_t{7});
    const auto& parameters = builder.Parameters();
    ASSERT_EQ(parameters.size(), 6u);
    const std::vector<Expected> expected = {{"b", Int(3)},        {"a", Int(std::int64_t{1} << 40)},
                                            {"c", Real(2.5)},     {"d", Text("text")},
                                            {"e", Text("owned")}, {"b", Int(7)}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parameters[i].name, expected[i].name);
        EXPECT_EQ(parameters[i].value, expected[i].value);
    }
}

// Writes three events through the file service and reads them back with a JSON parser, checking
// that each line is a document of its own and that numbers and text keep their types.
TEST(AnalyticsTest, TheDesktopServiceWritesOneReadableJsonLinePerEvent) {
    // The random number keeps two runs on one machine from sharing a folder, where lines of one
    // would spoil the count of the other.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivvy-analytics-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "analytics.jsonl";
    {
        // The block ends the service's life before the file is opened for reading, so nothing it
        // might still hold back is missing from the lines.
        Platform::JsonLinesAnalyticsService service(file);
        Analytics::ScopedService scope(service);
        Analytics::LogCurrencyReceived(Currency(CurrencyType::Zindo, 25), Analytics::Source::LevelUp, "level_up_4");
        Analytics::LogMissionFinished("weekly_0");
        Analytics::LogPlayerEngagementChange("music_True");
    }
    std::ifstream in(file);
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) {
        // The last argument turns exceptions off: a broken line yields a discarded value, and the
        // check below can then print the line itself.
        auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << line;
        lines.push_back(std::move(parsed));
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "zindo_received");
    std::vector<std::string> keys;
    // Walks the keys in the order of the file. The ordered JSON type is needed for this, because
    // the default one sorts its keys by name.
    for (const auto& [key, value] : lines[0]["parameters"].items()) {
        keys.push_back(key);
    }
    // No controller is bound here, so two time parameters come before the event's own three, and
    // no level or balances.
    EXPECT_EQ(keys, (std::vector<std::string>{"time_in_game", "session_duration", "resource_source", "amount",
                                              "resource_source_id"}));
    EXPECT_EQ(lines[0]["parameters"]["resource_source"], "level_up");
    // Compared with a number: an amount written as the text "25" would fail.
    EXPECT_EQ(lines[0]["parameters"]["amount"], 25);
    EXPECT_EQ(lines[1]["event"], "mission_finished");
    EXPECT_EQ(lines[1]["parameters"]["status"], "finished");
    EXPECT_EQ(lines[2]["event"], "player_engagement_change");
    EXPECT_EQ(lines[2]["parameters"]["change_type"], "music_True");
    std::filesystem::remove_all(folder);
}
