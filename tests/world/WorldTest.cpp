/*
 * Tests the world beneath the screens with the real authored content. One test builds a world by
 * hand and ticks it with chosen times; the other runs two complete headless game scenes in a row
 * over one content and one save store. Both grant a truck, send it to a neighbouring city and look
 * at what remains once the world is gone: the truck lists of the cities, or the saved game. The
 * worlds get plain pointers to the content, so the content has to be created first and destroyed
 * last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/json/OrderedMap.h"
#include "engine/store/PreferenceStore.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "shell/Game.h"
#include "shell/GameContext.h"
#include "shell/GameTime.h"
#include "support/HeadlessScene.h"
#include "world/CargoContent.h"
#include "world/CityData.h"
#include "world/World.h"
#include "world/WorldContent.h"

using namespace Kivvy;

namespace {

// The authored content, loaded once per test as the app loads it once per process; it outlives every world.
struct Authored {
    // When any of the loads fails, the members it would have filled stay null, and Loaded reports
    // that to the test.
    Authored() {
        auto loadedWorld = WorldContent::LoadFromAssets();
        auto loadedCargo = CargoContent::LoadFromAssets();
        if (loadedWorld && loadedCargo) {
            world = std::move(*loadedWorld);
            cargo = std::make_unique<CargoContent>(std::move(*loadedCargo));
            // The truck catalogue is read against the world content, so the world has to be loaded
            // and stored before it.
            if (auto loadedTrucks = TruckCatalog::LoadFromAssets(*world)) {
                trucks = std::move(*loadedTrucks);
            }
        }
    }
    bool Loaded() const { return world && cargo && trucks; }
    // Hands out plain pointers without ownership; this object has to outlive the world that
    // receives them.
    World::Content Content() const { return {world.get(), cargo.get(), trucks.get()}; }

    // Declared first and so destroyed last, after the trucks that were loaded against it.
    std::unique_ptr<WorldContent> world;
    std::unique_ptr<CargoContent> cargo;
    std::unique_ptr<TruckCatalog> trucks;
};

class RecordingSink final : public IWorldSink {
public:
    // Writing truck and city as text lets a test compare the whole list of arrivals, order and
    // number included.
    void OnTruckCityEnter(Truck& truck, CityData& city) override { arrivals.push_back(truck.uid + " in " + city.name); }
    std::vector<std::string> arrivals;
};

// The first unlocked neighbour of the city the truck stands in.
CityData* Neighbour(const Truck& truck) {
    // Gives null when the truck stands nowhere or no unlocked road leaves its city, so callers
    // assert on the result.
    CityData* from = truck.CurrentCity();
    return from != nullptr && from->unlockedEdges.begin() != from->unlockedEdges.end()
               ? from->unlockedEdges.begin()->city
               : nullptr;
}

// Adds one entry per listing, so a truck listed in two cities, or twice in one, appears twice and
// breaks a comparison with a single truck.
std::vector<const Truck*> ListedTrucks(const std::vector<CityData*>& cities) {
    std::vector<const Truck*> listed;
    for (const CityData* city : cities) {
        for (const Engine::Weak<Truck>& truck : city->trucks) {
            listed.push_back(truck.Get());
        }
    }
    return listed;
}

// The world on its own: built from the content, started as the controller starts it, and ticked by hand.
TEST(WorldTest, TheTickSpawnsDueJobsAndDrivesOwnedTrucksUnlessTripsAreHeld) {
    Authored content;
    ASSERT_TRUE(content.Loaded());
    // A fixed seed keeps the spawned jobs the same from run to run.
    Engine::Random random(7);
    RecordingSink sink;
    const Engine::DateTime start = Engine::DateTime::FromUnixSeconds(1'800'000'000);
    // Declared outside the block because the cities are looked at once more after the world has
    // been destroyed; they have to outlive it.
    std::vector<CityData*> cities;
    {
        Engine::ManualWallClock wall(start);
        World world(wall, random, content.Content(), {nullptr, nullptr, &sink});
        ASSERT_TRUE(world.BuildCities());
        // Jobs fall due at the start time, so the tick one second later already finds them due.
        world.cityGraph.SetNextJobsUtc(start);
        world.cityGraph.AttachUpgradeData();
        world.cityGraph.CalculateRoutesAndUnlockCities();
        world.PrepareTrucks();
        // Begins empty, so every record found after loading was made by the load itself.
        Engine::Json::OrderedMap<std::string, TruckData> records;
        world.LoadTrucks(records, false);
        EXPECT_EQ(records.Size(), world.allTrucks.size()) << "every truck got a record";
        cities = world.Cities();

        Truck* truck = world.campaign4TruckReward;
        ASSERT_NE(truck, nullptr);
        ASSERT_TRUE(truck->GrantOwnership(world));
        EXPECT_EQ(world.ownedTrucks, std::vector<Truck*>{truck});
        CityData* from = truck->CurrentCity();
        CityData* to = Neighbour(*truck);
        ASSERT_NE(to, nullptr);
        world.Tick(start.AddSeconds(1));
        EXPECT_FALSE(from->cargo.empty()) << "the due city got its jobs";
        EXPECT_GT(from->nextJobsUtc, start.AddSeconds(1));

        ASSERT_TRUE(truck->StartRoute({from, to}, start.AddSeconds(1)));
        world.HoldTrips(true);
        // Thirty days is far longer than the trip. The same moment is ticked again after the
        // release, so the hold alone makes the difference.
        world.Tick(start.AddSeconds(30 * 24 * 3600.0));
        EXPECT_TRUE(sink.arrivals.empty()) << "held trips do not move";

        world.HoldTrips(false);
        world.Tick(start.AddSeconds(30 * 24 * 3600.0));
        EXPECT_EQ(sink.arrivals, std::vector<std::string>{truck->uid + " in " + to->name});
        EXPECT_EQ(truck->CurrentCity(), to);
        // A single entry shows that the truck left its old city's list and that trucks not owned
        // are listed nowhere.
        EXPECT_EQ(ListedTrucks(cities), std::vector<const Truck*>{truck});
    }
    EXPECT_TRUE(ListedTrucks(cities).empty()) << "a world that goes leaves no truck in the cities";
}

// A scene restart: two game scenes, one after the other, over the same content, the first leaving a truck on
// the road. Run under the address sanitizer, nothing of the first scene may be read by the second.
TEST(WorldSceneTest, ASecondGameSceneOverTheSameContentRunsAfterTheFirstLeftATruckOnTheRoad) {
    Authored content;
    ASSERT_TRUE(content.Loaded());
    Engine::ManualWallClock wall;
    Engine::Random random(7);
    // Shared by both runs and kept in memory: what the first scene saves is what the second one
    // loads.
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        GameContext context(*store);
        context.world = content.world.get();
        context.cargo = content.cargo.get();
        context.trucks = content.trucks.get();
        context.random = &random;
        context.clock = &wall;
        Game* game = nullptr;
        // The scene builds the game inside the callback, so the pointer is carried out through the
        // capture. It may be used only until the scene closes.
        KivvyTest::HeadlessScene scene(Engine::Vector2Int{640, 360}, [&](Engine::Scene& built) {
            game = &GameScene::Build(built, std::move(context));
        });
        // Set before the first step, so that the first frame already finds the tutorial finished.
        game->saveData.tutorialFinished = true;
        scene.Step(1.0 / 60.0);
        ASSERT_TRUE(Game::Initialized);
        Truck* truck = game->World().campaign4TruckReward;
        ASSERT_NE(truck, nullptr);
        if (run == 0) {
            EXPECT_TRUE(ListedTrucks(game->Cities()).empty()) << "a new game's trucks stand nowhere yet";
            ASSERT_TRUE(truck->GrantReward(*game, Analytics::Source::GameTask, "campaign_4"));
            CityData* from = truck->CurrentCity();
            CityData* to = Neighbour(*truck);
            ASSERT_NE(to, nullptr);
            ASSERT_TRUE(truck->StartRoute({from, to}, game->UtcNow()));
        } else {
            EXPECT_TRUE(truck->Owned()) << "the second scene loads the first one's save";
        }
        // Clock and frames advance together, by only three seconds, so the trip is still under way
        // at the save. The second run starts no route, so its truck can be on the road only
        // through the loaded save.
        for (int second = 0; second < 3; ++second) {
            wall.Advance(Engine::TimeSpan::FromSeconds(1));
            scene.Step(1);
        }
        EXPECT_TRUE(HasFlag(truck->State(), TruckState::EnRoute));
        // Has to come before the close, as the second run depends on finding the owned, travelling
        // truck in the store.
        game->SaveGame();
        scene.Close();
        EXPECT_FALSE(Game::Initialized);
    }
}

} // namespace
