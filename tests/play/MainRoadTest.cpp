/*
 * Plays one delivery through the game's real screens by pressing their buttons. A single crate job
 * is placed in San Diego, picked and confirmed on the job screen, ridden on the road screen and
 * delivered in Los Angeles. The fixture starts a headless game and grants it a truck, and the test
 * checks after the presses which screen is active. Screens are fetched by type and later compared
 * by address, so the City screen shown on arrival must be the same object that was loaded at the
 * start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/ui/Button.h"
#include "fleet/FuelBar.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckState.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "world/Cargo.h"
#include "world/CargoSelector.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/EnRoute.h"
#include "world/JobSelectionMap.h"
#include "world/JobSystem.h"
#include "world/Map.h"

using namespace Kivvy;

namespace {

// The game's own screens, a truck owned in San Diego: the road of one job from the City screen to the road
// screen and back to the City screen of the destination, through real presses.
class MainRoadTest : public testing::Test {
protected:
    // The scene has to be started before the truck can be looked up and granted. The short advance
    // lets the game run on the grant before a test reads its state.
    MainRoadTest() : harness(KivvyTest::GameSceneHarness::Options{.screen = {1280, 720}, .gameScreens = true}) {
        harness.Start();
        truck = TheGame().FindTruck("rattler");
        EXPECT_TRUE(truck->GrantReward(TheGame(), Analytics::Source::GameTask, "test"));
        harness.Advance(0.1);
    }
    // The dialog stack is static and would carry over into the next test. This body runs before
    // the members are destroyed, so the harness still exists while the stack is emptied.
    ~MainRoadTest() override { DialogSystem::ClearStack(); }

    Game& TheGame() { return harness.Game(); }
    CityData& Named(const std::string& name) {
        for (CityData* city : TheGame().Cities()) {
            if (city->name == name) {
                return *city;
            }
        }
        // The function returns a reference and so has no null to give back; an unknown name ends
        // the test with an exception instead.
        throw std::logic_error("no city " + name);
    }
    // Writes nothing unless KIVVY_SCREENSHOTS names a folder. The result of the save is dropped,
    // so a failed screenshot does not fail the test.
    void KeepScreenshot(const char* file) {
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    KivvyTest::GameSceneHarness harness;
    Truck* truck = nullptr;
};

TEST_F(MainRoadTest, AJobFromTheCityScreenRidesOnTheRoadScreenAndArrivesAtTheDestinationsCityScreen) {
    // One job of the test's own waits in San Diego.
    CityData& sanDiego = Named("San Diego");
    for (const CargoHandle& job : sanDiego.cargo) {
        (void)TheGame().Jobs()->CleanUpCargo(job);
    }
    // The handles go after their jobs were cleaned up. The job created below is then the only one
    // in the city, which the check for exactly one selector relies on.
    sanDiego.cargo.clear();
    CargoData record;
    record.currentCity = record.startCity = &sanDiego;
    record.endCity = &Named("Los Angeles");
    record.cargoType = CargoType::Crate;
    record.reward = {CurrencyType::Coins, 40};
    // The handle is kept until the end of the test, because it turns false once the job is gone
    // and so shows the delivery.
    const CargoHandle job = TheGame().Jobs()->CreateCargoFromCargoData(record);
    sanDiego.cargo.push_back(job);

    auto* city = TheGame().GetScreen<City>();
    ASSERT_NE(city, nullptr);
    city->Load(&sanDiego, truck);
    harness.Advance(0.1);
    ASSERT_TRUE(harness.Press(*city->jobsButton.Get()));
    auto* jobs = TheGame().GetScreen<JobSelectionMap>();
    ASSERT_EQ(TheGame().activeScreen.Get(), jobs);
    ASSERT_EQ(jobs->ActiveSelectors().size(), 1u);
    ASSERT_TRUE(harness.Press(*jobs->ActiveSelectors().front()->button.Get()));
    Map& map = *jobs->GetMap();
    ASSERT_TRUE(harness.Press(*map.DotNodeOf(*map.DotOf(Named("Los Angeles")))));
    KeepScreenshot("main_road_jobs.png");
    ASSERT_TRUE(harness.Press(*jobs->confirmButton.Get()));

    auto* road = TheGame().GetScreen<EnRoute>();
    ASSERT_EQ(TheGame().activeScreen.Get(), road);
    EXPECT_TRUE(HasFlag(truck->State(), TruckState::EnRoute));
    EXPECT_EQ(TheGame().screenStack.size(), 1u) << "the road screen is a root";
    const auto bars = road->FindAllInChildren<FuelBar>(Engine::IncludeInactive::No);
    EXPECT_EQ(bars.size(), 1u) << "the road screen shows the truck's fuel";
    harness.Advance(1.0);
    KeepScreenshot("main_road_driving.png");

    // Runs one simulated second per pass and stops on arrival. The bound of 3600 makes a truck
    // that never arrives fail the assertion below instead of looping forever.
    for (int second = 0; second < 3600 && !HasFlag(truck->State(), TruckState::InCity); ++second) {
        harness.Advance(1.0);
    }
    ASSERT_TRUE(HasFlag(truck->State(), TruckState::InCity));
    // One more second gives the change of screen time to happen after the truck's state has
    // changed.
    harness.Advance(1.0);
    EXPECT_EQ(TheGame().activeScreen.Get(), city) << "the arrival hands over to the City screen";
    EXPECT_EQ(city->ShownCity(), &Named("Los Angeles"));
    EXPECT_EQ(city->ShownTruck(), truck);
    EXPECT_FALSE(job) << "the job was delivered";
    KeepScreenshot("main_road_arrived.png");

    // The truck's own screen shows its fuel too.
    ASSERT_TRUE(harness.Press(*city->truckDetailsButton.Get()));
    auto* detail = TheGame().GetScreen<TruckDetail>();
    ASSERT_EQ(TheGame().activeScreen.Get(), detail);
    ASSERT_NE(detail->fuelBar.Get(), nullptr);
    EXPECT_TRUE(detail->fuelBar.Get()->ActiveInHierarchy());
    harness.Advance(1.0);
    KeepScreenshot("main_road_truck_detail.png");
}

} // namespace
