/*
 * Drives the map screens of a whole headless game through clicks and dialog buttons, then checks
 * what changed in the cities, the wallet and the active screen. The fixture starts a fresh game
 * scene for each test and takes it down afterwards. A typical test opens the world map from the
 * City screen's menu, clicks a city dot or a truck marker, answers the dialog on top and reads the
 * result back. The dialog stack is reached through static functions rather than through the game,
 * so it has to be emptied around each scene. City keys are written straight into the wallet, which
 * lets a test decide what an unlock can afford.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "fleet/Truck.h"
#include "progression/TaskSystem.h"
#include "shell/Game.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/GameMenu.h"
#include "ui/MenuButton.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/Map.h"
#include "world/MapData.h"
#include "world/MapInfo.h"
#include "world/StartingCitySelectorMap.h"
#include "world/WorldMap.h"

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

namespace {

// The game scene with its own screens at 1280 x 720, opened on the City screen of San Diego (San Diego and
// Los Angeles unlocked), with helpers to find cities by their place in the graph and to answer dialogs.
class WorldMapTest : public ::testing::Test {
protected:
    WorldMapTest() {
        // The stack is static, so a dialog left by an earlier test would still be there when this
        // scene starts.
        DialogSystem::ClearStack();
        GameSceneHarness::Options options;
        options.gameScreens = true;
        options.screen = {1280, 720};
        harness = std::make_unique<GameSceneHarness>(options);
        harness->Start();
        // Drops whatever the start itself put up, so the top dialog a test reads is one that the
        // test caused.
        DialogSystem::ClearStack();
    }
    ~WorldMapTest() override {
        // Goes before the reset, so the dialogs leave while the scene they were shown in still
        // exists.
        DialogSystem::ClearStack();
        harness.reset();
    }

    Game& TheGame() { return harness->Game(); }
    WorldMap& World() { return *TheGame().GetScreen<WorldMap>(); }
    Map& TheMap() { return *World().GetMap(); }
    // The name must match a city exactly, because the result is taken from the found iterator.
    CityData& Named(const std::string& name) {
        const auto& cities = TheGame().Cities();
        const auto found =
            std::find_if(cities.begin(), cities.end(), [&](const CityData* c) { return c->name == name; });
        EXPECT_NE(found, cities.end()) << name;
        return **found;
    }
    // Reads the full road list of the city, so it also works for a locked city; one unlocked end
    // is enough.
    static bool HasUnlockedNeighbour(const CityData& city) {
        for (const auto& road : city.edges) {
            if (road.city->unlocked) {
                return true;
            }
        }
        return false;
    }
    // The first locked city in map order that is (or is not) next to an unlocked one.
    CityData& LockedCity(bool connected) {
        for (CityData* city : TheGame().Cities()) {
            // Comparing with the flag serves both wishes: true picks a locked city with an
            // unlocked neighbour, false picks one whose neighbours are all locked.
            if (!city->unlocked && HasUnlockedNeighbour(*city) == connected) {
                return *city;
            }
        }
        ADD_FAILURE() << "no such city";
        // The failure above does not leave the function and a reference has to be returned, so the
        // first city fills in for a test that has already failed.
        return *TheGame().Cities().front();
    }
    MapDot& DotOf(const CityData& city) { return *TheMap().DotOf(city); }
    // Each call yields a different truck: it takes the first one not yet owned, and the grant
    // makes the next call skip it.
    Truck& OwnedTruckIn(CityData& city) {
        auto& trucks = TheGame().World().allTrucks;
        const auto found = std::find_if(trucks.begin(), trucks.end(), [](const Truck* t) { return !t->Owned(); });
        EXPECT_NE(found, trucks.end());
        Truck& truck = **found;
        EXPECT_TRUE(truck.GrantReward(TheGame(), Analytics::Source::BuyTruck, "test"));
        // Comes after the grant, so the truck ends up in the wanted city wherever the grant placed
        // it.
        truck.MoveToCity(city);
        return truck;
    }
    std::int64_t Keys() { return TheGame().PlayerWallet().AmountOf(CurrencyType::CityKeys); }
    // Replaces the balance instead of adding to it, so earlier rewards or charges do not matter.
    void SetKeys(std::int64_t amount) {
        TheGame().PlayerWallet().currencies[CurrencyType::CityKeys] = Currency(CurrencyType::CityKeys, amount);
    }
    static std::string TopHeader() { return KivvyTest::TopDialogHeader(); }
    static std::string TopText() { return KivvyTest::TopDialogText(); }
    // Needs an open dialog and an exact label. It returns right after the click, because the click
    // can close the dialog whose buttons the loop is walking.
    static void ClickTop(const std::string& label) {
        for (const auto& button : DialogSystem::TopDialog()->Buttons()) {
            if (button.Get() != nullptr && button.Get()->Label() == label) {
                button.Get()->Click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << label;
    }
    // The map as the player opens it: the bottom menu's map button on the City screen.
    void OpenWorldMap() {
        GameMenu* menu = TheGame().GetScreen<City>()->gameMenu.Get();
        // A fatal assertion in a helper ends only the helper; the calling test goes on with its
        // next line.
        ASSERT_NE(menu, nullptr);
        menu->OpenMap();
        ASSERT_EQ(TheGame().activeScreen.Get(), &World());
    }
    void KeepScreenshot(const char* file) {
        // One frame is run first so that the picture shows the latest changes. It runs even when
        // no picture is wanted, so a test behaves the same with and without screenshots.
        harness->Headless().Step(1.0 / 60.0);
        // Pictures are written only when the variable names a folder, and a failed save is
        // ignored, so screenshots cannot fail a test.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness->Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    // Held by pointer so that the constructor can fill in the options first and the destructor can
    // choose the moment the scene goes.
    std::unique_ptr<GameSceneHarness> harness;
};

TEST_F(WorldMapTest, ALockedCityIsUnlockedWithCityKeysAndGetsItsJobsAtOnce) {
    OpenWorldMap();
    EXPECT_TRUE(TheMap().ActiveInHierarchy());
    const int unlockedBefore = TheGame().UnlockedCities();
    const std::int64_t price = TheGame().GetUnlockCityCost(-1).Amount;
    // With a price of zero the later balance check could not show that anything was charged.
    ASSERT_GT(price, 0);
    // Two keys more than the price: if the price were 5, the 7 keys would have to drop to exactly
    // 2, so both a missing and a double charge would show.
    SetKeys(price + 2);
    World().Show(); // the labels read the balance when the screen shows
    EXPECT_EQ(World().unlockedCitiesLabel.Get()->GetText(), "CITIES UNLOCKED: " + std::to_string(unlockedBefore));
    EXPECT_EQ(World().availableCityKeysLabel.Get()->GetText(), std::to_string(price + 2));

    // The city has to touch an unlocked one, since an unlinked city is refused even when the keys
    // suffice.
    CityData& city = LockedCity(true);
    ASSERT_TRUE(city.cargo.empty());
    TheMap().CenterOnMapDot(DotOf(city));
    TheMap().OnCityClick(DotOf(city));
    EXPECT_EQ(TopHeader(), "Unlock " + city.name);
    EXPECT_EQ(TopText(),
              "Do you want to unlock " + city.name + " for " + TheGame().GetUnlockCityCost(-1).ToString() + "?");
    EXPECT_TRUE(DialogSystem::TopDialog()->HeaderDecorationShown());
    KeepScreenshot("world_map_locked_city.png");

    ClickTop("yes");
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    EXPECT_TRUE(city.unlocked);
    EXPECT_EQ(Keys(), 2);
    EXPECT_FALSE(city.cargo.empty()) << "its first jobs come with the unlock";
    EXPECT_EQ(DotOf(city).state, SelectableState::Deselected) << "the dot shows it open at once";
    EXPECT_EQ(World().unlockedCitiesLabel.Get()->GetText(), "CITIES UNLOCKED: " + std::to_string(unlockedBefore + 1));
    EXPECT_EQ(World().availableCityKeysLabel.Get()->GetText(), "2");
    EXPECT_EQ(TheGame().activeScreen.Get(), &World()) << "the player stays on the map";
    TheMap().CenterOnMapDot(DotOf(city));
    KeepScreenshot("world_map_unlocked_city.png");

    // An open city's dot opens its City screen.
    TheMap().OnCityClick(DotOf(city));
    City& screen = *TheGame().GetScreen<City>();
    EXPECT_EQ(TheGame().activeScreen.Get(), &screen);
    EXPECT_EQ(screen.ShownCity(), &city);
    EXPECT_FALSE(TheMap().ActiveSelf()) << "the map hides with its screen";
}

TEST_F(WorldMapTest, ARefusedUnlockChargesNothingAndLeavesTheCityLocked) {
    struct Case {
        const char* name;
        bool connected;
        std::int64_t keys;
        std::string header; // of the dialog that explains the refusal
    };
    // Each case breaks a different rule: the first city is linked but the wallet is empty, the
    // second has keys to spend but no unlocked neighbour.
    const Case cases[] = {
        {"not enough keys", true, 0, "Not enough city keys!"},
        {"no unlocked neighbour", false, 50, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in the same game, and the first one leaves its refusal dialog open.
        DialogSystem::ClearStack();
        OpenWorldMap();
        SetKeys(c.keys);
        CityData& city = LockedCity(c.connected);
        // The question appears even when the unlock cannot succeed; the refusal comes only after
        // the yes, as a new dialog on top.
        World().ShowUnlockCityDialog(DotOf(city));
        ClickTop("yes");
        // The second case's header contains the city's name, known only once the city has been
        // picked, so it is put together here.
        EXPECT_EQ(TopHeader(), c.connected ? c.header : city.name + " city");
        if (!c.connected) {
            EXPECT_EQ(TopText(), "You can only access cities linked to unlocked cities");
        }
        EXPECT_FALSE(city.unlocked);
        EXPECT_TRUE(city.cargo.empty());
        EXPECT_EQ(Keys(), c.keys);
    }
}

TEST_F(WorldMapTest, ATruckMarkerOpensItsCityAndOnTheRoadNothingWithoutAnEnRouteScreen) {
    CityData& losAngeles = Named("Los Angeles");
    Truck& truck = OwnedTruckIn(losAngeles);
    OpenWorldMap();
    World().OnTruckClick(truck);
    EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<City>());
    EXPECT_EQ(TheGame().GetScreen<City>()->ShownTruck(), &truck);

    // The click above left for the City screen, so the map has to be opened again before the
    // second half.
    OpenWorldMap();
    // The route begins in the city where the truck stands; from here on the same marker click has
    // to take the other path.
    ASSERT_TRUE(truck.StartRoute({&losAngeles, &Named("San Diego")}, harness->wall.UtcNow()));
    std::vector<Truck*> shown;
    // The hook takes the place of a screen for trucks on the road and notes which truck it was
    // handed.
    World().openEnRoute = [&](WorldMap&, Truck& onTheRoad) { shown.push_back(&onTheRoad); };
    World().OnTruckClick(truck);
    EXPECT_EQ(shown, std::vector<Truck*>{&truck});
    // With the hook empty, a click on a moving truck must leave the player on the map.
    World().openEnRoute = {};
    World().OnTruckClick(truck);
    EXPECT_EQ(TheGame().activeScreen.Get(), &World());
}

TEST_F(WorldMapTest, TheUnlockCityTutorialIsDueOnTheUnlockStepAndSkipsItsOwnCity) {
    TaskSystem& tasks = *TheGame().saveData.taskSystem;
    tasks.activeCampaignTaskData = GameTaskData{};
    // An active campaign task alone is not enough; the tutorial becomes due once the task carries
    // the right id.
    EXPECT_FALSE(WorldMap::UnlockCityTutorialDue(TheGame()));
    tasks.activeCampaignTaskData->id = "campaign_1";
    EXPECT_TRUE(WorldMap::UnlockCityTutorialDue(TheGame())) << "two cities unlocked";
    int started = 0;
    std::vector<std::string> advanced;
    // Both hooks must be in place before the map opens, because opening it is what starts the
    // tutorial.
    World().startUnlockCityTutorial = [&](WorldMap&) { ++started; };
    World().advanceUnlockCityTutorial = [&](WorldMap&, CityData& city) { advanced.push_back(city.name); };
    OpenWorldMap();
    EXPECT_EQ(started, 1);

    // San Diego is the tutorial's own city: closed again and bought back, it does not move the tutorial on.
    CityData& sanDiego = Named("San Diego");
    // Locking the city again lets the test buy it back through the ordinary unlock dialog.
    TheGame().LockCity(sanDiego);
    SetKeys(100);
    World().ShowUnlockCityDialog(DotOf(sanDiego));
    ClickTop("yes");
    ASSERT_TRUE(sanDiego.unlocked);
    EXPECT_TRUE(advanced.empty());
    CityData& other = LockedCity(true);
    World().ShowUnlockCityDialog(DotOf(other));
    ClickTop("yes");
    ASSERT_TRUE(other.unlocked);
    EXPECT_EQ(advanced, std::vector<std::string>{other.name});
    // The count goes from two to one when San Diego is locked, back to two when it is bought, and
    // to three with the other city, which ends the condition.
    EXPECT_FALSE(WorldMap::UnlockCityTutorialDue(TheGame())) << "three cities unlocked";
}

TEST_F(WorldMapTest, ADeployedTruckMovesToTheClickedCityOnceAndItsCityScreenOpens) {
    CityData& sanDiego = Named("San Diego");
    CityData& losAngeles = Named("Los Angeles");
    Truck& standing = OwnedTruckIn(losAngeles); // already there: the City screen shows it first
    Truck& bought = OwnedTruckIn(sanDiego);
    auto& selector = *TheGame().ShowScreen<StartingCitySelectorMap>();
    // The selector has to know which truck it is placing before a city is clicked.
    selector.Load(bought);
    EXPECT_EQ(selector.ToString(), "WORLD MAP");

    // A locked city offers its unlock and keeps the truck where it is.
    CityData& locked = LockedCity(true);
    // The click goes to the world map's own map object, yet the selector on screen is the one that
    // has to answer it.
    TheMap().OnCityClick(DotOf(locked));
    EXPECT_EQ(TopHeader(), "Unlock " + locked.name);
    EXPECT_EQ(bought.CurrentCity(), &sanDiego);
    DialogSystem::ClearStack();

    TheMap().OnCityClick(DotOf(losAngeles));
    // Counting instead of searching catches a truck that is listed twice as well as one left
    // behind in its old city.
    EXPECT_EQ(std::count(sanDiego.trucks.begin(), sanDiego.trucks.end(), &bought), 0);
    EXPECT_EQ(std::count(losAngeles.trucks.begin(), losAngeles.trucks.end(), &bought), 1);
    EXPECT_EQ(bought.truckData->route.front(), &losAngeles);
    EXPECT_EQ(TopHeader(), "VEHICLE DEPLOYED");
    EXPECT_EQ(TopText(), "Your vehicle has been deployed in \n<color=#5CFF16>Los Angeles</color>");
    EXPECT_NE(DialogSystem::TopDialog()->HeaderDecoration(), nullptr);
    // Los Angeles now holds the standing truck and the deployed one, hence two, while San Diego
    // has lost its only one.
    EXPECT_EQ(DotOf(losAngeles).TruckCount(), 2) << "the map counts the deployed truck at once";
    EXPECT_EQ(DotOf(sanDiego).TruckCount(), 0);
    KeepScreenshot("world_map_deployed.png");

    ClickTop("OK");
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    City& city = *TheGame().GetScreen<City>();
    EXPECT_EQ(TheGame().activeScreen.Get(), &city);
    EXPECT_EQ(city.ShownCity(), &losAngeles);
    EXPECT_EQ(city.ShownTruck(), &standing) << "the city's first truck, not necessarily the deployed one";
    // Repeated after the OK, over all cities, to show that closing the dialog did not move or list
    // the truck a second time.
    for (CityData* each : TheGame().Cities()) {
        EXPECT_LE(std::count(each->trucks.begin(), each->trucks.end(), &bought), each == &losAngeles ? 1 : 0)
            << each->name;
    }
}

TEST_F(WorldMapTest, TheLegendOpensOnItsFirstPageAndEachTabShowsOnlyItsOwn) {
    OpenWorldMap();
    // The cast gives null both for a path that finds no node and for a node that is not a button.
    auto* legend = dynamic_cast<Engine::Button*>(harness->Scene().Find("Canvas/Game/WorldMap/SafeArea/Legend"));
    ASSERT_NE(legend, nullptr);
    legend->Click();
    MapInfo& info = *TheGame().GetScreen<MapInfo>();
    ASSERT_EQ(TheGame().activeScreen.Get(), &info);
    EXPECT_FALSE(TheMap().ActiveSelf());
    ASSERT_EQ(info.menuButtons.size(), 5u);
    // Listed in the order of the menu buttons, since the check below uses one index for page,
    // toggle and background.
    const std::vector<Engine::Node*> pages = {info.citiesContainer.Get(), info.roadsContainer.Get(),
                                              info.cargoContainer.Get(), info.modifiersContainer.Get(),
                                              info.rewardsContainer.Get()};
    // Checks every tab, not just the chosen one, so a page that stays open beside the new one is
    // caught.
    auto expectOnly = [&](std::size_t page) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pages[i]->ActiveSelf(), i == page);
            EXPECT_EQ(info.menuButtons[i].Get()->toggle.Get()->IsOn(), i == page);
            EXPECT_EQ(info.menuButtons[i].Get()->selectedBackground.Get()->ActiveSelf(), i == page);
        }
    };
    expectOnly(0);
    // The order jumps back and forth, so hiding the old page cannot depend on its being the
    // neighbour. It ends on tab 2, which makes the return to the first page below a real change.
    for (std::size_t tab : {3u, 1u, 4u, 2u}) {
        info.menuButtons[tab].Get()->toggle.Get()->SetIsOn(true);
        expectOnly(tab);
        KeepScreenshot(("map_info_" + std::to_string(tab) + ".png").c_str());
    }
    info.Load(); // opened again: the first page
    expectOnly(0);
    KeepScreenshot("map_info_0.png");

    // One step back is enough although several tabs were opened, so switching tabs must not count
    // as navigation.
    TheGame().NavigateBack(false);
    EXPECT_EQ(TheGame().activeScreen.Get(), &World());
    EXPECT_TRUE(TheMap().ActiveSelf());
}

} // namespace
