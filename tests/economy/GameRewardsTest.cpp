/*
 * Checks what the game pays out for delivered cargo and for levels gained. The delivery test loads
 * a truck, raises its city-enter event and logs each game event together with the balances at that
 * moment, so it pins the order of payments as well as their totals. The other tests read the
 * level-up table as text, grant single rows directly, and follow a jump over two levels through
 * the recorded analytics. Balances are compared with values read beforehand, so the tests do not
 * depend on what the wallet starts with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/CurrencyReward.h"
#include "engine/core/Event.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/ProfilePicture.h"
#include "fleet/Truck.h"
#include "fleet/VehiclePartBase.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "world/Cargo.h"
#include "world/CityData.h"

using namespace Kivvy;

namespace {

// The final return is reached for a value that is none of the four named ones, and shows up as "?"
// in a failed comparison.
std::string TypeName(CurrencyType type) {
    switch (type) {
    case CurrencyType::Coins:
        return "Coins";
    case CurrencyType::Zindo:
        return "Zindo";
    case CurrencyType::Scrap:
        return "Scrap";
    case CurrencyType::CityKeys:
        return "CityKeys";
    }
    return "?";
}

// Tries the known reward classes in turn and falls back to "other". A parts reward tied to a truck
// gets a suffix, so an expected "parts x2" also states that no truck is set.
std::string Describe(const IRewardable& reward) {
    if (const auto* currency = dynamic_cast<const CurrencyReward*>(&reward)) {
        return std::to_string(currency->currency.Amount) + " " + TypeName(currency->currency.Type);
    }
    if (const auto* parts = dynamic_cast<const RandomVehicleParts*>(&reward)) {
        return "parts x" + std::to_string(parts->duplicateAmount) + (parts->truck == nullptr ? "" : " of a truck");
    }
    if (const auto* picture = dynamic_cast<const ProfilePicture*>(&reward)) {
        return "picture " + picture->name;
    }
    return "other";
}

// A null pointer means the table has no row for the level and gives nullopt, whereas a row without
// rewards gives an empty string. The entries themselves must not be null, as each one is
// dereferenced.
std::optional<std::string> DescribeRow(const std::vector<std::shared_ptr<IRewardable>>* rewards) {
    if (rewards == nullptr) {
        return std::nullopt;
    }
    std::string text;
    for (const auto& reward : *rewards) {
        text += (text.empty() ? "" : ", ") + Describe(*reward);
    }
    return text;
}

class GameRewardsTest : public testing::Test {
protected:
    GameRewardsTest() { harness.Start(); }

    Game& TheGame() { return harness.Game(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }

    KivvyTest::GameSceneHarness harness;
};

} // namespace

TEST_F(GameRewardsTest, ArrivalPaysJobByJobWithTheLevelUpBetweenJobs) {
    Game& game = TheGame();
    ASSERT_FALSE(game.World().allTrucks.empty());
    ASSERT_GE(game.Cities().size(), 2u);
    Truck& truck = *game.World().allTrucks.front();
    // One crate holder for each of the three jobs loaded below.
    truck.cargoHolders = KivvyTest::Holders({CargoType::Crate, CargoType::Crate, CargoType::Crate});
    CityData& city = *game.Cities()[1];
    ProgressionPoints& xp = *game.XP();

    // Jobs without a start city have no path, so each earns the capped 50 points: the second crosses level 2.
    const auto [lower, upper] = xp.GetLevelBounds(1);
    // Level 1 must span more than 70 points, or upper - 70 would not lie inside it.
    ASSERT_GT(upper - lower, 70);
    // Starting 70 short, the first job's 50 points leave 20 to go and the second job's 50 pass the
    // threshold by 30.
    xp.SetPoints(upper - 70);
    ASSERT_EQ(xp.CurrentLevel(), 1);

    std::vector<std::unique_ptr<Cargo>> jobs;
    for (const Currency& reward :
         {Currency(CurrencyType::Coins, 500), Currency(CurrencyType::Zindo, 30), Currency(CurrencyType::Coins, 700)}) {
        CargoData data;
        data.endCity = &city;
        data.cargoType = CargoType::Crate;
        data.reward = reward;
        // The vector owns the cargo and the truck is handed references, so the jobs have to stay
        // alive through the arrival.
        jobs.push_back(std::make_unique<Cargo>(data, nullptr));
        ASSERT_TRUE(truck.LoadCargo(*jobs.back()));
    }

    const std::int64_t coins = Balance(CurrencyType::Coins);
    const std::int64_t zindo = Balance(CurrencyType::Zindo);
    // Closes whatever is open, so that a header in the log can come only from this arrival.
    DialogSystem::ClearStack();
    std::vector<std::string> log;
    // Reads the balances when an event fires, as changes since the start. Points count from upper
    // - 70, so three jobs give xp50, xp100 and xp150.
    auto state = [&] {
        const DialogWindow* top = DialogSystem::TopDialog();
        return " coins+" + std::to_string(Balance(CurrencyType::Coins) - coins) + " zindo+" +
               std::to_string(Balance(CurrencyType::Zindo) - zindo) + " xp" +
               std::to_string(xp.Points() - (upper - 70)) + (top != nullptr ? " [" + top->Header() + "]" : "");
    };
    Engine::ScopedConnection points =
        xp.onPointsChanged.Add([&](ProgressionPoints&) { log.push_back("xp" + state()); });
    Engine::ScopedConnection level =
        xp.onLevelUp.Add([&](int newLevel) { log.push_back("level " + std::to_string(newLevel) + state()); });
    // This event belongs to the class and not to one game object, so a handler left connected
    // would outlive the log and the locals it refers to.
    Engine::ScopedConnection earned = Game::onCargoDeliveryCoinsEarned.Add(
        [&](int amount) { log.push_back("earned " + std::to_string(amount) + state()); });

    truck.onCityEnter.Raise(truck, city);

    // The level-2 row (10 Zindo, 100 coins) is paid, and its dialog shown, between the second and third jobs.
    const std::string dialog = " [Level up! <color=#00ff00>(2)</color> reward]";
    // The level event comes before the points event of the same job, with the reward already paid:
    // coins 500 + 100 = 600 and zindo 30 + 10 = 40. The Zindo job raises no coins-earned event,
    // and the third job brings coins to 600 + 700 = 1300.
    const std::vector<std::string> expected = {
        "xp coins+500 zindo+0 xp50",
        "earned 500 coins+500 zindo+0 xp50",
        "level 2 coins+600 zindo+40 xp100" + dialog,
        "xp coins+600 zindo+40 xp100" + dialog,
        "xp coins+1300 zindo+40 xp150" + dialog,
        "earned 700 coins+1300 zindo+40 xp150" + dialog,
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(truck.CarriesCargo());
    EXPECT_EQ(xp.CurrentLevel(), 2);

    // A city where nothing ends pays nothing.
    log.clear();
    // The truck was emptied by the first arrival, so a second one at the same city must raise none
    // of the logged events.
    truck.onCityEnter.Raise(truck, city);
    EXPECT_TRUE(log.empty());
}

TEST_F(GameRewardsTest, LevelUpTableRows) {
    const std::vector<Game::LevelUpRewardEntry> table = Game::BuildLevelUpRewards();
    // Levels sit on both sides of each change of row, such as 20 and 21, 50 and 51, 99 and 100,
    // and 1000 and 1001, to catch a range that is off by one.
    const struct {
        int level;
        std::optional<std::string> row;
    } cases[] = {
        {2, "10 Zindo, 100 Coins"},
        {3, "20 Zindo, 1 CityKeys"},
        {4, "1 CityKeys"},
        {5, "picture Rosie, 200 Coins, 1 CityKeys"}, // pictures 1 and 2 of the display order
        {6, "20 Zindo, picture Buck, 1 CityKeys"},
        {7, "15 Zindo, 1 CityKeys"},
        {13, "15 Zindo, 1 CityKeys"},
        {20, "15 Zindo, 1 CityKeys"},
        {21, "10 Zindo, 100 Coins, 1 CityKeys"},
        {50, "10 Zindo, 100 Coins, 1 CityKeys"},
        {51, "10 Zindo, parts x2"},
        {99, "10 Zindo, parts x2"},
        {100, "parts x4"},
        {1000, "parts x4"},
        {1001, std::nullopt},
        {5000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(DescribeRow(Game::GetLevelUpRewards(c.level, table)), c.row);
    }
}

TEST_F(GameRewardsTest, LevelUpGrantPaysItsRowAndNothingAboveTheTable) {
    Game& game = TheGame();
    const std::int64_t zindo = Balance(CurrencyType::Zindo);
    const std::int64_t keys = Balance(CurrencyType::CityKeys);

    EXPECT_TRUE(game.GrantLevelUpRewards(1001, game.levelUpRewards).empty());
    EXPECT_EQ(Balance(CurrencyType::Zindo), zindo);

    // The row is granted by its number, whatever level the player is on. Two rewards come back, 15
    // Zindo and one city key.
    EXPECT_EQ(game.GrantLevelUpRewards(12, game.levelUpRewards).size(), 2u);
    EXPECT_EQ(Balance(CurrencyType::Zindo), zindo + 15);
    EXPECT_EQ(Balance(CurrencyType::CityKeys), keys + 1);
}

TEST_F(GameRewardsTest, JumpOverTwoLevelsPaysEachRowInTurn) {
    ProgressionPoints& xp = *TheGame().XP();
    xp.SetPoints(xp.GetLevelBounds(1).first);
    ASSERT_EQ(xp.CurrentLevel(), 1);
    // Drops events from the start of the game and from SetPoints, so the list holds just what the
    // jump causes.
    harness.analytics.events.clear();

    // Adds the exact distance to the first point of level 3, so both levels are gained in one
    // call.
    xp.AddPoints(xp.GetLevelBounds(3).first - xp.Points());
    ASSERT_EQ(xp.CurrentLevel(), 3);

    std::vector<std::string> received;
    for (const auto& event : harness.analytics.events) {
        std::string line = event.name;
        // Values are appended in the order the event carries them, so the expected lines also fix
        // the parameter order: source, amount, source id. An amount of another type makes std::get
        // throw, which fails the test.
        for (const auto& parameter : event.parameters) {
            if (parameter.name == "amount") {
                line += " " + std::to_string(std::get<std::int64_t>(parameter.value));
            } else if (parameter.name == "resource_source" || parameter.name == "resource_source_id") {
                line += " " + std::get<std::string>(parameter.value);
            }
        }
        received.push_back(line);
    }
    // The whole level 2 row is paid before level 3 begins, and each payment names the level it
    // came from. Any other event raised by the jump would add a line and fail the comparison.
    const std::vector<std::string> expected = {
        "zindo_received level_up 10 level_up_2",
        "coins_received level_up 100 level_up_2",
        "zindo_received level_up 20 level_up_3",
        "city_keys_received level_up 1 level_up_3",
    };
    EXPECT_EQ(received, expected);
}
