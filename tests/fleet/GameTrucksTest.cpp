/*
 * Checks how the game controller ties trucks to saved records, hands out trucks and parts, browses
 * the fleet and moves it with the world tick. The fixture tests build cities and trucks by hand,
 * write the saved records directly and then call the load, because ownership, parked city and
 * route come from the record rather than from the truck. The scene tests start the real scene
 * through a harness and look at authored trucks, the written save, dialogs and views. In both, the
 * world's lists hold plain pointers to trucks owned elsewhere, so list order and pointer identity
 * are what gets compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/store/PreferenceStore.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "fleet/VehiclePartBase.h"
#include "shell/Game.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/MapData.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

using namespace Kivvy;
using KivvyTest::MakePart;
using KivvyTest::MakeTruck;

namespace {

// A controller outside any scene, over three cities of its own: San Diego and Los Angeles unlocked, Fresno not.
class GameTrucksTest : public testing::Test {
protected:
    GameTrucksTest() {
        for (const auto& [name, unlocked] :
             {std::pair("San Diego", true), std::pair("Los Angeles", true), std::pair("Fresno", false)}) {
            auto city = std::make_unique<CityData>();
            city->name = name;
            city->unlocked = unlocked;
            // The map keeps a raw pointer taken before the unique_ptr is moved into the list. The
            // move leaves the city at the same address, so the pointer stays valid.
            map.mapDots.push_back(MapDot{city.get()});
            cities.push_back(std::move(city));
        }
        game.World().cityGraph.Build(map);
    }

    // Indices follow the constructor's list: 0 is San Diego, 1 is Los Angeles and 2 is the locked
    // Fresno.
    CityData& City(int i) { return *cities[static_cast<std::size_t>(i)]; }

    // Registers a truck with one speed part but binds no record; LoadTrucks or the truck's own
    // Load has to do that before truckData is read. The returned reference survives later calls,
    // since growing the vector moves only the unique_ptrs.
    Truck& AddTruck(const std::string& uid, CityData& initialCity) {
        trucks.push_back(MakeTruck(uid, VehicleRarity::Rare));
        Truck& truck = *trucks.back();
        truck.initialCity = &initialCity;
        truck.allParts.push_back(
            MakePart("wheels-" + uid, "Wheels-" + uid, VehicleStatModifierType::SpeedModifier, 1.2f));
        game.World().allTrucks.push_back(&truck);
        return truck;
    }

    // Indexing creates a default record when the uid has none, so calling this is itself enough to
    // make a truck count as already saved.
    TruckData& Record(const std::string& uid) { return game.saveData.trucksDict[uid]; }

    std::vector<std::unique_ptr<CityData>> cities;
    MapData map;
    // Must be declared before the game, whose initializer dereferences it.
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
    Game game{GameContext(*store)};
    std::vector<std::unique_ptr<Truck>> trucks;
};

} // namespace

// Covers three ways to find a record: under the old uid only, under both uids, and under neither.
TEST_F(GameTrucksTest, TheLoadBindsEveryTruckToItsRecord) {
    Truck& renamed = AddTruck("renamed", City(0));
    renamed.oldUid = "old-name";
    Truck& keeps = AddTruck("keeps", City(0));
    keeps.oldUid = "keeps-old";
    Truck& fresh = AddTruck("fresh", City(1));
    Truck& inFresno = AddTruck("in-fresno", City(0));

    TruckData& old = Record("old-name");
    old.owned = true;
    old.totalDistanceTraveling = 42.0f;
    Record("keeps").owned = true;
    Record("keeps-old").totalDistanceTraveling = 7.0f;
    TruckData& parked = Record("in-fresno");
    parked.owned = true;
    parked.routeRange = 1000;
    // A route of one city means the truck stands there. The record says Fresno while the truck's
    // initial city is San Diego, so the load must follow the record.
    parked.route = {&City(2)};
    // Has to be set before the load, which applies the VIP refuel modifier checked below.
    game.saveData.isVIP = true;

    game.LoadTrucks();

    std::vector<std::string> keys;
    for (const auto& [key, record] : game.saveData.trucksDict) {
        keys.push_back(key);
    }
    // The keys keep insertion order. "renamed" takes the first place, held by "old-name", and
    // "fresh" comes last although its truck is third, because its record is only made during the
    // load.
    EXPECT_EQ(keys, (std::vector<std::string>{"renamed", "keeps", "keeps-old", "in-fresno", "fresh"}))
        << "an old uid's record moves into its place only when the uid has none";
    EXPECT_FLOAT_EQ(renamed.truckData->totalDistanceTraveling, 42.0f);
    EXPECT_FLOAT_EQ(keeps.truckData->totalDistanceTraveling, 0.0f);
    EXPECT_FALSE(fresh.truckData->owned) << "a missing record is a new one";
    EXPECT_EQ(fresh.truckData->route, std::vector<CityData*>{&City(1)});

    EXPECT_EQ(game.World().ownedTrucks, (std::vector<Truck*>{&renamed, &keeps, &inFresno}));
    // Only parts of owned trucks enter the pool, so the part of "fresh" is absent.
    EXPECT_EQ(game.World().allPartsPool, (std::vector<VehiclePart*>{renamed.allParts[0].get(), keeps.allParts[0].get(),
                                                            inFresno.allParts[0].get()}));
    EXPECT_FLOAT_EQ(renamed.RefuelTimeModifier(), Truck::VIP_REFUEL_TIME_MODIFIER);
    EXPECT_EQ(KivvyTest::TrucksIn(City(2)), std::vector<Truck*>{&inFresno});
    EXPECT_TRUE(City(2).unlocked) << "a city with a truck standing in it is unlocked";
    EXPECT_TRUE(game.HasActiveTruckIn(City(2)));
}

TEST_F(GameTrucksTest, GrantingThroughTheControllerAddsTheTruckAndItsParts) {
    Truck& truck = AddTruck("granted", City(2));
    game.LoadTrucks();
    ASSERT_TRUE(game.World().ownedTrucks.empty());

    ASSERT_TRUE(truck.GrantReward(game, Analytics::Source::BuyTruck, "granted"));
    EXPECT_EQ(game.World().ownedTrucks, std::vector<Truck*>{&truck});
    EXPECT_EQ(game.World().allPartsPool, std::vector<VehiclePart*>{truck.allParts[0].get()});
    // The truck's initial city is the locked Fresno, yet a grant places it in an unlocked one.
    // Either of the two is accepted because the test does not fix the choice.
    const CityData* placed = truck.truckData->route.front();
    EXPECT_TRUE(placed == &City(0) || placed == &City(1)) << "Fresno is locked";
    EXPECT_FALSE(truck.GrantReward(game, Analytics::Source::BuyTruck, "granted"));
    EXPECT_EQ(game.World().ownedTrucks.size(), 1u);

    EXPECT_EQ(game.LockedPartsPool().size(), 1u);
    // The pool holds a single locked part, so all three duplicates must land on it and the result
    // does not depend on the random pick.
    RandomLockedVehicleParts reward(3);
    ASSERT_TRUE(reward.GrantReward(game, Analytics::Source::LevelUp, "1"));
    EXPECT_EQ(truck.allParts[0]->Duplicates(), 3);
    EXPECT_EQ(game.UnlockedPartsPool().size(), 1u);
    EXPECT_FALSE(game.MaxDuplicatesReachedOnAllParts());
    // The part already has 3 duplicates, so this would exceed the maximum; the count is capped, as
    // the record check at the end shows.
    truck.allParts[0]->AddDuplicates(VehiclePart::MAX_DUPLICATES);
    EXPECT_TRUE(game.MaxDuplicatesReachedOnAllParts());

    game.WriteTrucksToRecords();
    EXPECT_EQ(truck.truckData->parts.Find("wheels-granted")->duplicates, VehiclePart::MAX_DUPLICATES);
}

TEST_F(GameTrucksTest, NextTruckBrowsesOwnedActiveTrucksOnTheRoadFirstThenByCity) {
    EXPECT_EQ(game.NextTruck(nullptr, 1), nullptr) << "nothing owned";
    Truck& sanDiego = AddTruck("sd", City(0));
    Truck& losAngeles = AddTruck("la", City(1));
    Truck& onRoad = AddTruck("road", City(0));
    Truck& parked = AddTruck("parked", City(1));
    for (const char* uid : {"sd", "la", "road", "parked"}) {
        Record(uid).owned = true;
        Record(uid).routeRange = 1000;
    }
    // Half a leg done on a two-city route puts this truck on the road, while the others have no
    // progress and stand in their cities.
    Record("road").routeLegProgress = 0.5f;
    Record("road").route = {&City(0), &City(1)};
    Record("parked").deactivated = true;
    game.LoadTrucks();
    // This list follows the order in which the trucks were added and leaves out the deactivated
    // one. Browsing sorts the same trucks differently.
    EXPECT_EQ(game.OwnedActiveTrucks(), (std::vector<Truck*>{&sanDiego, &losAngeles, &onRoad}));
    EXPECT_EQ(game.NextTruck(&losAngeles, 0), &losAngeles);

    struct Case {
        const char* name;
        const Truck* from;
        int direction;
        const Truck* to;
    };
    // The browsing order: the truck on the road, then Los Angeles, then San Diego.
    const Case cases[] = {
        {"none gives the first owned active truck", nullptr, -1, &sanDiego},
        {"forward", &onRoad, 1, &losAngeles},
        {"forward wraps", &sanDiego, 1, &onRoad},
        {"backward wraps", &onRoad, -1, &sanDiego},
        {"several rounds back", &onRoad, -7, &sanDiego},
        {"a truck outside the list stands before the first", &parked, 1, &onRoad},
    };
    // With positions road 0, la 1 and sd 2, seven steps back from 0 give -7, which wraps to 2, San
    // Diego's truck. The deactivated truck counts as position -1, so one step forward reaches 0. A
    // null start ignores both direction and browsing order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game.NextTruck(c.from, c.direction), c.to);
    }
    EXPECT_TRUE(game.ThisCityIsInRoute(City(1)));
    EXPECT_FALSE(game.ThisCityIsInRoute(City(2)));
    EXPECT_FALSE(game.NoVehiclesWithCargoType(CargoType::Crate));
    EXPECT_TRUE(game.NoVehiclesWithCargoType(CargoType::Liquid));
}

// The real scene with the authored trucks: the start-up makes and loads them, and the save keeps what a granted
// truck's parts hold.
TEST(GameTrucksSceneTest, TheSceneLoadsTheAuthoredTrucksAndTheSaveKeepsTheirParts) {
    KivvyTest::GameSceneHarness harness;
    ASSERT_NE(harness.trucks, nullptr);
    harness.Start();
    Game& game = harness.Game();
    ASSERT_EQ(game.World().allTrucks.size(), harness.trucks->trucks.size());
    EXPECT_TRUE(game.World().ownedTrucks.empty()) << "a new game owns nothing yet";
    ASSERT_NE(game.World().campaign4TruckReward, nullptr);
    ASSERT_NE(game.World().campaign24TruckReward, nullptr);
    // The catalogue names the reward truck by uid, while the world holds the truck found for it.
    EXPECT_EQ(game.World().campaign4TruckReward->uid, harness.trucks->campaign4TruckReward);
    for (const Truck* truck : game.World().allTrucks) {
        ASSERT_NE(truck->truckData, nullptr) << truck->uid;
        for (const auto& part : truck->allParts) {
            EXPECT_EQ(part->owner, truck) << part->uid;
        }
    }

    Truck& truck = *game.World().campaign4TruckReward;
    ASSERT_FALSE(truck.allParts.empty());
    ASSERT_TRUE(truck.GrantReward(game, Analytics::Source::GameTask, "campaign_4"));
    EXPECT_EQ(game.World().ownedTrucks, std::vector<Truck*>{&truck});
    EXPECT_FALSE(game.NoVehiclesWithCargoType(CargoType::Crate));
    truck.allParts.front()->AddDuplicates(4);
    game.SaveGame();
    const std::string written = harness.store->GetString(Game::SAVE_DATA_KEY);
    // Matches the part's uid as a key whose object opens with its "$id", so a uid that merely
    // appears as a value elsewhere does not pass.
    const std::string expected = "\"" + truck.allParts.front()->uid + "\":{\"$id\":";
    EXPECT_NE(written.find(expected), std::string::npos) << "the part's record is written";
    EXPECT_NE(written.find("\"duplicates\":4"), std::string::npos);

    // Without a test's own dialogs, the fleet's dialogs open in the scene's dialog system.
    truck.truckData->engineLevel = VehicleEngine::NON_VIP_MAX_LEVEL;
    // The refused upgrade also opens the VIP dialog as a side effect, so this call must come
    // before the dialog checks.
    EXPECT_FALSE(truck.vehicleEngine.CanUpgradeEngine(false));
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Get VIP pack");
}

TEST(GameTrucksSceneTest, EveryTruckHasOneViewAtHomeInTheHiddenContainerPaintedAsItsRecordSays) {
    KivvyTest::GameSceneHarness harness;
    harness.Start();
    Game& game = harness.Game();
    Engine::Node* home = game.truckViewContainer.Get();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->ActiveInHierarchy()) << "a truck no screen shows is hidden";
    EXPECT_EQ(home->ChildCount(), game.World().allTrucks.size());
    for (Truck* truck : game.World().allTrucks) {
        SCOPED_TRACE(truck->uid);
        TruckView* view = truck->View();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Parent(), home);
        EXPECT_EQ(truck->refuelVehicleContainer.Get(), view->RefuelVehicle()) << "the load found the refuel vehicle";
        // Colour properties count from 1 but bodyColors from 0, so part 1 is compared with
        // bodyColors[0].
        for (int part = 1; part <= 3; ++part) {
            EXPECT_EQ(view->BodyMaterial().GetColor(Engine::PaintMaterial::ColorProperty(part)),
                      truck->bodyColors[static_cast<std::size_t>(part - 1)]);
        }
        for (const auto& trailer : truck->trailers) {
            ASSERT_NE(view->TrailerView(*trailer), nullptr) << trailer->uid;
            // Every trailer has a view, but only the equipped one is active; with none equipped,
            // all must be inactive.
            EXPECT_EQ(view->TrailerView(*trailer)->ActiveSelf(), trailer.get() == truck->equippedTrailer);
        }
    }
}

// The world tick drives owned active trucks once the forced tutorial is done, one after another in ownership
// order.
TEST_F(GameTrucksTest, TheWorldTickDrivesTheFleetAfterTheTutorial) {
    CityEdge road;
    road.start = &City(0);
    road.end = &City(1);
    road.length = 10;
    City(0).edges.Set(City(1), road);
    City(1).edges.Set(City(0), road);
    const Engine::DateTime start = Engine::DateTime::FromUnixSeconds(1'800'000'000);
    for (auto& city : cities) {
        // Pushes the next job refresh far beyond the hour that is ticked, keeping it out of this
        // test.
        city->nextJobsUtc = start.AddSeconds(1e9);
    }
    std::vector<std::string> arrivals;
    // Declared after the arrivals list, so the connections are destroyed first and no handler
    // outlives the list it captures by reference.
    std::vector<Engine::ScopedConnection> connections;
    for (const char* uid : {"second", "first", "parked"}) {
        Truck& truck = AddTruck(uid, City(0));
        TruckData& record = Record(uid);
        record.owned = true;
        record.route = {&City(0)};
        record.routeRange = 1000;
        // Loading the truck directly bypasses LoadTrucks, which is why the city's truck list and
        // the owned list are filled by hand. The record needs its route before this, and
        // StartRoute needs the loaded truck.
        truck.Load(record);
        City(0).trucks.push_back(&truck);
        ASSERT_TRUE(truck.StartRoute({&City(0), &City(1)}, start));
        connections.emplace_back(
            truck.onCityEnter.Add([&arrivals](Truck& driver, CityData&) { arrivals.push_back(driver.uid); }));
    }
    Record("parked").deactivated = true;
    // Ownership order deliberately differs from creation order: trucks[1] is "first" and trucks[0]
    // is "second". Arrivals in creation order would fail the check.
    game.World().ownedTrucks = {trucks[1].get(), trucks[0].get(), trucks[2].get()};

    game.TickWorld(start.AddSeconds(3600));
    EXPECT_TRUE(arrivals.empty()) << "nothing moves during the forced tutorial";

    game.saveData.tutorialFinished = true;
    // The same moment is ticked again: the earlier call left the trips untouched, and an hour is
    // enough for both active trucks to finish the leg.
    game.TickWorld(start.AddSeconds(3600));
    EXPECT_EQ(arrivals, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(HasFlag(trucks[2]->State(), TruckState::Inactive));
    EXPECT_FLOAT_EQ(Record("parked").routeLegProgress, 0);
}
