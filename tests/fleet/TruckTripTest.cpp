/*
 * Drives one truck along a small fixed map and checks what a trip does to its fuel, clock, cargo,
 * events and prices. Tests hand in the time themselves through At, so a Tick can cover a second or
 * a long absence, and the outcome can be worked out by hand. The truck works directly on the
 * fixture's TruckData record, which tests both read and rewrite to set up a state. TripLog turns
 * the events raised on the way into a list of words, so order can be compared as well as outcome.
 * Route quotes, refill and finish prices, and the analytics sent on arrival are checked against
 * the same map.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/FakeAnalyticsService.h"
#include "services/Analytics.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/CityUpgradeData.h"
#include "economy/CityEdgeExtraRewardData.h"

using namespace Kivvy;
using KivvyTest::MakeTruck;
using KivvyTest::RecordingFleetDialogs;

namespace {

// Every trip event as one word, in the order raised.
class TripLog {
public:
    // The events reached through Truck:: are shared by the whole class, while the city and edge
    // events belong to the given truck. A log hears only what is raised after it is built, so a
    // test that wants the start word makes it before StartRoute, and one that wants only later
    // events makes it afterwards.
    explicit TripLog(Truck& truck) {
        Watch(Truck::onRouteStart, "start");
        Watch(Truck::onStarCityCargoDeparture, "star");
        Watch(Truck::onRefuel, "refuel");
        Watch(Truck::onIncidentRoadEnter, "incident+");
        Watch(Truck::onIcedRoadEnter, "iced+");
        Watch(Truck::onTrafficJamRoadEnter, "jam+");
        Watch(Truck::onSteepHillRoadEnter, "hill+");
        Watch(Truck::onTollRoadEnter, "toll+");
        Watch(Truck::onIncidentRoadExit, "incident-");
        Watch(Truck::onIcedRoadExit, "iced-");
        Watch(Truck::onTrafficJamRoadExit, "jam-");
        Watch(Truck::onSteepHillRoadExit, "hill-");
        Watch(Truck::onTollRoadExit, "toll-");
        Watch(Truck::onDifferentRegionEnterWithCargo, "region");
        connections.emplace_back(Truck::onRouteEnd.Add([this](int seconds) {
            words.push_back("end");
            endSeconds.push_back(seconds);
        }));
        connections.emplace_back(
            truck.onCityEnter.Add([this](Truck&, CityData& city) { words.push_back("city " + city.name); }));
        connections.emplace_back(truck.onEdgeEnter.Add([this](Truck&) { words.push_back("edge"); }));
    }

    std::vector<std::string> words;
    std::vector<int> endSeconds; // kept apart: summed float seconds may truncate one lower

private:
    // The handlers keep a pointer to this log, so it must stay where it was built for as long as
    // it is connected. The word is captured by copy because the parameter is gone once Watch
    // returns.
    void Watch(Engine::Event<>& event, std::string word) {
        connections.emplace_back(event.Add([this, word] { words.push_back(word); }));
    }
    // Declared last, so the connections are destroyed before the lists that their handlers write
    // to.
    std::vector<Engine::ScopedConnection> connections;
};

// 18 mph is one mile per real second; a 100-unit tank fills in 50 s at the roadside.
// A -150- B -60 iced- C -80 toll- D, and E is not joined to anything.
class TruckTripTest : public testing::Test {
protected:
    // The truck stands in A with a full tank. Its base values are set before Load, which derives
    // the stats from them; a test that changes a base value later has to call ModifyStats itself.
    // The tank fills at two units a second, and on a plain road one unit lasts one mile.
    TruckTripTest() {
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            auto city = std::make_unique<CityData>();
            city->name = name;
            // Only A lies in the west, so the road from A to B is the only one that crosses a
            // region border.
            city->region = std::string(name) == "A" ? "west" : "east";
            cities.push_back(std::move(city));
        }
        Join(0, 1, 150, IncidentType::None);
        Join(1, 2, 60, IncidentType::IcedRoad);
        Join(2, 3, 80, IncidentType::Taxes);
        truck = MakeTruck("truck");
        truck->SetDialogs(&dialogs);
        truck->baseSpeed = 18;
        truck->baseRange = 100;
        truck->baseRefillTime = 50;
        record.owned = true;
        record.route = {City("A")};
        record.routeRange = 100;
        record.routeUtcLastUpdate = start;
        truck->Load(record);
        // The city's list of trucks is filled by hand, as the record alone does not put the truck
        // there at this point.
        City("A")->trucks.push_back(truck.get());
    }

    // Gives null for a name outside A to E, and Route would pass that null on, so names must match
    // the map.
    CityData* City(const std::string& name) {
        for (auto& city : cities) {
            if (city->name == name) {
                return city.get();
            }
        }
        return nullptr;
    }

    // Both cities refer to the same edge object, so a road has the same length and incident in
    // either direction. The edge is owned through a pointer in the list, so its address stays
    // valid when the list grows.
    void Join(int a, int b, float length, IncidentType incident) {
        auto edge = std::make_unique<CityEdge>();
        edge->start = cities[a].get();
        edge->end = cities[b].get();
        edge->length = length;
        edge->incidentType = incident;
        cities[a]->edges.Set(*cities[b], *edge);
        cities[b]->edges.Set(*cities[a], *edge);
        edges.push_back(std::move(edge));
    }

    // Each job starts in A and is a crate paid in coins; tests needing another start city or
    // currency change the returned cargo before loading it. The truck gets a reference, so the job
    // is kept in the fixture's list, and its index there follows the order of creation.
    Cargo& Job(const std::string& end, std::int64_t coins) {
        CargoData data;
        data.cargoType = CargoType::Crate;
        data.startCity = City("A");
        data.endCity = City(end);
        data.reward = Currency(CurrencyType::Coins, coins);
        jobs.push_back(std::make_unique<Cargo>(data, nullptr));
        return *jobs.back();
    }

    Engine::DateTime At(double seconds) const { return start.AddSeconds(seconds); }
    std::vector<CityData*> Route(std::initializer_list<const char*> names) {
        std::vector<CityData*> route;
        for (const char* name : names) {
            route.push_back(City(name));
        }
        return route;
    }

    const Engine::DateTime start = Engine::DateTime::FromUnixSeconds(1'800'000'000);
    std::vector<std::unique_ptr<CityData>> cities;
    std::vector<std::unique_ptr<CityEdge>> edges;
    std::vector<std::unique_ptr<Cargo>> jobs;
    std::unique_ptr<Truck> truck;
    TruckData record;
    RecordingFleetDialogs dialogs;
};

// The truck reaches B at 200 s with 50 units. Ice doubles the fuel use, so B to C runs dry after
// 25 miles and ends at 310 s with 30 units. C to D runs dry after 30 miles and ends at 440 s with
// 50 units. The remaining 560 s are spent in D, where 25 s fill the tank. The refuel word stands
// for a completed fill, not for the moment one begins.
TEST_F(TruckTripTest, WholeAbsenceReplaysEveryRoadInOrder) {
    ASSERT_TRUE(truck->LoadCargo(Job("C", 100)));
    // Built after the job is loaded and before the departure, so the list starts with the
    // departure itself.
    TripLog log(*truck);
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B", "C", "D"}), At(0)));
    EXPECT_EQ(truck->State(), TruckState::EnRoute);
    EXPECT_TRUE(City("A")->trucks.empty());
    EXPECT_FLOAT_EQ(truck->RemainingDistance(), 290);
    // 290 s of driving, need 150 + 120 + 80 = 350 units from a full tank of 100: three refuels of 50 s.
    EXPECT_FLOAT_EQ(truck->RemainingTime(), 440);

    truck->Tick(At(1000));

    const std::vector<std::string> expected = {
        "start",  "edge",                                                           // departure
        "refuel", "city B", "region",    "incident+", "iced+",     "edge",          // A-B, one roadside refuel
        "refuel", "city C", "incident-", "iced-",     "incident+", "toll+", "edge", // B-C
        "refuel", "city D", "incident-", "toll-",     "end",                        // C-D, arrival
        "refuel",                                                                   // topped up in D after arrival
    };
    EXPECT_EQ(log.words, expected);
    // The trip length is the 440 s it took to arrive, not the 1000 s covered by the tick.
    EXPECT_EQ(log.endSeconds, std::vector<int>{440});
    EXPECT_EQ(truck->State(), TruckState::InCity);
    EXPECT_EQ(truck->CurrentCity(), City("D"));
    EXPECT_EQ(KivvyTest::TrucksIn(*City("D")), std::vector<Truck*>{truck.get()});
    EXPECT_FLOAT_EQ(record.routeRange, 100);
    EXPECT_EQ(record.routeUtcLastUpdate, At(1000));
    EXPECT_FLOAT_EQ(record.totalSecondsTraveling, 0);
    EXPECT_EQ(record.departureRegion, std::optional<std::string>(""));
    EXPECT_FLOAT_EQ(truck->RemainingDistance(), 0);
}

TEST_F(TruckTripTest, ArrivalRefuelsOnlyFromTheArrivalMoment) {
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B"}), At(0)));
    // 100 s driving, 50 s refuel, 50 s driving: arrives at 200 s with 50 units; 10 s in the city add 20.
    truck->Tick(At(210));
    EXPECT_EQ(truck->State(), TruckState::InCity | TruckState::Refueling);
    EXPECT_FLOAT_EQ(record.routeRange, 70);
    // This counts the refill time already covered by the fuel in the tank, 70 / 100 x 50 = 35 s,
    // not the time still to wait.
    EXPECT_FLOAT_EQ(truck->RefuelingTime(), 35);
}

// A roadside refuel is all or nothing. Until the full 50 s have passed, the clock stays at the
// moment the tank ran dry, and progress is the time between that moment and the latest tick. A
// change that moved the clock on each tick would lose the time already waited.
TEST_F(TruckTripTest, EmptyTankWaitsAheadOfTheClock) {
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B"}), At(0)));
    truck->Tick(At(120));
    EXPECT_EQ(truck->State(), TruckState::EnRoute | TruckState::Refueling);
    EXPECT_EQ(record.routeUtcLastUpdate, At(100)) << "only the time used moves the clock";
    EXPECT_FLOAT_EQ(truck->RefuelingTime(), 20);
    EXPECT_FLOAT_EQ(truck->RangeRatio(), 20.0f / 50.0f);
    // The 30 s left of the refuel and the 50 miles still to drive.
    EXPECT_FLOAT_EQ(truck->RemainingTime(), 80);
    truck->Tick(At(140));
    EXPECT_EQ(record.routeUtcLastUpdate, At(100));
    EXPECT_FLOAT_EQ(truck->RefuelingTime(), 40);
    // 60 s have passed since the tank ran dry: 50 s fill it and 10 s of driving use 10 units,
    // leaving 90 and 110 miles done.
    truck->Tick(At(160));
    EXPECT_EQ(truck->State(), TruckState::EnRoute);
    EXPECT_FLOAT_EQ(record.routeRange, 90);
    EXPECT_FLOAT_EQ(record.routeLegProgress, 110.0f / 150.0f);
}

// Reaching a city on the way with nothing in the tank ends the tick early, even with time to
// spare. The unused time is not lost, because the clock stays at the arrival.
TEST_F(TruckTripTest, ExactlyEmptyAtAnIntermediateCityStopsThatTick) {
    record.routeRange = 50;
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B", "C"}), At(0)));
    truck->Tick(At(300));
    // A-B: 50 driven, refuel, 100 driven: B reached at 200 s with an empty tank.
    EXPECT_EQ(truck->State(), TruckState::EnRoute | TruckState::Refueling);
    EXPECT_EQ(truck->CurrentRoute().front(), City("B"));
    EXPECT_FLOAT_EQ(record.routeLegProgress, 0);
    EXPECT_EQ(record.routeUtcLastUpdate, At(200));
    // The same moment is passed again on purpose: the elapsed time is measured from the clock at
    // 200 s. After the refuel, 50 miles of ice use all 100 units.
    truck->Tick(At(300));
    // The next tick counts the 100 s left over: the refuel, then 50 s on the iced road.
    EXPECT_FLOAT_EQ(record.routeLegProgress, 50.0f / 60.0f);
    EXPECT_FLOAT_EQ(record.routeRange, 0);
}

// Arriving takes time left over after the last mile. At exactly 200 s the leg is complete, yet the
// truck still counts as on the road, and the next tick with time in hand brings it into the city.
TEST_F(TruckTripTest, RoadEndingExactlyWithTheTimeIsLeftNextTick) {
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B"}), At(0)));
    truck->Tick(At(200));
    EXPECT_TRUE(HasFlag(truck->State(), TruckState::EnRoute));
    EXPECT_FLOAT_EQ(record.routeLegProgress, 1);
    TripLog log(*truck);
    truck->Tick(At(201));
    EXPECT_EQ(log.words, (std::vector<std::string>{"city B", "end"}));
    // The extra second spent waiting at the end of the road is not added to the trip.
    EXPECT_EQ(log.endSeconds, std::vector<int>{200});
}

TEST_F(TruckTripTest, ClockGoingBackwardsDrivesNothing) {
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B"}), At(0)));
    truck->Tick(At(50));
    // The clock follows the tick backwards without undoing progress or fuel, so the tick at 20 s
    // below counts 10 s and drives 10 more miles.
    truck->Tick(At(10));
    EXPECT_EQ(record.routeUtcLastUpdate, At(10));
    EXPECT_FLOAT_EQ(record.routeLegProgress, 50.0f / 150.0f);
    EXPECT_FLOAT_EQ(record.routeRange, 50);
    truck->Tick(At(20));
    EXPECT_FLOAT_EQ(record.routeLegProgress, 60.0f / 150.0f);

    // In a city the elapsed time counts as zero.
    record.routeLegProgress = std::nanf("");
    // A route of one city together with a NaN leg progress is how the record says that the truck
    // stands in a city. Both have to be set for the state to be consistent.
    record.route = {City("B")};
    record.routeRange = 10;
    truck->Tick(At(0));
    EXPECT_FLOAT_EQ(record.routeRange, 10);
    EXPECT_EQ(record.routeUtcLastUpdate, At(0));
}

// A refused start must leave the truck, its route and the city's list as they were. Ownership is
// tested first: a locked truck gives the dialog and no start event, while a bad route raises the
// event and shows no dialog.
TEST_F(TruckTripTest, StartRouteRefusals) {
    struct Case {
        const char* name;
        std::vector<CityData*> route;
    };
    const std::vector<Case> cases = {
        {"single city", Route({"A"})},
        {"empty", {}},
        {"does not begin here", Route({"B", "C"})},
        {"cities not joined", Route({"A", "E"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TripLog log(*truck);
        EXPECT_FALSE(truck->StartRoute(c.route, At(0)));
        EXPECT_EQ(log.words, std::vector<std::string>{"start"}) << "the start event comes before the check";
        EXPECT_EQ(truck->CurrentRoute(), std::vector<CityData*>{City("A")});
        EXPECT_EQ(truck->CurrentCity(), City("A"));
        EXPECT_EQ(KivvyTest::TrucksIn(*City("A")), std::vector<Truck*>{truck.get()});
    }
    EXPECT_TRUE(dialogs.shown.empty());

    record.owned = false;
    TripLog log(*truck);
    EXPECT_FALSE(truck->StartRoute(Route({"A", "B"}), At(0)));
    EXPECT_TRUE(log.words.empty());
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"Locked truck: Sorry you can't use this truck because it is locked."});

    record.owned = true;
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B"}), At(0)));
    EXPECT_FALSE(truck->StartRoute(Route({"A", "B"}), At(1))) << "already on the road";
}

// Two jobs are aboard, but only the first has A as its start city, and a single star word is
// expected between the start and the first road.
TEST_F(TruckTripTest, StarCityDepartureCountsTheJobsLoadedThere) {
    City("A")->cityType = CityType::Star;
    ASSERT_TRUE(truck->LoadCargo(Job("B", 10)));
    Cargo& other = Job("B", 10);
    // Changed before loading, so that the truck never holds this job with A as its start.
    other.cargoData.startCity = City("C");
    ASSERT_TRUE(truck->LoadCargo(other));
    TripLog log(*truck);
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B"}), At(0)));
    EXPECT_EQ(log.words, (std::vector<std::string>{"start", "star", "edge"}));
    EXPECT_EQ(record.departureRegion, std::optional<std::string>("west"));
}

// The toll is taken from the reward on entering the road, and each entry starts from the amount
// already reduced. Rounding up each time gives 101, 81, 65.
TEST_F(TruckTripTest, TollRoundsUpEveryTimeItIsEntered) {
    record.route = {City("C")};
    // Changing the route in the record does not move the truck between the cities' lists, so the
    // test does that itself.
    City("A")->trucks.clear();
    City("C")->trucks.push_back(truck.get());
    ASSERT_TRUE(truck->LoadCargo(Job("C", 101)));
    ASSERT_TRUE(truck->StartRoute(Route({"C", "D", "C"}), At(0)));
    EXPECT_EQ(jobs[0]->Reward().Amount, 81); // ceil(101 x 0.8)
    // 80 s bring the truck exactly to the end of the first road. It enters the road back, and pays
    // again, only with the tick that follows.
    truck->Tick(At(80));
    truck->Tick(At(81));
    EXPECT_EQ(jobs[0]->Reward().Amount, 65); // ceil(81 x 0.8)
}

// A saved route that cannot be driven is repaired by the next Tick: the truck is placed in the
// first city and the rest of the route is dropped.
TEST_F(TruckTripTest, UndrivableSavedRouteStandsInItsFirstCity) {
    struct Case {
        const char* name;
        std::vector<CityData*> route;
    };
    const std::vector<Case> cases = {
        {"cities no longer joined", Route({"A", "E", "B"})},
        {"single city on the road", Route({"A"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied first, so the check below proves that the tick put the truck in the list, and
        // only once.
        City("A")->trucks.clear();
        record.route = c.route;
        record.routeLegProgress = 0.25f;
        truck->Tick(At(30));
        EXPECT_EQ(truck->CurrentCity(), City("A"));
        EXPECT_EQ(truck->CurrentRoute(), std::vector<CityData*>{City("A")});
        EXPECT_EQ(KivvyTest::TrucksIn(*City("A")), std::vector<Truck*>{truck.get()});
    }
}

// A boost of 1 leaves a multiplier of 1 - 1 = 0 and so a refill time of zero. Dividing by that
// time would give NaN or infinity, so the tank has to count as full at once, even in a tick of
// zero seconds.
TEST_F(TruckTripTest, BoostThatLeavesNoRefillTimeFillsWithoutNaN) {
    CityUpgradeData table;
    table.upgradeLevels = {CityUpgradeLevel{0, 1.0f, 0}};
    City("A")->SetCityUpgradeData(&table);
    City("A")->cityLevel = 1;
    for (const double seconds : {5.0, 0.0}) {
        SCOPED_TRACE(seconds);
        record.routeRange = 20;
        record.routeUtcLastUpdate = At(0);
        truck->Tick(At(seconds));
        EXPECT_FLOAT_EQ(record.routeRange, 100);
        EXPECT_FALSE(std::isnan(truck->RangeRatio()));
        EXPECT_FALSE(std::isnan(truck->RefuelingTime()));
    }
    // The city points to the local table, so it has to be detached before the table goes out of
    // scope.
    City("A")->SetCityUpgradeData(nullptr);
}

// The fuel as time in a city is evaluated left to right in single precision: fuel / range, times the refill
// time, times the boost. Grouping the last two first lands one unit in the last place away for these boosts.
TEST_F(TruckTripTest, CityRefuelTimeKeepsItsOrderToTheLastBit) {
    struct Case {
        float fuel;
        float boost;
        float refuelingTime; // exact single, from the left-to-right order
    };
    // One entry is enough because city level 1 reads entry 0. The loop rewrites its boost in
    // place, and the city sees the change through its pointer.
    CityUpgradeData table;
    table.upgradeLevels = {CityUpgradeLevel{}};
    City("A")->SetCityUpgradeData(&table);
    City("A")->cityLevel = 1;
    for (const Case c : {Case{20, 0.4f, 0x1.8p+2f}, Case{30, 0.8f, 0x1.8p+1f}, Case{45, 0.35f, 0x1.d3fffep+3f},
                         Case{75, 0.9f, 0x1.e00008p+1f}, Case{60, 0.2f, 0x1.800002p+4f}}) {
        SCOPED_TRACE(testing::Message() << "fuel " << c.fuel << ", boost " << c.boost);
        table.upgradeLevels[0].refillBoost = c.boost;
        record.routeRange = c.fuel;
        record.routeUtcLastUpdate = At(0);
        // No time passes, so the tick sets the state without adding fuel and the value under test
        // depends only on the case.
        truck->Tick(At(0));
        ASSERT_EQ(truck->State(), TruckState::InCity | TruckState::Refueling);

        const float multiplier = 1.0f - c.boost;
        const float model = c.fuel / truck->Range() * truck->RefillTime() * multiplier;
        const float grouped = c.fuel / truck->Range() * (truck->RefillTime() * multiplier);
        // Bits are compared because EXPECT_FLOAT_EQ accepts a few units in the last place, which
        // is more than the difference looked for. Checking the model against the stored constant
        // first shows that the test's own arithmetic was done in single precision.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(model), std::bit_cast<std::uint32_t>(c.refuelingTime));
        ASSERT_NE(model, grouped) << "a case where the order shows";
        EXPECT_EQ(std::bit_cast<std::uint32_t>(truck->RefuelingTime()), std::bit_cast<std::uint32_t>(model));
        // In a city the remaining time is the negative of the refuelling time.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(truck->RemainingTime()), std::bit_cast<std::uint32_t>(-model));
        // The ratio divides by the grouped product, unlike the time itself, so here the last two
        // factors do belong together.
        const float ratio = model / (truck->RefillTime() * multiplier);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(truck->RangeRatio()), std::bit_cast<std::uint32_t>(ratio));
    }
    City("A")->SetCityUpgradeData(nullptr);
}

// One tick of T and many ticks summing to T land in the same place.
TEST_F(TruckTripTest, TickingInPiecesMatchesOneTick) {
    // Each run loads three jobs at once, so the truck needs a holder for each.
    truck->cargoHolders = KivvyTest::Holders({CargoType::Crate, CargoType::Crate, CargoType::Crate});
    std::int64_t* payout = nullptr;
    // Connected once for the whole test, so it reaches the current total through a pointer that
    // each run sets before it departs.
    Engine::ScopedConnection delivery = truck->onCityEnter.Add([&payout](Truck& driver, CityData& city) {
        for (Cargo& cargo : driver.UnloadCargoForCity(city)) {
            *payout += cargo.Reward().Amount;
        }
    });
    // A fixed seed makes each round repeatable.
    Engine::Random random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The fraction keeps the tank from being exactly empty at a city, as all distances and
        // refills are whole numbers. With 50 units the truck would reach B empty and a single tick
        // would stop there, while several ticks would go on.
        const float fuel = 10.0f + static_cast<float>(random.Range(0, 80)) + 0.37f;
        const std::vector<std::vector<CityData*>> routes = {Route({"A", "B", "C", "D"}), Route({"A", "B"}),
                                                            Route({"A", "B", "C"})};
        const std::vector<CityData*>& route = routes[static_cast<std::size_t>(random.Range(0, 3))];
        const double total = 13.0 + random.Range(0, 600);

        std::int64_t paid = 0;
        // The same truck serves both runs and a run can end halfway along a road, so everything a
        // trip leaves behind is reset by hand: the cities' lists, route, leg progress, fuel,
        // clock, region flag and cargo. A new field that lasts through a trip has to be reset here
        // too.
        auto run = [&](int pieces, std::vector<std::string>& words, std::vector<int>& ends) {
            for (auto& city : cities) {
                city->trucks.clear();
            }
            City("A")->trucks.push_back(truck.get());
            record.route = {City("A")};
            record.routeLegProgress = std::nanf("");
            record.routeRange = fuel;
            record.routeUtcLastUpdate = At(0);
            record.differentRegionEntered = false;
            truck->UnloadAllCargo();
            for (const char* end : {"B", "C", "D"}) {
                EXPECT_TRUE(truck->LoadCargo(Job(end, 97)));
            }
            paid = 0;
            payout = &paid;
            TripLog log(*truck);
            EXPECT_TRUE(truck->StartRoute(route, At(0)));
            for (int i = 1; i <= pieces; ++i) {
                // Computed from the total each time rather than summed, so the last piece lands on
                // the same moment as the single tick.
                truck->Tick(At(total * i / pieces));
            }
            words = log.words;
            ends = log.endSeconds;
            return std::make_tuple(truck->CurrentRoute(), record.routeLegProgress, record.routeRange, paid);
        };
        std::vector<std::string> oneWords;
        std::vector<std::string> manyWords;
        std::vector<int> oneEnds;
        std::vector<int> manyEnds;
        const auto one = run(1, oneWords, oneEnds);
        const auto many = run(1 + random.Range(2, 40), manyWords, manyEnds);
        ASSERT_EQ(oneEnds.size(), manyEnds.size());
        for (std::size_t i = 0; i < oneEnds.size(); ++i) {
            // The trip length is cut to whole seconds, so a tiny rounding difference can shift it
            // by one.
            EXPECT_NEAR(oneEnds[i], manyEnds[i], 1);
        }
        EXPECT_EQ(std::get<0>(one), std::get<0>(many));
        // NaN means that the truck has arrived. It compares unequal to everything, itself
        // included, so it needs its own check.
        if (std::isnan(std::get<1>(one))) {
            EXPECT_TRUE(std::isnan(std::get<1>(many)));
        } else {
            EXPECT_NEAR(std::get<1>(one), std::get<1>(many), 1e-3);
        }
        EXPECT_NEAR(std::get<2>(one), std::get<2>(many), 1e-2);
        EXPECT_EQ(oneWords, manyWords);
        EXPECT_EQ(std::get<3>(one), std::get<3>(many));
    }
}

TEST_F(TruckTripTest, RoadFactors) {
    struct Case {
        const char* name;
        IncidentType incident;
        IncidentSeverity severity;
        float mph;
        float milesPerSecond, fuelUse, pay;
    };
    // Speeds are mph x 200 / 3600, so 72 mph is 4 miles a second. A low hill leaves 0.6 of the
    // speed and divides the fuel use by the same 0.6; a high one uses 0.2, hence 0.8 and 5. A jam
    // is a cap of 30 or 10 mph, not a factor, so a truck at 18 mph is not slowed by the low one.
    const Case cases[] = {
        {"plain", IncidentType::None, IncidentSeverity::Low, 72, 4, 1, 1},
        {"steep hill", IncidentType::SteepHill, IncidentSeverity::Low, 72, 2.4f, 1.6666667f, 1},
        {"steep hill high", IncidentType::SteepHill, IncidentSeverity::High, 72, 0.8f, 5, 1},
        {"traffic jam caps", IncidentType::TrafficJam, IncidentSeverity::Low, 72, 30.0f * 200 / 3600, 1, 1},
        {"traffic jam high caps", IncidentType::TrafficJam, IncidentSeverity::High, 72, 10.0f * 200 / 3600, 1, 1},
        {"slow truck keeps its speed", IncidentType::TrafficJam, IncidentSeverity::Low, 18, 1, 1, 1},
        {"iced", IncidentType::IcedRoad, IncidentSeverity::Low, 72, 4, 2, 1},
        {"toll", IncidentType::Taxes, IncidentSeverity::High, 72, 4, 1, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        truck->baseSpeed = c.mph;
        truck->ModifyStats();
        CityEdge edge;
        edge.incidentType = c.incident;
        edge.incidentSeverity = c.severity;
        EXPECT_FLOAT_EQ(truck->GetAdjustedModifiedEdgeSpeed(edge), c.milesPerSecond);
        EXPECT_FLOAT_EQ(truck->GetModifiedEdgeRangeExhaustionRateModifier(edge), c.fuelUse);
        EXPECT_FLOAT_EQ(truck->GetModifiedEdgeRewardModifier(edge), c.pay);
        // Only hills and ice count here, and only at the very start of the road; jams and tolls
        // have enter events but give false.
        EXPECT_EQ(Truck::EnteredIncidentRoad(edge, 0.0f),
                  c.incident == IncidentType::SteepHill || c.incident == IncidentType::IcedRoad);
        EXPECT_FALSE(Truck::EnteredIncidentRoad(edge, 0.5f));
    }
}

// The quote has to predict the drive, so the same load and route are first simulated and then
// driven, and time and coin pay are compared.
TEST_F(TruckTripTest, QuoteAgreesWithTheDrive) {
    truck->cargoHolders =
        KivvyTest::Holders({CargoType::Crate, CargoType::Crate, CargoType::Crate, CargoType::Crate, CargoType::Crate});
    ASSERT_TRUE(truck->LoadCargo(Job("C", 100)));
    ASSERT_TRUE(truck->LoadCargo(Job("D", 101)));
    Cargo& zindo = Job("D", 3);
    zindo.cargoData.reward = Currency(CurrencyType::Zindo, 3);
    ASSERT_TRUE(truck->LoadCargo(zindo));
    // E is not on the route, so its 7 coins must appear in neither the quote nor the pay.
    ASSERT_TRUE(truck->LoadCargo(Job("E", 7)));
    ASSERT_TRUE(truck->LoadCargo(Job("B", 50)));

    // Starts with one Zindo to show that the quote adds to the caller's map instead of replacing
    // it: 1 + 3 = 4. Coins go into the profit and not into the map.
    std::map<CurrencyType, std::int64_t> rewards{{CurrencyType::Zindo, 1}};
    const RouteQuote quote = truck->SimulateRoute(Route({"A", "B", "C", "D"}), rewards);
    EXPECT_FLOAT_EQ(quote.distance, 290);
    EXPECT_EQ(quote.profit.Amount, 50 + 100 + 81); // the toll before D: ceil(101 x 0.8)
    EXPECT_EQ(quote.profit.Type, CurrencyType::Coins);
    EXPECT_EQ(quote.cost.Amount, 26); // ceil(290^0.35 x 4^0.7 x sqrt(1.8)) = ceil(25.76)
    EXPECT_EQ(rewards, (std::map<CurrencyType, std::int64_t>{{CurrencyType::Zindo, 4}}));
    ASSERT_EQ(quote.roadInfo.size(), 3u);
    EXPECT_EQ(quote.roadInfo[1].incident, IncidentType::IcedRoad);
    EXPECT_EQ(quote.roadInfo[2].incident, IncidentType::Taxes);
    EXPECT_FLOAT_EQ(quote.roadInfo[2].modifier, 0.8f);
    EXPECT_FLOAT_EQ(quote.roadInfo[1].distance, 60);
    EXPECT_EQ(std::vector<std::int64_t>({quote.roadInfo[0].profit, quote.roadInfo[1].profit, quote.roadInfo[2].profit}),
              (std::vector<std::int64_t>{50, 100, 81}));
    EXPECT_EQ(jobs[1]->Reward().Amount, 101) << "the quote leaves the jobs alone";

    std::int64_t paid = 0;
    Engine::ScopedConnection delivery = truck->onCityEnter.Add([&paid](Truck& driver, CityData& city) {
        for (Cargo& cargo : driver.UnloadCargoForCity(city)) {
            if (cargo.Reward().Type == CurrencyType::Coins) {
                paid += cargo.Reward().Amount;
            }
        }
    });
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B", "C", "D"}), At(0)));
    // Read straight after departure, while the whole trip is still ahead: 290 s of driving and
    // three refuels.
    EXPECT_FLOAT_EQ(quote.travelTime, truck->RemainingTime());
    EXPECT_FLOAT_EQ(quote.travelTime, 440);
    truck->Tick(At(1000));
    EXPECT_EQ(paid, quote.profit.Amount);
}

TEST_F(TruckTripTest, QuoteRefuelStopsAndRepeatedRoads) {
    // The third road joined is the one between C and D.
    edges[2]->extraRewardData = CityEdgeExtraRewardData{};
    edges[2]->extraRewardData->rewardType = ExtraRewardType::Coins;
    std::map<CurrencyType, std::int64_t> rewards;
    record.routeRange = 80;
    // The truck stands in A, yet a route from C can be quoted: the simulation takes the fuel from
    // the record and does not ask where the truck is.
    const RouteQuote exact = truck->SimulateRoute(Route({"C", "D"}), rewards);
    EXPECT_FLOAT_EQ(exact.travelTime, 80) << "fuel covers the need exactly";
    record.routeRange = 79;
    // One unit short costs a whole refuel, 80 + 50 = 130 s.
    EXPECT_FLOAT_EQ(truck->SimulateRoute(Route({"C", "D"}), rewards).travelTime, 130);

    // Both legs use the same edge, so its extra reward is listed for the first pass only.
    const RouteQuote twice = truck->SimulateRoute(Route({"C", "D", "C"}), rewards);
    ASSERT_EQ(twice.roadInfo.size(), 2u);
    EXPECT_EQ(twice.roadInfo[0].extraRewardType, ExtraRewardType::Coins);
    EXPECT_EQ(twice.roadInfo[1].extraRewardType, ExtraRewardType::None);

    const RouteQuote none = truck->SimulateRoute(Route({"A"}), rewards);
    EXPECT_EQ(none.cost.Amount, 0);
    EXPECT_TRUE(none.roadInfo.empty());
    EXPECT_TRUE(rewards.empty());
}

// The trip cost is single precision: here the exact value lies just above 191, and only double would see it.
TEST_F(TruckTripTest, QuoteCostIsComputedInSinglePrecision) {
    // The cost is distance^0.35 x weight^0.7 x sqrt(speed / 10), rounded up. These inputs sit
    // right at a whole number, so a change to double anywhere in the product could raise the price
    // from 191 to 192.
    edges[0]->length = 1961;
    truck->baseSpeed = 72;
    truck->baseWeight = 10;
    truck->ModifyStats();
    // Compared exactly, since a small deviation in either stat would move the result by more than
    // the precision being tested.
    ASSERT_EQ(truck->Speed(), 72);
    ASSERT_EQ(truck->Weight(), 10);
    const double inDouble = std::pow(1961.0, 0.35) * std::pow(10.0, 0.7) * std::sqrt(7.2);
    ASSERT_EQ(std::ceil(inDouble), 192);
    std::map<CurrencyType, std::int64_t> rewards;
    EXPECT_EQ(truck->SimulateRoute(Route({"A", "B"}), rewards).cost.Amount, 191);
}

TEST_F(TruckTripTest, PricesRoundUp) {
    struct Case {
        float fuel;
        std::int64_t zindo;
    };
    truck->baseRange = 300;
    truck->ModifyStats();
    // The refill prices match one Zindo for each started 100 missing units: 100 missing cost 1,
    // while 101 cost 2. A full tank is free.
    for (const Case c : {Case{0, 3}, Case{299, 1}, Case{300, 0}, Case{200, 1}, Case{199, 2}}) {
        SCOPED_TRACE(c.fuel);
        record.routeRange = c.fuel;
        EXPECT_EQ(truck->InstantRefillPrice().Amount, c.zindo);
        EXPECT_EQ(truck->InstantRefillPrice().Type, CurrencyType::Zindo);
    }
    truck->baseRange = 100;
    truck->ModifyStats();
    record.routeRange = 100;
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B", "C", "D"}), At(0)));
    // Finishing costs one Zindo for each started 50 miles: 290 / 50 = 5.8 becomes 6, and after 40
    // miles 250 / 50 is exactly 5.
    EXPECT_EQ(truck->InstantFinishPrice().Amount, 6); // 290 miles: 5.8
    truck->Tick(At(40));
    EXPECT_EQ(truck->InstantFinishPrice().Amount, 5); // 250 miles: 5.0
}

// The call first ticks to the given time, which drives 30 miles, and then passes the remaining
// cities at once. Events and tolls come as on a normal drive, but no time or fuel is used, so
// there is no refuel word and the trip lasts 30 s.
TEST_F(TruckTripTest, InstantFinishPassesEveryCityLeft) {
    ASSERT_TRUE(truck->LoadCargo(Job("D", 101)));
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B", "C", "D"}), At(0)));
    TripLog log(*truck);
    truck->InstantFinish(At(30));
    const std::vector<std::string> expected = {"city B", "region",    "incident+", "iced+",     "edge",
                                               "city C", "incident-", "iced-",     "incident+", "toll+",
                                               "edge",   "city D",    "incident-", "toll-",     "end"};
    EXPECT_EQ(log.words, expected);
    EXPECT_EQ(log.endSeconds, std::vector<int>{30});
    EXPECT_EQ(truck->CurrentCity(), City("D"));
    EXPECT_FLOAT_EQ(record.routeRange, 70) << "fuel as the tick left it";
    EXPECT_EQ(jobs[0]->Reward().Amount, 81) << "the toll of the skipped road";

    log.words.clear();
    // The 10 s since arrival bring the fuel from 70 to 90 units, short of a full tank, so no
    // refuel event is due.
    truck->InstantFinish(At(40));
    EXPECT_EQ(log.words, std::vector<std::string>{}) << "in a city it only ticks";

    truck->InstantRefill(At(41));
    EXPECT_FLOAT_EQ(record.routeRange, 100);
    EXPECT_EQ(log.words, std::vector<std::string>{"refuel"});
}

TEST_F(TruckTripTest, MovingWestTakesTheShortWayRound) {
    EXPECT_TRUE(truck->MovingWest()) << "standing in a city";
    struct Case {
        float from, to;
        bool west;
    };
    // Crossing the 180 degree line makes the plain difference misleading: from 170 to -170 it is
    // -340, yet the short way is 20 degrees east.
    for (const Case c : {Case{170, -170, false}, Case{-170, 170, true}, Case{10, 5, true}, Case{5, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        City("A")->longitude = c.from;
        City("B")->longitude = c.to;
        record.route = Route({"A", "B"});
        record.routeLegProgress = 0.5f;
        EXPECT_EQ(truck->MovingWest(), c.west);
    }
}

} // namespace

TEST_F(TruckTripTest, ArrivalReportsTheFinishedJobWithTheTripTotals) {
    Platform::FakeAnalyticsService service;
    // Put in place before the first departure, so that events from both trips reach the fake
    // service.
    Kivvy::Analytics::ScopedService scoped(service);
    ASSERT_TRUE(truck->StartRoute(Route({"A", "B"}), At(0)));
    truck->Tick(At(1000));
    // The first trip ended at 200 s and its tick ran on to 1000 s, so the second one starts from B
    // with a full tank.
    ASSERT_TRUE(truck->StartRoute(Route({"B", "C"}), At(1000)));
    truck->InstantFinish(At(1001));
    std::vector<std::pair<std::string, std::string>> finished;
    for (const auto& event : service.events) {
        if (event.name != "job_finished") {
            continue;
        }
        std::string endCity, status;
        // Zero stands for a missing parameter, so the check below fails if the event carries no
        // distance.
        double distance = 0;
        for (const auto& parameter : event.parameters) {
            if (parameter.name == "end_city") {
                endCity = std::get<std::string>(parameter.value);
            } else if (parameter.name == "status") {
                status = std::get<std::string>(parameter.value);
            } else if (parameter.name == "distance") {
                distance = std::get<double>(parameter.value);
            }
        }
        EXPECT_GT(distance, 0);
        finished.emplace_back(endCity, status);
    }
    // Driving all the way reports finished and InstantFinish reports rushed, one event for each
    // trip, in order.
    const std::vector<std::pair<std::string, std::string>> expected = {{"B", "finished"}, {"C", "rushed"}};
    EXPECT_EQ(finished, expected);
}
