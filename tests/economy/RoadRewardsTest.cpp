/*
 * Follows the rewards that lie on roads between cities from the draw to the payout. Two plain
 * tests cover the odds; the others run a game scene. There a tick puts a reward kind on a free
 * road, GetExtraReward turns the kind into a concrete reward, and GrantCityEdgeExtraReward pays it
 * and clears the road. The state of one reward is spread over the edge's data, the game's list of
 * generated roads and the map line, and these have to agree. The start of the harness may already
 * generate a reward, so tests that need a known road clear the roads through SlotRoad first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/CurrencyReward.h"
#include "economy/ExtraRewardsData.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePartBase.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/ProgressionPointsAmount.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/MapData.h"

using namespace Kivvy;

namespace {

// Turns a reward into short text so that a table can compare it. A null pointer fails each cast
// and falls through to "none". Locked parts are asked for before plain parts, so they keep their
// own wording even if one type derives from the other.
std::string Describe(const IRewardable* reward) {
    if (const auto* currency = dynamic_cast<const CurrencyReward*>(reward)) {
        return std::to_string(currency->currency.Amount) + " " + currency->currency.GetTypeName();
    }
    if (const auto* points = dynamic_cast<const ProgressionPointsAmount*>(reward)) {
        return std::to_string(points->points) + " xp";
    }
    if (dynamic_cast<const RandomLockedVehicleParts*>(reward) != nullptr) {
        return "locked parts x" + std::to_string(dynamic_cast<const VehiclePartBase*>(reward)->duplicateAmount);
    }
    if (const auto* parts = dynamic_cast<const RandomVehicleParts*>(reward)) {
        return "parts x" + std::to_string(parts->duplicateAmount);
    }
    return reward == nullptr ? "none" : "other";
}

// The text of every open dialog, bottom first, as "header: text".
std::vector<std::string> OpenDialogs() {
    std::vector<std::string> shown;
    DialogSystem* system = DialogSystem::Instance();
    // Without a dialog system the loop does not run and the list is empty.
    for (std::size_t i = 0; system != nullptr && i < system->ChildCount(); ++i) {
        const auto* window = dynamic_cast<const DialogWindow*>(&system->Child(i));
        if (window == nullptr) {
            continue;
        }
        std::string line = window->Header();
        Engine::Node& content = window->ContentContainer();
        if (content.ChildCount() > 0) {
            // A window whose first content child is not a text gives its header alone. The
            // catch-up test relies on this for the level-up dialog.
            if (const auto* text = dynamic_cast<const Engine::Text*>(&content.Child(0))) {
                line += ": " + text->GetText();
            }
        }
        shown.push_back(line);
    }
    return shown;
}

class RoadRewardsTest : public testing::Test {
protected:
    // The game starts in the constructor, so its first tick is over before a test body runs.
    explicit RoadRewardsTest(bool withMap = true) : harness(Options(withMap)) { harness.Start(); }

    static KivvyTest::GameSceneHarness::Options Options(bool withMap) {
        KivvyTest::GameSceneHarness::Options options;
        options.withMap = withMap;
        return options;
    }

    Game& TheGame() { return harness.Game(); }
    ExtraRewardsData& State() { return TheGame().ExtraRewards(); }
    Engine::DateTime Now() { return harness.wall.UtcNow(); }

    // A counter with ten points per level, at the level; it replaces the scene's, so no level-up rewards run.
    void SetLevel(int level) {
        // Level n begins at 10 * (n - 1) points: level 7 sets 60 points, which is exactly its
        // lower bound. With 2000 bounds, level 40 is far from the end of the table.
        std::vector<std::int64_t> bounds;
        for (int i = 0; i < 2000; ++i) {
            bounds.push_back(10LL * i);
        }
        TheGame().saveData.xp = std::make_unique<ProgressionPoints>(std::move(bounds));
        TheGame().XP()->SetPoints(10LL * (level - 1));
        ASSERT_EQ(TheGame().XP()->CurrentLevel(), level);
    }

    // A road with a reward slot, cleared of anything the start-up generated; none, and a failure, past the last.
    CityEdge* SlotRoad(std::size_t index = 0) {
        Game& game = TheGame();
        // The kinds are reset by way of the list, so this has to happen before the list is
        // cleared. Otherwise a road would keep a reward that the game no longer lists.
        for (CityEdge* edge : game.generatedCityEdgesWithExtraReward) {
            edge->extraRewardData->rewardType = ExtraRewardType::None;
        }
        game.generatedCityEdgesWithExtraReward.clear();
        if (index >= game.World().cityGraph.cityEdgesWithExtraReward.size()) {
            // ASSERT macros cannot be used in a function that returns a value, so the failure is
            // recorded by hand and callers must check for null.
            ADD_FAILURE() << "no road with a reward slot at " << index;
            return nullptr;
        }
        return game.World().cityGraph.cityEdgesWithExtraReward[index];
    }

    // Sets up by hand what a generation leaves behind on the edge, in the list and on the map. The
    // edge must already have its reward data, as a road from SlotRoad does. The kind is set first
    // because the sprite is chosen from it.
    void PutReward(CityEdge& edge, ExtraRewardType type) {
        edge.extraRewardData->rewardType = type;
        TheGame().generatedCityEdgesWithExtraReward.push_back(&edge);
        MapLine* line = TheGame().MapLineOf(edge);
        ASSERT_NE(line, nullptr);
        line->SetExtraRewardTexture();
        line->SetExtraRewardVisible(true);
    }

    KivvyTest::GameSceneHarness harness;
};

// The same fixture without a map, so there is no road that could take a reward.
class RoadRewardsWithoutMapTest : public RoadRewardsTest {
protected:
    RoadRewardsWithoutMapTest() : RoadRewardsTest(false) {}
};

} // namespace

TEST(ExtraRewardsDataTest, CappedKindsLendTheirWeightForOneDraw) {
    // The weight of a capped kind is shared equally among the others, so the sum stays 1. At 100
    // keys the 0.5 splits into four times 0.125, and parts rise from 0.3 to 0.425. With parts
    // capped, 0.3 gives 0.075 to each of the four. With both capped, 0.8 is split three ways. 99
    // keys are still below the cap.
    const struct {
        int cityKeysGenerated;
        bool partsCapped;
        std::vector<float> weights; // CityKey, Part, Coins, Zindo, PlayerXp
    } cases[] = {
        {0, false, {0.5f, 0.3f, 0.1f, 0.05f, 0.05f}},
        {99, false, {0.5f, 0.3f, 0.1f, 0.05f, 0.05f}},
        {100, false, {0.0f, 0.425f, 0.225f, 0.175f, 0.175f}},
        {0, true, {0.575f, 0.0f, 0.175f, 0.125f, 0.125f}},
        {250, true, {0.0f, 0.0f, 0.1f + 0.8f / 3, 0.05f + 0.8f / 3, 0.05f + 0.8f / 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cityKeysGenerated << " keys, parts capped " << c.partsCapped);
        ExtraRewardsData data;
        data.cityKeysGenerated = c.cityKeysGenerated;
        const auto chances = data.ChancesForDraw(c.partsCapped);
        ASSERT_EQ(chances.size(), c.weights.size());
        for (std::size_t i = 0; i < chances.size(); ++i) {
            EXPECT_EQ(chances[i].rewardType, data.rewardsChances[i].rewardType);
            EXPECT_NEAR(chances[i].chance, c.weights[i], 1e-6f);
        }
        EXPECT_FLOAT_EQ(data.rewardsChances[0].chance, 0.5f) << "the stored odds never change";
    }
}

TEST(ExtraRewardsDataTest, PickWalksTheRunningSum) {
    const std::vector<ExtraRewardTypeChance> chances = {
        {ExtraRewardType::CityKey, 0.0f}, {ExtraRewardType::Part, 0.25f}, {ExtraRewardType::Coins, 0.5f}};
    // The first kind whose running sum reaches the roll is drawn, with the bound included: 0.25 is
    // still Part, while 0.26 is Coins, whose sum is 0.75. At a roll of 0 the weightless first kind
    // would match as well, so it must be skipped. A roll of 0.9 passes every sum and draws
    // nothing.
    const struct {
        float roll;
        std::optional<ExtraRewardType> drawn;
    } cases[] = {
        {0.0f, ExtraRewardType::Part}, // a kind without weight is never drawn
        {0.25f, ExtraRewardType::Part},  {0.26f, ExtraRewardType::Coins},
        {0.75f, ExtraRewardType::Coins}, {0.9f, std::nullopt}, // past the sum of the weights
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        EXPECT_EQ(ExtraRewardsData::Pick(chances, c.roll), c.drawn);
    }
}

TEST_F(RoadRewardsTest, GenerationWaitsThirtyMinutesAndStopsAtThirtyRoads) {
    Game& game = TheGame();
    // The first tick of the start-up found no earlier generation.
    ASSERT_EQ(game.generatedCityEdgesWithExtraReward.size(), 1u);
    ASSERT_EQ(State().lastGeneration, Now());
    CityEdge& first = *game.generatedCityEdgesWithExtraReward.front();
    EXPECT_NE(first.extraRewardData->rewardType, ExtraRewardType::None);
    const MapLine* line = game.MapLineOf(first);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->extraRewardVisible);
    EXPECT_EQ(line->extraRewardSprite, MapLine::ExtraRewardSpriteName(first.extraRewardData->rewardType));
    EXPECT_FALSE(line->extraRewardSprite.empty());

    const Engine::DateTime start = Now();
    // The wait has to be exceeded, not just reached, so the loop below adds one second to each
    // step.
    game.TickWorld(start + ExtraRewardsData::REWARD_GENERATION_COOLDOWN);
    EXPECT_EQ(game.generatedCityEdgesWithExtraReward.size(), 1u) << "exactly 30 minutes is not later";

    int keys = first.extraRewardData->rewardType == ExtraRewardType::CityKey ? 1 : 0;
    Engine::DateTime now = start;
    // 39 further attempts, each late enough. The first 29 fill the list to 30 roads and the
    // remaining ten must leave it alone.
    for (int i = 1; i < 40; ++i) {
        now = now + ExtraRewardsData::REWARD_GENERATION_COOLDOWN + Engine::TimeSpan::FromSeconds(1);
        game.GenerateCityEdgeRewardIfNeeded(now);
        // A key is counted only if this attempt added a road. Once the list is full, back() is
        // still the old last road, and without the check its key would be counted again at each
        // turn.
        if (game.generatedCityEdgesWithExtraReward.size() == static_cast<std::size_t>(i + 1)) {
            keys +=
                game.generatedCityEdgesWithExtraReward.back()->extraRewardData->rewardType == ExtraRewardType::CityKey;
        }
    }
    EXPECT_EQ(game.generatedCityEdgesWithExtraReward.size(), 30u);
    EXPECT_EQ(State().cityKeysGenerated, keys);
    // Every road holds one reward at most.
    std::vector<CityEdge*> roads = game.generatedCityEdgesWithExtraReward;
    // Sorting the copy brings equal pointers together, so adjacent_find would meet a road that was
    // listed twice.
    std::sort(roads.begin(), roads.end());
    EXPECT_EQ(std::adjacent_find(roads.begin(), roads.end()), roads.end());
    EXPECT_TRUE(std::all_of(roads.begin(), roads.end(), [](const CityEdge* edge) {
        return edge->containsExtraReward && edge->extraRewardData->IsRewardGenerated();
    }));
}

TEST_F(RoadRewardsWithoutMapTest, NoFreeRoadLeavesTheLastGenerationAlone) {
    Game& game = TheGame();
    // Five hours are far beyond the cooldown, so it is the lack of a road that stops the
    // generation. The time is recorded only with a reward placed, so a failed try does not start a
    // new wait.
    game.TickWorld(Now() + Engine::TimeSpan::FromHours(5));
    EXPECT_TRUE(game.generatedCityEdgesWithExtraReward.empty());
    EXPECT_EQ(State().lastGeneration, Engine::DateTime()) << "the next tick tries again";
    EXPECT_EQ(State().cityKeysGenerated, 0);
}

TEST_F(RoadRewardsTest, RewardScalesWithTheLevelWhenTheRoadIsDriven) {
    Game& game = TheGame();
    // The amounts grow with the level up to a ceiling. Coins give 30 a level, so 90 at level 3,
    // but level 40 pays 750 and not 1200. Experience gives 10 a level, so 70 at level 7, and 100
    // at level 40. City keys stay at one.
    const struct {
        ExtraRewardType type;
        int level;
        std::string reward;
        std::string text;
    } cases[] = {
        {ExtraRewardType::Zindo, 3, "12 zindo", "12 <sprite=1>"},
        {ExtraRewardType::Zindo, 40, "48 zindo", "48 <sprite=1>"},
        {ExtraRewardType::Coins, 3, "90 coins", "90 <sprite=2>"},
        {ExtraRewardType::Coins, 40, "750 coins", "750 <sprite=2>"},
        {ExtraRewardType::CityKey, 40, "1 city keys", "1 <sprite=0>"},
        {ExtraRewardType::PlayerXp, 7, "70 xp", "70 <sprite=8>"},
        {ExtraRewardType::PlayerXp, 40, "100 xp", "100 <sprite=8>"},
        // No owned truck: every unlocked part (there is none) is capped, so coins instead of parts.
        {ExtraRewardType::Part, 40, "3000 coins", "3000 <sprite=2>"},
        {ExtraRewardType::Scrap, 40, "none", "???"},
        {ExtraRewardType::None, 40, "none", "???"},
    };
    ASSERT_TRUE(game.OwnedActiveTrucks().empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at level " << c.level);
        SetLevel(c.level);
        // A road stores just the kind of its reward. The amount is worked out here from the
        // current level, so levels gained before the road is driven count. The call builds the
        // reward and pays nothing.
        const std::unique_ptr<IRewardable> reward = game.GetExtraReward(c.type);
        EXPECT_EQ(Describe(reward.get()), c.reward);
        // A kind without a reward gives a null pointer, and the text function has to accept that;
        // it answers with question marks.
        EXPECT_EQ(Game::GetRewardableText(reward.get()), c.text);
    }
}

TEST_F(RoadRewardsTest, PartRoadsGiveLockedPartsWhileAnyRemain) {
    Game& game = TheGame();
    auto rare = std::find_if(game.World().allTrucks.begin(), game.World().allTrucks.end(),
                             [](const Truck* truck) { return truck->rarity != VehicleRarity::Common; });
    ASSERT_NE(rare, game.World().allTrucks.end());
    // Owning a truck opens up parts to give out. Without one, the same kind pays coins, as the
    // table above shows.
    ASSERT_TRUE((*rare)->GrantReward(game, Analytics::Source::BuyTruck, "test"));

    std::unique_ptr<IRewardable> reward = game.GetExtraReward(ExtraRewardType::Part);
    EXPECT_EQ(Describe(reward.get()), "locked parts x1");
    EXPECT_EQ(Game::GetRewardableText(reward.get()), "1x <sprite=7>");

    // One copy of each part leaves none locked, so the reward changes from a single locked part to
    // fifteen copies.
    for (VehiclePart* part : game.World().allPartsPool) {
        part->AddDuplicates(1);
    }
    EXPECT_EQ(Describe(game.GetExtraReward(ExtraRewardType::Part).get()), "parts x15");
}

TEST_F(RoadRewardsTest, DrivingTheRoadCollectsItsReward) {
    Game& game = TheGame();
    // At 30 coins a level, level 4 makes the 120 coins expected below.
    SetLevel(4);
    CityEdge* slot = SlotRoad();
    ASSERT_NE(slot, nullptr);
    CityEdge& road = *slot;
    PutReward(road, ExtraRewardType::Coins);
    int earned = 0;
    Engine::ScopedConnection link = Game::onExtraRewardEarned.Add([&] { ++earned; });
    const std::int64_t coins = game.PlayerWallet().AmountOf(CurrencyType::Coins);
    // Drops the events of the setup, so that front() further down is the first event of the grant.
    harness.analytics.events.clear();

    game.GrantCityEdgeExtraReward(&road);

    EXPECT_EQ(game.PlayerWallet().AmountOf(CurrencyType::Coins), coins + 120);
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{
                                 "Extra reward: Congratulations! You have received 120 <sprite=2> from the route"});
    EXPECT_EQ(earned, 1);
    // A paid road is cleared in all three places: the kind on the edge, the game's list and the
    // picture on the map. One left behind would show or pay a reward that is gone.
    EXPECT_EQ(road.extraRewardData->rewardType, ExtraRewardType::None);
    EXPECT_TRUE(game.generatedCityEdgesWithExtraReward.empty());
    EXPECT_FALSE(game.MapLineOf(road)->extraRewardVisible);
    EXPECT_TRUE(game.MapLineOf(road)->extraRewardSprite.empty());
    ASSERT_FALSE(harness.analytics.events.empty());
    bool named = false;
    for (const auto& parameter : harness.analytics.events.front().parameters) {
        // The value is read as a string only after the name has matched. std::get throws on a
        // variant that holds another type, so the order of the two conditions matters.
        named = named || (parameter.name == "resource_source_id" &&
                          std::get<std::string>(parameter.value) == road.start->name + "_" + road.end->name);
    }
    EXPECT_TRUE(named) << "the context id names the two cities";

    // Driving it again, or with no road at all, pays nothing.
    game.GrantCityEdgeExtraReward(&road);
    game.GrantCityEdgeExtraReward(nullptr);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(OpenDialogs().size(), 1u);
}

TEST_F(RoadRewardsTest, KindWithoutARewardStaysOnTheRoad) {
    Game& game = TheGame();
    CityEdge* slot = SlotRoad();
    ASSERT_NE(slot, nullptr);
    CityEdge& road = *slot;
    // Scrap has no reward to build, as the level table shows. The road must then keep its kind and
    // its place in the list and open no dialog, instead of being cleared without paying.
    PutReward(road, ExtraRewardType::Scrap);
    game.GrantCityEdgeExtraReward(&road);
    EXPECT_EQ(road.extraRewardData->rewardType, ExtraRewardType::Scrap);
    EXPECT_EQ(game.generatedCityEdgesWithExtraReward.size(), 1u);
    EXPECT_TRUE(OpenDialogs().empty());
}

TEST_F(RoadRewardsTest, CatchUpPaysEveryCityOfTheRouteInOrder) {
    Game& game = TheGame();
    Truck& truck = *game.World().allTrucks.front();
    ASSERT_TRUE(truck.GrantReward(game, Analytics::Source::BuyTruck, "test"));
    CityData* start = truck.CurrentCity();
    ASSERT_NE(start, nullptr);

    // Two roads on: start - middle - last, both unlocked, both holding a reward.
    CityData* middle = nullptr;
    CityData* last = nullptr;
    for (const auto& first : start->edges) {
        for (const auto& second : first.city->edges) {
            // The last city must be neither the start nor one of its neighbours, so that the way
            // to it leads through the middle city. The break leaves just the inner loop, which is
            // why the outer loop checks middle again.
            if (second.city != start && !start->edges.Contains(*second.city)) {
                middle = first.city;
                last = second.city;
                break;
            }
        }
        if (middle != nullptr) {
            break;
        }
    }
    ASSERT_NE(last, nullptr);
    for (CityData* city : {middle, last}) {
        game.UnlockCity(*city, UnlockCityOptions::None);
    }
    // Called for its cleaning alone; the road it returns is not needed. A reward left from the
    // start-up could otherwise add an entry to the payout list.
    SlotRoad();
    ASSERT_NE(start->edges.Find(*middle), nullptr);
    ASSERT_NE(middle->edges.Find(*last), nullptr);
    CityEdge& firstRoad = *start->edges.Find(*middle);
    CityEdge& secondRoad = *middle->edges.Find(*last);
    for (auto [road, type] :
         {std::pair(&firstRoad, ExtraRewardType::Zindo), std::pair(&secondRoad, ExtraRewardType::CityKey)}) {
        road->containsExtraReward = true;
        // The two roads are picked by their position on the route and may have no reward slot, so
        // the data is created where it is absent.
        if (!road->extraRewardData) {
            road->extraRewardData.emplace();
        }
        road->extraRewardData->rewardType = type;
        game.generatedCityEdgesWithExtraReward.push_back(road);
    }

    std::vector<std::unique_ptr<Cargo>> jobs;
    for (CityData* city : {middle, last}) {
        CargoData data;
        data.endCity = city;
        // Takes the cargo type of the truck's first holder, so that the truck can load the job.
        data.cargoType = truck.cargoHolders.front().cargoType;
        data.reward = Currency(CurrencyType::Coins, 100);
        jobs.push_back(std::make_unique<Cargo>(data, nullptr));
    }
    ASSERT_TRUE(truck.LoadCargo(*jobs[0]));
    std::vector<std::string> paid;
    // Both handlers write to one list, which shows the order between job pay and road rewards.
    Engine::ScopedConnection coinsLink =
        Game::onCargoDeliveryCoinsEarned.Add([&](int amount) { paid.push_back(std::to_string(amount)); });
    Engine::ScopedConnection rewardLink = Game::onExtraRewardEarned.Add([&] { paid.push_back("road"); });

    // The job's experience crosses level 2 between the two roads' rewards.
    game.XP()->SetPoints(game.XP()->GetLevelBounds(1).second - 10);
    ASSERT_EQ(game.XP()->CurrentLevel(), 1);
    ASSERT_TRUE(truck.StartRoute({start, middle, last}, Now()));
    // A single tick 30 hours ahead covers both legs at once, so the game has to catch up city by
    // city instead of jumping to the end.
    game.TickWorld(Now() + Engine::TimeSpan::FromHours(30));

    // The first road pays on arrival in the middle city, before the job delivered there, and the
    // second road pays after it.
    EXPECT_EQ(paid, (std::vector<std::string>{"road", "100", "road"}));
    const std::vector<std::string> dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    // rfind with position 0 tests whether the text begins with these words; the amounts stay out
    // of the check. The sprite numbers tell the kinds apart: 1 for zindo from the first road, 0
    // for the city key from the second.
    EXPECT_EQ(dialogs[0].rfind("Extra reward: ", 0), 0u) << dialogs[0];
    EXPECT_NE(dialogs[0].find("<sprite=1>"), std::string::npos) << dialogs[0];
    EXPECT_EQ(dialogs[1], "Level up! <color=#00ff00>(2)</color> reward");
    EXPECT_EQ(dialogs[2].rfind("Extra reward: ", 0), 0u) << dialogs[2];
    EXPECT_NE(dialogs[2].find("<sprite=0>"), std::string::npos) << dialogs[2];
    EXPECT_EQ(truck.CurrentCity(), last);
}
