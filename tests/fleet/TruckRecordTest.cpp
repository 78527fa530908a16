/*
 * Checks that a truck and its saved record stay in step. Loading a record fills in what it lacks,
 * such as the trailer or the route, and later calls on the truck write their results into that
 * same record. The fixture builds one truck and three cities; a test hands a record to Load, acts
 * on the truck, then reads back the truck, the record and the cities' truck lists. Load has to
 * come first, because ownership, state and current city are all read from the record loaded last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckByCurrentCityNameComparer.h"
#include "fleet/TruckData.h"

using namespace Kivvy;
using KivvyTest::FakeTruckOwner;
using KivvyTest::MakeTrailer;
using KivvyTest::MakeTruck;

namespace {

class TruckRecordTest : public testing::Test {
protected:
    // San Diego and Los Angeles are unlocked and Fresno is locked. The trailers have 3, 1 and 1
    // slots, so two tie for the fewest and their order decides between them.
    TruckRecordTest() {
        sanDiego = &owner.AddCity("San Diego", true);
        fresno = &owner.AddCity("Fresno", false);
        losAngeles = &owner.AddCity("Los Angeles", true);
        truck = MakeTruck("truck");
        truck->initialCity = sanDiego;
        truck->trailers.push_back(MakeTrailer("long", {CargoType::Crate, CargoType::Crate, CargoType::Crate}));
        truck->trailers.push_back(MakeTrailer("short", {CargoType::Animal}));
        truck->trailers.push_back(MakeTrailer("other-short", {CargoType::Liquid}));
    }

    // Declared before the truck and so destroyed after it: the truck's initial city was obtained
    // from this owner.
    FakeTruckOwner owner;
    CityData* sanDiego = nullptr;
    CityData* fresno = nullptr;
    CityData* losAngeles = nullptr;
    std::unique_ptr<Truck> truck;
    // The truck goes on writing here after Load, so a test can check this record without asking
    // the truck.
    TruckData record;
};

} // namespace

TEST_F(TruckRecordTest, AnUnownedTruckIsOfferedWithItsSmallestTrailer) {
    truck->Load(record);
    ASSERT_NE(truck->equippedTrailer, nullptr);
    EXPECT_EQ(truck->equippedTrailer->uid, "short") << "the first of the fewest slots";
    EXPECT_EQ(record.equippedTrailer, "short");
    EXPECT_TRUE(record.TrailerOwned("short"));
    EXPECT_EQ(truck->GetCargoCapacity(CargoType::Animal), 1) << "its slots follow the truck's";
    EXPECT_FLOAT_EQ(truck->Speed(), 40.0f);

    // Being owned is what turns the default off: with the same kind of trailer at hand and none
    // named, nothing is equipped and nothing is marked as bought.
    TruckData owned;
    owned.owned = true;
    auto other = MakeTruck("other");
    other->trailers.push_back(MakeTrailer("short", {CargoType::Animal}));
    other->Load(owned);
    EXPECT_EQ(other->equippedTrailer, nullptr) << "an owned truck keeps having none";
    EXPECT_TRUE(owned.boughtTrailers.Empty());

    TruckData unnamed;
    unnamed.equippedTrailer = "";
    truck->Load(unnamed);
    EXPECT_EQ(unnamed.equippedTrailer, "short") << "an empty name is none";

    // A saved name wins over the fewest slots: "long" has three and is still equipped. The default
    // is then not marked as bought either.
    TruckData saved;
    saved.equippedTrailer = "long";
    truck->Load(saved);
    ASSERT_NE(truck->equippedTrailer, nullptr);
    EXPECT_EQ(truck->equippedTrailer->uid, "long");
    EXPECT_FALSE(saved.TrailerOwned("short"));
}

TEST_F(TruckRecordTest, AnEmptyRouteStartsInTheInitialCity) {
    truck->Load(record);
    EXPECT_EQ(record.route, std::vector<CityData*>{sanDiego});

    // A route that already has cities is kept as it is, even though Fresno is locked and neither
    // city is the initial one.
    TruckData travelling;
    travelling.route = {losAngeles, fresno};
    truck->Load(travelling);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(travelling.route, (std::vector<CityData*>{losAngeles, fresno}));
}

TEST_F(TruckRecordTest, SavedColoursApplyOnlyWhenTheyRead) {
    truck->defaultColors = {Engine::Color::FromBytes(10, 20, 30), Engine::Color::FromBytes(40, 50, 60),
                            Engine::Color::FromBytes(70, 80, 90)};
    // The text is red, green, blue and alpha as two hex digits each, so this reads as 0, 255, 0
    // and full alpha. The three records cover readable, unreadable and absent text.
    record.color1 = "00FF00FF";
    record.color2 = "not a colour";
    record.color3 = std::nullopt;
    truck->Load(record);
    EXPECT_EQ(truck->bodyColors[0], Engine::Color::FromBytes(0, 255, 0));
    EXPECT_EQ(truck->bodyColors[1], truck->defaultColors[1]) << "a bad colour keeps the authored one";
    EXPECT_EQ(truck->bodyColors[2], truck->defaultColors[2]);
    EXPECT_EQ(record.color2, "not a colour") << "the stored text is left alone";

    // Red is 255 here, yet the saved text has no trace of it: zero alpha clears the other channels
    // too.
    truck->SetBodyPartColor(Engine::Color::FromBytes(255, 0, 0, 0), PaintableBodyPart::Part3);
    EXPECT_EQ(record.color3, "00000000") << "a colour without alpha is saved as zeros";
    truck->SetBodyPartColor(Engine::Color::FromBytes(0x12, 0x34, 0x56), PaintableBodyPart::Part2);
    EXPECT_EQ(record.color2, "123456FF");
}

TEST_F(TruckRecordTest, GrantingOwnsTheTruckOnceInItsInitialCity) {
    truck->Load(record);
    int unlockedEvents = 0;
    // The event is static and the handler holds a reference to a local counter, so the connection
    // must end with this scope.
    Engine::ScopedConnection link = Truck::onTruckUnlocked.Add([&unlockedEvents] { ++unlockedEvents; });
    record.deactivated = true;

    ASSERT_TRUE(truck->GrantOwnership(owner));
    EXPECT_TRUE(record.owned);
    EXPECT_FALSE(record.deactivated);
    EXPECT_EQ(record.route.front(), sanDiego);
    EXPECT_EQ(KivvyTest::TrucksIn(*sanDiego), std::vector<Truck*>{truck.get()});
    EXPECT_EQ(owner.added, std::vector<Truck*>{truck.get()});
    EXPECT_TRUE(record.TrailerOwned("short")) << "it comes with its trailer";
    EXPECT_EQ(unlockedEvents, 1);
    EXPECT_EQ(truck->CurrentCity(), sanDiego);

    // The second call must change nothing: the owner's list, the city's list and the event count
    // all stay at one.
    EXPECT_FALSE(truck->GrantOwnership(owner)) << "an owned truck is refused";
    EXPECT_EQ(owner.added.size(), 1u);
    EXPECT_EQ(sanDiego->trucks.size(), 1u);
    EXPECT_EQ(unlockedEvents, 1);
}

TEST_F(TruckRecordTest, ATruckWhoseInitialCityIsLockedGoesToARandomUnlockedCity) {
    truck->initialCity = fresno;
    std::vector<CityData*> placed;
    // Sixteen seeds, each with a new record, give both unlocked cities a chance to come up; the
    // checks after the loop need each of them at least once.
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        TruckData fresh;
        owner.random.Seed(seed);
        truck->Load(fresh);
        ASSERT_TRUE(truck->GrantOwnership(owner));
        ASSERT_TRUE(fresh.route.front() == sanDiego || fresh.route.front() == losAngeles) << "seed " << seed;
        placed.push_back(fresh.route.front());
        // Granting listed the truck in that city. It is taken out again so the next round starts
        // with clean lists.
        std::erase(fresh.route.front()->trucks, truck.get());
    }
    EXPECT_NE(std::find(placed.begin(), placed.end(), sanDiego), placed.end());
    EXPECT_NE(std::find(placed.begin(), placed.end(), losAngeles), placed.end());

    FakeTruckOwner nowhere;
    nowhere.AddCity("Fresno", false);
    TruckData fresh;
    truck->Load(fresh);
    EXPECT_FALSE(truck->GrantOwnership(nowhere)) << "no unlocked city at all";
    EXPECT_FALSE(fresh.owned);
}

TEST_F(TruckRecordTest, MovingToARandomCityLeavesTheOldCityList) {
    // The truck is owned through the record alone, without GrantOwnership, so it has to be put in
    // the city's list by hand below.
    record.owned = true;
    truck->Load(record);
    sanDiego->trucks.push_back(truck.get());
    // With San Diego locked, Los Angeles is the only unlocked city left, which makes the random
    // choice certain.
    sanDiego->unlocked = false;
    truck->SetRandomCurrentCity(owner);
    EXPECT_EQ(record.route.front(), losAngeles);
    EXPECT_TRUE(sanDiego->trucks.empty());
    EXPECT_EQ(KivvyTest::TrucksIn(*losAngeles), std::vector<Truck*>{truck.get()});
}

TEST_F(TruckRecordTest, StateFollowsTheRecord) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool owned;
        bool deactivated;
        float legProgress;
        float fuel;
        TruckState state;
    };
    // The rows go from the strongest condition down: not owned, then deactivated, then a leg
    // progress that is a number, then standing in a city. In a city 299 of 300 already counts as
    // refueling, while on the road 10 does not and only 0 does.
    const Case cases[] = {
        {false, false, nan, 300, TruckState::Locked},
        {true, true, nan, 300, TruckState::Inactive},
        {true, false, 0.5f, 10, TruckState::EnRoute},
        {true, false, 0.5f, 0, TruckState::EnRoute | TruckState::Refueling},
        {true, false, nan, 299, TruckState::InCity | TruckState::Refueling},
        {true, false, nan, 300, TruckState::InCity},
    };
    truck->trailers.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        TruckData state;
        state.owned = c.owned;
        state.deactivated = c.deactivated;
        state.routeLegProgress = c.legProgress;
        state.routeRange = c.fuel;
        truck->Load(state);
        EXPECT_EQ(truck->State(), c.state);
        // A locked or inactive truck has no current city either, although its loaded route starts
        // in San Diego.
        EXPECT_EQ(truck->CurrentCity(),
                  c.state == TruckState::InCity || c.state == (TruckState::InCity | TruckState::Refueling) ? sanDiego
                                                                                                           : nullptr);
    }
}

TEST_F(TruckRecordTest, TheComparerPutsTrucksOnTheRoadFirstThenOrdersByCityName) {
    auto inCity = [&](const std::string& uid, CityData* city, TruckData& data) {
        auto made = MakeTruck(uid);
        data.owned = true;
        data.routeRange = 1000;
        data.route = {city};
        made->Load(data);
        return made;
    };
    // Declared before the trucks so that they outlive them. The leg progress is set after Load,
    // which works because the state is read from the record when asked for.
    TruckData a, b, c, d;
    auto onRoad = inCity("road", sanDiego, a);
    a.routeLegProgress = 0.25f;
    auto alsoOnRoad = inCity("road2", losAngeles, b);
    b.routeLegProgress = 0.5f;
    auto inLosAngeles = inCity("la", losAngeles, c);
    auto inSanDiego = inCity("sd", sanDiego, d);

    const TruckByCurrentCityNameComparer compare;
    EXPECT_LT(compare.Compare(*onRoad, *inLosAngeles), 0);
    EXPECT_GT(compare.Compare(*inSanDiego, *onRoad), 0);
    EXPECT_EQ(compare.Compare(*onRoad, *alsoOnRoad), 0) << "two trucks on the road are equal";
    EXPECT_LT(compare.Compare(*inLosAngeles, *inSanDiego), 0);
    EXPECT_EQ(compare.Compare(*inSanDiego, *inSanDiego), 0);

    struct Names {
        const char* a;
        const char* b;
        int order;
    };
    // Case is ignored at first, so "austin" precedes "Boston"; if only case differs, lower case
    // comes first. A space sorts before a letter, which puts "New York" before "Newark".
    const Names names[] = {{"austin", "Boston", -1},   {"St. Louis", "Salt Lake City", 1},
                           {"New York", "Newark", -1}, {"denver", "Denver", -1},
                           {"Omaha", "Omaha", 0},      {"Reno", "Redding", 1}};
    for (const Names& n : names) {
        SCOPED_TRACE(std::string(n.a) + " / " + n.b);
        EXPECT_EQ(TruckByCurrentCityNameComparer::CompareNames(n.a, n.b), n.order);
        // Swapping the names must give exactly the opposite sign, or a sort using this order would
        // be inconsistent.
        EXPECT_EQ(TruckByCurrentCityNameComparer::CompareNames(n.b, n.a), -n.order);
    }
}
