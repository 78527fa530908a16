/*
 * Runs the real game scene headless and drives the city screen with the screens around it: city
 * details, road, shop, jobs and truck screens. Tests usually unlock cities and place trucks
 * through the fixture's helpers, load a screen, press its buttons or call its handlers, and read
 * back labels, dialogs, wallet and logged shop entries. Changes made straight to the data show
 * only after a tick, a load or a label update, so those calls come before the checks. The dialog
 * stack is shared and not owned by the scene, so the fixture clears it around each scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "fleet/FuelBar.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/VehiclePart.h"
#include "fleet/TruckView.h"
#include "shell/TimeFormat.h"
#include "shell/Game.h"
#include "support/AnalyticsReading.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/AudioManager.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/NotifiableNodeNotification.h"
#include "ui/Shop.h"
#include "world/Cargo.h"
#include "world/CargoView.h"
#include "ui/WatchAds.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/CityDetails.h"
#include "world/CitySign.h"
#include "world/EnRoute.h"
#include "world/JobSelectionMap.h"
#include "world/JobSystem.h"

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

namespace {

GameSceneHarness::Options WithTheGameScreens() {
    GameSceneHarness::Options options;
    options.gameScreens = true;
    options.screen = {1280, 720};
    return options;
}

SoundCatalogue Tunes() {
    SoundCatalogue catalogue;
    // The third field is true for LowFuel alone, picked by its first letter; another clip whose
    // name begins with L would get it as well.
    for (const char* name : {"CityTuneCoast", "CityTuneSouth", "LowFuel"}) {
        catalogue.generalSounds.push_back({name, Engine::SynthesiseTone(name, 440, 8.0), name[0] == 'L'});
    }
    return catalogue;
}

// The game scene with its own screens at 1280 x 720, a silent sound player, and helpers to stand trucks in
// cities and to answer the dialogs.
class CityScreenTest : public ::testing::Test {
protected:
    CityScreenTest() { Reset(); }
    ~CityScreenTest() override {
        // The stack is reached through static calls and outlives the scene, so it is emptied while
        // the dialogs in it still exist, and only then is the scene destroyed.
        DialogSystem::ClearStack();
        harness.reset();
    }

    // A fresh scene, for each case of a table.
    void Reset() {
        // The old scene goes before the new one is made, so two never exist side by side. Pointers
        // and references taken from the earlier scene are dead after this call, which is why table
        // cases look up their cities and trucks again.
        DialogSystem::ClearStack();
        harness.reset();
        harness = std::make_unique<GameSceneHarness>(WithTheGameScreens());
        // Added before the start so that the sound player is part of the scene when it starts. The
        // scene owns it; the fixture keeps only a pointer, renewed at each reset.
        audio = &harness->Scene().Root().AddChild<AudioManager>(&output, *harness->store, Tunes());
        harness->Start();
        // Closes whatever the start itself opened, so the top dialog in a test is one that the
        // test caused.
        DialogSystem::ClearStack();
    }

    Game& TheGame() { return harness->Game(); }
    City& Screen() { return *TheGame().GetScreen<City>(); }
    CityDetails& Details() { return *TheGame().GetScreen<CityDetails>(); }
    CityData& Named(const std::string& name) {
        const auto& cities = TheGame().Cities();
        const auto found =
            std::find_if(cities.begin(), cities.end(), [&](const CityData* c) { return c->name == name; });
        EXPECT_NE(found, cities.end()) << name;
        return **found;
    }
    // Opens the city without the neighbour rule, payment or new jobs, so tests can open any city
    // in any order and keep their key balance.
    void Unlock(const std::string& name) { (void)TheGame().UnlockCity(Named(name), UnlockCityOptions::None); }
    // A truck for sale made the player's, standing in the city.
    Truck& OwnedTruckIn(CityData& city) {
        // Takes the first truck not owned yet, so a second call hands out a different one. The
        // grant comes before the move, since the truck has to be the player's when it is placed in
        // the city.
        Game& game = TheGame();
        const auto found =
            std::find_if(game.World().allTrucks.begin(), game.World().allTrucks.end(), [](const Truck* t) { return !t->Owned(); });
        EXPECT_NE(found, game.World().allTrucks.end());
        Truck& truck = **found;
        EXPECT_TRUE(truck.GrantReward(game, Analytics::Source::BuyTruck, "test"));
        truck.MoveToCity(city);
        return truck;
    }
    static std::string TopHeader() { return KivvyTest::TopDialogHeader(); }
    static std::string TopText() { return KivvyTest::TopDialogText(); }
    // In the questions used here button 0 declines and button 1 confirms.
    static void ClickTop(int index) { DialogSystem::TopDialog()->ButtonAt(index)->Click(); }
    std::int64_t Keys() { return TheGame().PlayerWallet().AmountOf(CurrencyType::CityKeys); }
    void SetBalance(CurrencyType type, std::int64_t amount) {
        TheGame().PlayerWallet().currencies[type] = Currency(type, amount);
    }
    void OpenDetailsOf(CityData& city) {
        // The details open for the city that the city screen shows, so the screen has to load it
        // first.
        Screen().Load(&city, nullptr);
        Screen().ShowCityDetails();
        ASSERT_EQ(TheGame().activeScreen.Get(), &Details());
    }
    // The sources of the shop entries logged so far, in order.
    std::vector<std::string> ShopEntries() const {
        std::vector<std::string> sources;
        for (const auto& event : harness->analytics.events) {
            for (const auto& parameter : event.parameters) {
                // A parameter value can hold several types; the result is null when it is not
                // text, and such a value is passed over.
                const auto* text = std::get_if<std::string>(&parameter.value);
                if (event.name == "shop_entered" && parameter.name == "source" && text != nullptr) {
                    sources.push_back(*text);
                }
            }
        }
        return sources;
    }
    void KeepScreenshot(const char* file) {
        // Pictures are written only when the variable names a folder. The result is dropped, so a
        // failed save does not fail a test.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness->Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    Engine::FrameClock audioClock;
    // Members are destroyed in reverse order: the harness with its scene goes first, then this
    // output, then the clock it was built on. Moving these lines would leave the sound player with
    // a dead output.
    Engine::SilentAudioOutput output{audioClock}; // outlives the harness's scene
    std::unique_ptr<GameSceneHarness> harness;
    AudioManager* audio = nullptr;
};

TEST_F(CityScreenTest, TheGameOpensOnTheCityScreenWhichShowsItsCityByDayAndByNight) {
    ASSERT_EQ(TheGame().activeScreen.Get(), &Screen());
    ASSERT_EQ(TheGame().screenStack.size(), 1u);
    // No truck is owned at this point, so the fuel bar is hidden and the truck button cannot be
    // pressed.
    EXPECT_EQ(Screen().ShownCity(), &Named("San Diego")) << "the first unlocked city, with no truck owned";
    EXPECT_EQ(Screen().ShownTruck(), nullptr);
    EXPECT_FALSE(Screen().fuelBar.Get()->ActiveSelf());
    EXPECT_FALSE(Screen().truckDetailsButton.Get()->Interactable());
    EXPECT_TRUE(Screen().adsButton.Get()->ActiveSelf()) << "the rewarded-ad ladder is there";
    ASSERT_TRUE(Screen().shopButton.Get()->ActiveSelf());
    // Taken before the click, to show that the single entry found afterwards comes from the shop
    // button and not from opening the game.
    EXPECT_EQ(ShopEntries(), std::vector<std::string>{});
    Screen().shopButton.Get()->Click();
    EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<Shop>());
    EXPECT_EQ(ShopEntries(), std::vector<std::string>{"city"});
}

TEST_F(CityScreenTest, EachCityTypeHasItsDayAndNightPictures) {
    // All three lie near 120 degrees west: 8 h behind UTC, so 20:00 UTC is noon and 08:00 UTC midnight.
    struct Case {
        const char* city;
        const char* type;
    };
    const Case cases[] = {{"San Diego", "normal"}, {"Los Angeles", "star"}, {"Redding", "problematic"}};
    const Engine::Assets& assets = *harness->Scene().GetAssets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city);
        Unlock(c.city);
        Screen().Load(&Named(c.city), nullptr);
        for (const char* when : {"day", "night"}) {
            const int hour = std::string(when) == "day" ? 20 : 8;
            // The tick receives the time as an argument, so day and night do not depend on the
            // clock of the machine or of the harness.
            Screen().Tick(Engine::DateTime(2026, 6, 1, hour, 0, 0, Engine::DateTimeKind::Utc));
            const std::string back = std::string("city/") + c.type + "_back_" + when;
            const std::string front = std::string("city/") + c.type + "_front_" + when;
            EXPECT_EQ(Screen().background.Get()->GetSprite(), assets.Sprites().Find(back)) << back;
            EXPECT_EQ(Screen().foreground.Get()->GetSprite(), assets.Sprites().Find(front)) << front;
            // Without this check a missing picture could match an empty background, since both
            // would be null.
            EXPECT_NE(assets.Sprites().Find(back), nullptr);
            harness->Headless().Step(1.0 / 60.0); // drawn, for the screenshot
            KeepScreenshot((std::string("city_") + c.type + "_" + when + ".png").c_str());
        }
    }
}

TEST_F(CityScreenTest, ATruckStandingInTheCityIsShownWithItsFuelAndLoad) {
    CityData& losAngeles = Named("Los Angeles");
    Truck& truck = OwnedTruckIn(losAngeles);
    Screen().Load(&losAngeles, nullptr);
    // No truck was passed to the load, so the screen has to find one standing in the city by
    // itself.
    EXPECT_EQ(Screen().ShownTruck(), &truck) << "the city's first active truck";
    ASSERT_NE(Screen().truckHolder.Get(), nullptr);
    EXPECT_EQ(Screen().truckHolder.Get()->ChildCount(), 1u) << "the truck's stand-in view";
    EXPECT_TRUE(Screen().fuelBar.Get()->ActiveSelf());
    const FuelBar& bar = *Screen().fuelBar.Get();
    EXPECT_FLOAT_EQ(bar.progressBar.Get()->FillAmount(), truck.RangeRatio());
    EXPECT_TRUE(bar.rangeLabel.Get()->ActiveSelf());
    EXPECT_FALSE(bar.refuelingLabel.Get()->ActiveSelf());
    EXPECT_EQ(Screen().citySign.Get()->truckInfoLabel.Get()->GetText(),
              truck.vehicleName + " " + truck.GetReadableHoldersInfo());
    EXPECT_EQ(Screen().citySign.Get()->cityNameLabel.Get()->GetText(), "Los Angeles");
    harness->Advance(1.0);
    KeepScreenshot("city_truck.png");

    // Half empty: it refuels, with the countdown and the instant refill.
    truck.truckData->routeRange = truck.Range() * 0.5f;
    // The range was changed behind the screen's back; the tick makes it read the truck again and
    // swap the range label for the countdown and the refill price.
    Screen().Tick(harness->wall.UtcNow());
    EXPECT_TRUE(bar.refuelingLabel.Get()->ActiveSelf());
    EXPECT_TRUE(bar.refuelCountdownContainer.Get()->ActiveSelf());
    EXPECT_FALSE(bar.rangeLabel.Get()->ActiveSelf());
    EXPECT_TRUE(Screen().refillButton.Get()->ActiveSelf());
    EXPECT_EQ(Screen().refillPriceLabel.Get()->GetText(), std::to_string(truck.InstantRefillPrice().Amount));
    harness->Headless().Step(1.0 / 60.0);
    KeepScreenshot("city_refuel.png");

    // A load text of two lines needs the tall plate.
    CitySign& sign = *Screen().citySign.Get();
    sign.SetTruckInfoLabel("A very long truck name 1/2C 0/1A 0/1L 0/1F 0/1S");
    EXPECT_FLOAT_EQ(sign.truckNameBackground.Get()->Rect().sizeDelta.y, CitySign::TALL_BACKGROUND_HEIGHT);
    sign.SetTruckInfoLabel("Rattler 0/4C");
    EXPECT_FLOAT_EQ(sign.truckNameBackground.Get()->Rect().sizeDelta.y, CitySign::SHORT_BACKGROUND_HEIGHT);

    // Hiding must take the truck's view out of the holder, or the next truck shown would share the
    // place with it.
    Screen().Hide(false);
    EXPECT_EQ(Screen().truckHolder.Get()->ChildCount(), 0u) << "the view goes to the hidden holder";
}

// The cargo button opens the standing truck's hold: its jobs show on their slots, compacted when the screen
// opened, and hide again on the second press.
TEST_F(CityScreenTest, TheCargoButtonShowsTheTrucksJobsOnTheirSlots) {
    CityData& losAngeles = Named("Los Angeles");
    // This truck is asked for by name because the test needs one with three slots and a hold that
    // starts closed.
    Truck& truck = *TheGame().FindTruck("mule");
    ASSERT_TRUE(truck.GrantReward(TheGame(), Analytics::Source::BuyTruck, "test"));
    truck.MoveToCity(losAngeles);
    ASSERT_FALSE(truck.isCargoHoldActive) << "a box truck: its hold starts closed";
    std::vector<CargoHandle> jobs;
    for (int i = 0; i < 2; ++i) {
        CargoData record;
        // The jobs have to start where the truck stands, and end elsewhere, to be carried as a
        // normal load.
        record.currentCity = record.startCity = &losAngeles;
        record.endCity = &Named("San Diego");
        record.cargoType = CargoType::Crate;
        jobs.push_back(TheGame().Jobs()->CreateCargoFromCargoData(record));
        ASSERT_TRUE(truck.LoadCargo(*jobs.back()));
    }
    // A gap in the slots: the screen closes it up when it opens.
    truck.cargoHolders[2].cargo = truck.cargoHolders[1].cargo;
    // The slots now read first job, empty, second job. Loading the screen has to move the second
    // job back to the middle slot.
    truck.cargoHolders[1].cargo.Reset();

    Screen().Load(&losAngeles, &truck);
    const std::vector<Cargo*> carried{jobs[0].Get(), jobs[1].Get()};
    // The order of the jobs must survive the compacting, not just their number.
    EXPECT_EQ(truck.AllCargo(), carried);
    const auto picturesShown = [&] {
        std::vector<bool> shown;
        for (std::size_t i = 0; i < truck.cargoHolders.size(); ++i) {
            const CargoHolder& holder = truck.cargoHolders[i];
            const Cargo* job = holder.cargo.Get();
            // Checks at every reading that a job's picture hangs on the slot that holds the job,
            // so a job moved by the compacting has to take its picture along.
            EXPECT_TRUE(job == nullptr || (job->view && job->view->Parent() == holder.cargoHolder.Get())) << i;
            // Visibility is read through the whole hierarchy, because a closed hold hides pictures
            // by way of their parents.
            shown.push_back(job != nullptr && job->view && job->view->ActiveInHierarchy());
        }
        return shown;
    };
    EXPECT_EQ(picturesShown(), (std::vector<bool>{false, false, false})) << "the hold is closed";
    ASSERT_TRUE(Screen().toggleCargoButton.Get()->ActiveInHierarchy());
    EXPECT_TRUE(harness->Press(*Screen().toggleCargoButton.Get()));
    EXPECT_EQ(picturesShown(), (std::vector<bool>{true, true, false}));
    harness->Advance(1.0 / 60.0);
    KeepScreenshot("city_cargo_shown.png");
    EXPECT_TRUE(harness->Press(*Screen().toggleCargoButton.Get()));
    EXPECT_EQ(picturesShown(), (std::vector<bool>{false, false, false}));
}

TEST_F(CityScreenTest, ClosingACityIsRefusedWithTheFirstFailingReason) {
    struct Case {
        const char* name;
        std::vector<const char*> unlock; // besides San Diego and Los Angeles
        enum { None, Active, Deactivated, OnRoute } truck;
        const char* closed;
        const char* refusal; // empty: allowed
    };
    // With Bakersfield open, Los Angeles is the only thing joining it to San Diego, so closing it
    // would split the network. With Phoenix open instead, San Diego and Phoenix stay joined
    // without Los Angeles, so the later cases fail only for their trucks. A deactivated truck does
    // not block the close.
    const Case cases[] = {
        {"the middle of a chain",
         {"Bakersfield"},
         Case::None,
         "Los Angeles",
         "Cannot close. This will break connection to other unlocked cities."},
        {"a ring", {"Phoenix"}, Case::None, "Los Angeles", ""},
        {"an active truck stands there",
         {"Phoenix"},
         Case::Active,
         "Los Angeles",
         "Cannot close. There are trucks in this city."},
        {"a truck drives there",
         {"Phoenix"},
         Case::OnRoute,
         "Los Angeles",
         "A Truck's route contains this city. Cannot close."},
        {"only a deactivated truck stands there", {"Phoenix"}, Case::Deactivated, "Los Angeles", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh scene, since granted trucks and closed cities would carry over
        // into the next.
        Reset();
        for (const char* name : c.unlock) {
            Unlock(name);
        }
        CityData& closed = Named(c.closed);
        if (c.truck == Case::Active || c.truck == Case::Deactivated) {
            Truck& truck = OwnedTruckIn(closed);
            // Deactivating is done on the truck's data directly; it still stands in the city.
            truck.truckData->deactivated = c.truck == Case::Deactivated;
            OwnedTruckIn(Named("San Diego")); // someone else to show after the close
        } else if (c.truck == Case::OnRoute) {
            Truck& truck = OwnedTruckIn(Named("San Diego"));
            // The truck has set out from San Diego towards the city, so the refusal comes from its
            // route and not from a truck standing there.
            ASSERT_TRUE(truck.StartRoute({&Named("San Diego"), &closed}, harness->wall.UtcNow()));
        }
        OpenDetailsOf(closed);
        Details().CloseThisCity();
        if (*c.refusal != '\0') {
            EXPECT_EQ(TopHeader(), "Close City");
            EXPECT_EQ(TopText(), c.refusal);
            EXPECT_TRUE(closed.unlocked);
            continue;
        }
        // The question and the refusal differ only in the case of one letter in the header: Close
        // city asks, Close City refuses.
        EXPECT_EQ(TopHeader(), "Close city");
        ClickTop(1);
        EXPECT_FALSE(closed.unlocked);
    }
}

TEST_F(CityScreenTest, TheLastCityCannotBeClosed) {
    CityData& losAngeles = Named("Los Angeles");
    // The game begins with San Diego and Los Angeles open, so locking one directly leaves a single
    // city.
    TheGame().LockCity(losAngeles);
    OpenDetailsOf(Named("San Diego"));
    Details().CloseThisCity();
    EXPECT_EQ(TopHeader(), "Close City");
    EXPECT_EQ(TopText(), "Cannot close. You must have at least one city.");
}

TEST_F(CityScreenTest, AClosedCityRefundsTheLatestUnlockAndTakesItsDeactivatedTrucksElsewhere) {
    Unlock("Phoenix");
    CityData& losAngeles = Named("Los Angeles");
    // Raised above 1 so that the reset of the level on closing can be seen.
    losAngeles.cityLevel = 3;
    Truck& parked = OwnedTruckIn(losAngeles);
    parked.truckData->deactivated = true;
    Truck& shown = OwnedTruckIn(Named("Phoenix"));
    // Three cities are open, so the refund is the price that was asked when two were. It is worked
    // out before the close, because closing lowers the count.
    const std::int64_t refund = TheGame().GetUnlockCityCost(TheGame().UnlockedCities() - 1).Amount;
    ASSERT_GT(refund, 0);
    const std::int64_t keysBefore = Keys();

    OpenDetailsOf(losAngeles);
    Details().CloseThisCity();
    ClickTop(1);

    EXPECT_EQ(Keys(), keysBefore + refund);
    EXPECT_FALSE(losAngeles.unlocked);
    EXPECT_EQ(losAngeles.cityLevel, 1);
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    EXPECT_EQ(TheGame().activeScreen.Get(), &Screen()) << "the popup went back";
    EXPECT_EQ(Screen().ShownTruck(), &shown) << "the city screen moved on to the next truck";
    EXPECT_TRUE(losAngeles.trucks.empty());
    // The front of the route is where a standing truck is saved. It must name an open city, since
    // loading unlocks the city a truck stands in.
    CityData* standsIn = parked.truckData->route.front();
    EXPECT_TRUE(standsIn->unlocked) << "a later load must not reopen the refunded city";
    EXPECT_EQ(standsIn, &Named("San Diego")) << "the first unlocked neighbour in map order";
    // The new city lists the truck exactly once, so moving it neither forgets nor doubles the
    // entry.
    EXPECT_EQ(std::count(standsIn->trucks.begin(), standsIn->trucks.end(), &parked), 1);

    // Opened again, the city has to show the values of level 1 and none left over from level 3.
    Unlock("Los Angeles");
    OpenDetailsOf(losAngeles);
    EXPECT_EQ(Details().cityNameLabel.Get()->GetText(), "Los Angeles");
    EXPECT_EQ(Details().numberOfJobsLabel.Get()->GetText(), std::to_string(losAngeles.CurrentCityNumberOfMaxJobs()));
    EXPECT_EQ(losAngeles.cityLevel, 1);
}

TEST_F(CityScreenTest, AParkedTruckReactivatedAfterTheCloseDoesNotReopenTheCity) {
    Unlock("Phoenix");
    CityData& losAngeles = Named("Los Angeles");
    Truck& parked = OwnedTruckIn(losAngeles);
    parked.truckData->deactivated = true;
    // Gives the city screen another truck to move on to after the close.
    OwnedTruckIn(Named("Phoenix"));
    OpenDetailsOf(losAngeles);
    Details().CloseThisCity();
    ClickTop(1);
    ASSERT_FALSE(losAngeles.unlocked);

    // Reactivating costs coins, so the wallet is filled well beyond the need.
    SetBalance(CurrencyType::Coins, 100000);
    ASSERT_TRUE(TheGame().ReactivateTruck(parked));
    TheGame().LoadTrucks(); // the load's truck step unlocks the city each truck stands in
    // If the truck were still recorded in the closed city, the load above would open it again, and
    // the player would have both the city and the refunded keys.
    EXPECT_FALSE(losAngeles.unlocked) << "its keys were refunded";
    EXPECT_EQ(parked.CurrentCity(), &Named("San Diego"));
}

TEST_F(CityScreenTest, AnUpgradeIsPaidAfterTheQuestionAndRefusedWithoutTheCoins) {
    struct Case {
        const char* name;
        std::int64_t coins;
        int button; // 0: NO, 1: yes
        bool upgraded;
    };
    const Case cases[] = {
        {"confirmed and paid", 100000, 1, true},
        {"declined", 100000, 0, false},
        {"too few coins", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CityData& sanDiego = Named("San Diego");
        SetBalance(CurrencyType::Coins, c.coins);
        SetBalance(CurrencyType::Zindo, 0);
        int raised = 0;
        // The event is shared by the class, so the connection lives only as long as one case and
        // cannot count upgrades of the next.
        const Engine::ScopedConnection counting = CityDetails::onCityUpgraded.Add([&raised] { ++raised; });
        OpenDetailsOf(sanDiego);
        // Kept before the upgrade, because afterwards the city answers with the price of the step
        // after it.
        const std::int64_t price = sanDiego.NextLevelPrice()->Amount;
        EXPECT_EQ(Details().upgradeButtonText.Get()->GetText(), "Upgrade 2\n" + sanDiego.NextLevelPrice()->ToString());
        Details().UpgradeCityLevel();
        EXPECT_EQ(TopHeader(), "Upgrade");
        ClickTop(c.button);
        EXPECT_EQ(sanDiego.cityLevel, c.upgraded ? 2 : 1);
        // The event is raised only for a paid upgrade, not for a declined or refused one.
        EXPECT_EQ(raised, c.upgraded ? 1 : 0);
        EXPECT_EQ(TheGame().PlayerWallet().AmountOf(CurrencyType::Coins), c.coins - (c.upgraded ? price : 0));
        // Confirming without enough coins replaces the question with another dialog, so the header
        // must no longer be the question's.
        if (c.coins < price && c.button == 1) {
            EXPECT_TRUE(DialogSystem::IsDialogVisible()) << "the wallet's shortage dialog";
            EXPECT_NE(TopHeader(), "Upgrade");
        }
        if (c.upgraded) {
            EXPECT_EQ(Details().upgradeButtonText.Get()->GetText(),
                      "Upgrade 3\n" + sanDiego.NextLevelPrice()->ToString())
                << "the labels follow the new level";
        }
    }
}

TEST_F(CityScreenTest, TheDetailsShowTheLevelsAndNoNextColumnAtTheTop) {
    CityData& sanDiego = Named("San Diego");
    sanDiego.cityLevel = 2;
    OpenDetailsOf(sanDiego);
    EXPECT_EQ(Details().refillBoostLabel.Get()->GetText(), "10%");
    EXPECT_EQ(Details().refillNextLevelBoostLabel.Get()->GetText(), "<color=#00ff11>20%</color>");
    // At level 2 the city allows no layovers and the next level allows two, so the label joins the
    // plain 0 with a coloured /2.
    EXPECT_EQ(Details().layoversNextLevelLabel.Get()->GetText(), "0<color=#00ff11>/2</color>");
    EXPECT_TRUE(Details().nextLevelContainer.Get()->ActiveSelf());
    harness->Advance(0.1);
    KeepScreenshot("city_details.png");

    sanDiego.cityLevel = sanDiego.MaxCityLevel();
    // The level was written directly, so nothing has told the popup; the labels have to be
    // refreshed by hand.
    Details().UpdateLabels();
    EXPECT_FALSE(Details().nextLevelContainer.Get()->ActiveSelf());
    EXPECT_FALSE(Details().upgradeButton.Get()->ActiveSelf());

    harness->PressBack();
    EXPECT_EQ(TheGame().activeScreen.Get(), &Screen()) << "the back key closes the popup";
    EXPECT_FALSE(Details().ActiveSelf());
}

TEST(CityDetailsTextTest, TheBoostShowsAtMostSevenSignificantDigits) {
    // As a float 0.15 is slightly too large, and times 100 it comes to about 15.0000006. Cut to
    // seven significant digits it is 15.00000, which shows as 15%.
    EXPECT_EQ(CityDetails::PercentText(0.15f), "15%");
    EXPECT_EQ(CityDetails::PercentText(0.05f), "5%");
    EXPECT_EQ(CityDetails::PercentText(0.0f), "0%");
    // Fractions that are real are kept: 0.125 shows one decimal, and trailing zeros are dropped.
    EXPECT_EQ(CityDetails::PercentText(0.125f), "12.5%");
}

TEST_F(CityScreenTest, TheTunePlaysOncePerNewlyShownCity) {
    CityData& losAngeles = Named("Los Angeles"); // its tune: CityTuneCoast
    Unlock("Dallas");
    CityData& dallas = Named("Dallas"); // CityTuneSouth
    // The expected clips below rest on the map data, so the names are checked before the screen is
    // loaded.
    ASSERT_EQ(losAngeles.customSoundClip, "CityTuneCoast");
    ASSERT_EQ(dallas.customSoundClip, "CityTuneSouth");

    Screen().Load(&losAngeles, nullptr);
    // The source's address is kept, because comparing it later tells a tune that goes on from one
    // that was started again with the same clip.
    const Engine::AudioSource* first = audio->CurrentCitySound();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Clip(), audio->FindClip("CityTuneCoast"));

    // The details popup goes back: the screen loads again for the same city.
    Screen().ShowCityDetails();
    Details().OnBackButtonClick();
    EXPECT_EQ(audio->CurrentCitySound(), first) << "the same city's tune is not restarted";
    Screen().Load(&losAngeles, nullptr);
    EXPECT_EQ(audio->CurrentCitySound(), first);

    Screen().Load(&dallas, nullptr);
    ASSERT_NE(audio->CurrentCitySound(), nullptr);
    EXPECT_EQ(audio->CurrentCitySound()->Clip(), audio->FindClip("CityTuneSouth"));

    // After hiding, no tune is current, so showing a city again starts its tune afresh.
    Screen().Hide(false);
    EXPECT_EQ(audio->CurrentCitySound(), nullptr) << "hiding stops the tune";
}

TEST_F(CityScreenTest, TheNextTruckArrowsHandOverToTheNextTruckStandingInACity) {
    Truck& first = OwnedTruckIn(Named("San Diego"));
    Truck& second = OwnedTruckIn(Named("Los Angeles"));
    // Both the city and the truck are given, so the walk through the trucks begins from a known
    // one.
    Screen().Load(first.CurrentCity(), &first);

    Screen().NextTruck(1);
    EXPECT_EQ(Screen().ShownTruck(), &second);
    EXPECT_EQ(Screen().ShownCity(), &Named("Los Angeles"));
    Screen().NextTruck(1);
    EXPECT_EQ(Screen().ShownTruck(), &first) << "round again";
    EXPECT_EQ(TheGame().screenStack.size(), 1u) << "each load resets the stack";

    // A truck on the road goes to the road screen when there is one; without it, it is stepped over.
    ASSERT_TRUE(second.StartRoute({&Named("Los Angeles"), &Named("San Diego")}, harness->wall.UtcNow()));
    // No handler for the road is set yet, so the walk passes the second truck and comes back to
    // the first.
    Screen().NextTruck(1);
    EXPECT_EQ(Screen().ShownTruck(), &first);
    Truck* onTheRoad = nullptr;
    // The handler stands in for opening the road screen and only notes the truck it receives.
    Screen().openEnRoute = [&onTheRoad](City&, Truck& truck) { onTheRoad = &truck; };
    Screen().NextTruck(1);
    EXPECT_EQ(onTheRoad, &second);
}

TEST_F(CityScreenTest, ItsButtonsOpenTheJobAndTruckScreensForItsTruck) {
    Truck& truck = OwnedTruckIn(Named("San Diego"));
    Screen().Load(truck.CurrentCity(), &truck);
    Screen().jobsButton.Get()->Click();
    auto* jobs = TheGame().GetScreen<JobSelectionMap>();
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(TheGame().activeScreen.Get(), jobs);
    // The job screen has to work with the truck shown in the city, not with one it picks itself.
    EXPECT_EQ(jobs->SelectedTruck(), &truck);
    TheGame().NavigateBack(false);
    EXPECT_EQ(TheGame().activeScreen.Get(), &Screen());

    Screen().truckDetailsButton.Get()->Click();
    EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<TruckDetail>());
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
}

// The truck button's badge is lit while the truck screens found a slot to fill, and clears once it is filled.
TEST_F(CityScreenTest, TheTruckButtonShowsThePartSlotBadge) {
    // The badge needs a truck with part slots to fill, so the search asks for a rare one that is
    // not owned and does have parts.
    Game& game = TheGame();
    const auto found = std::find_if(game.World().allTrucks.begin(), game.World().allTrucks.end(), [](const Truck* t) {
        return !t->Owned() && t->rarity == VehicleRarity::Rare && !t->allParts.empty();
    });
    ASSERT_NE(found, game.World().allTrucks.end());
    Truck& truck = **found;
    ASSERT_TRUE(truck.GrantReward(game, Analytics::Source::BuyTruck, "test"));
    truck.MoveToCity(Named("San Diego"));
    const auto wheel = std::find_if(truck.allParts.begin(), truck.allParts.end(),
                                    [](const auto& part) { return part->partType == VehiclePartType::Wheel; });
    ASSERT_NE(wheel, truck.allParts.end());
    (*wheel)->AddDuplicates(1);
    Screen().Load(truck.CurrentCity(), &truck);
    const auto* badge = Screen().truckDetailsButton.Get()->FindInChildren<NotifiableNodeNotification>();
    ASSERT_NE(badge, nullptr);
    // A spare wheel alone does not light the badge; the state is worked out when a truck screen
    // looks at the slots.
    EXPECT_FALSE(badge->Icon()->ActiveSelf()) << "no truck screen has looked at the slots yet";

    // Goes to the truck screen and back, which is the trip that refreshes the badge. It is needed
    // after fitting the wheel too, as the badge is checked only once the truck screen has looked
    // again.
    const auto visitTheTruckScreen = [&] {
        Screen().truckDetailsButton.Get()->Click();
        EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<TruckDetail>());
        TheGame().NavigateBack(false);
        EXPECT_EQ(TheGame().activeScreen.Get(), &Screen());
    };
    visitTheTruckScreen();
    EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::TruckDetail));
    EXPECT_TRUE(badge->Icon()->ActiveSelf());
    harness->Advance(1.0 / 60.0);
    KeepScreenshot("city_truck_badge.png");

    truck.EquipVehiclePart(wheel->get(), 0);
    visitTheTruckScreen();
    EXPECT_FALSE(badge->Icon()->ActiveSelf()) << "the slot is filled";
}

TEST(CityTruckHolderTest, TheTruckAndItsVisibleTrailerAreCentredTogether) {
    struct Case {
        TrailerLengthType trailer;
        float trailerWidth;
        float offset;
    };
    // The pair moves left by half of the trailer's visible width. A long trailer shows half of
    // itself, so 48 gives 24 and then 12; a short one shows a third, so 16 and then 8; without a
    // length type all 48 count, giving 24.
    const Case cases[] = {
        {TrailerLengthType::Long, 48, -12}, // a quarter of the trailer
        {TrailerLengthType::Short, 48, -8}, // a sixth
        {TrailerLengthType::None, 48, -24}, // all of it shows
        {TrailerLengthType::Long, 0, 0},    // no trailer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.trailer));
        EXPECT_FLOAT_EQ(City::TruckOffsetInHolder(56, c.trailerWidth, c.trailer), c.offset);
    }
}

// The source of each logged shop entry, in order.
std::vector<std::string> ShopEntrySources(const Platform::FakeAnalyticsService& analytics) {
    return KivvyTest::TextParameterValues(analytics, "shop_entered", "source");
}

TEST_F(CityScreenTest, TheCityAndRoadScreensOpenTheShopTheAdLadderTheEventAndTheCargo) {
    Truck& truck = OwnedTruckIn(Named("San Diego"));
    EnRoute& road = *TheGame().GetScreen<EnRoute>();
    struct Case {
        bool onTheRoad;
        const char* source;
        const char* cargoButton;
    };
    // The city case has to come first: the road case sends the same truck off, after which it no
    // longer stands in a city. The list of shop entries at the end relies on this order too.
    for (const Case& c : {Case{false, "city", "ToggleCargo"}, Case{true, "enroute", "Cargo"}}) {
        SCOPED_TRACE(c.source);
        Engine::Node* screen = Screen().FindChild("SafeArea"); // the city's buttons stand in its safe area
        if (c.onTheRoad) {
            ASSERT_TRUE(truck.StartRoute({&Named("San Diego"), &Named("Los Angeles")}, harness->wall.UtcNow()));
            screen = &road;
        }
        // Every press leaves the screen or covers it with a dialog, so the screen is opened anew
        // before each one.
        const auto show = [&] {
            DialogSystem::ClearStack();
            if (c.onTheRoad) {
                ASSERT_NE(TheGame().ShowScreen<EnRoute>(), nullptr);
                road.Load(truck);
            } else {
                ASSERT_NE(TheGame().ShowScreen<City>(), nullptr);
                Screen().Load(truck.CurrentCity(), &truck);
            }
            // One frame passes so that the layout is in place before a press looks for the button.
            harness->Advance(1.0 / 60.0);
        };
        const auto press = [&](const char* name) {
            const Engine::Node* button = screen->FindChild(name);
            ASSERT_NE(button, nullptr) << name;
            ASSERT_TRUE(button->ActiveInHierarchy()) << name;
            // A press goes through the screen as a touch would, so it fails when something lies
            // over the button; a direct click would not notice.
            EXPECT_TRUE(harness->Press(*button)) << name << " is covered";
        };

        show();
        if (c.onTheRoad) {
            KeepScreenshot("road_buttons.png");
        } else {
            KeepScreenshot("city_buttons.png");
        }
        press("Shop");
        EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<Shop>());
        ASSERT_FALSE(ShopEntrySources(harness->analytics).empty());
        EXPECT_EQ(ShopEntrySources(harness->analytics).back(), c.source);

        show();
        press("WatchAds");
        EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<WatchAds>());

        show();
        press("Event");
        EXPECT_EQ(TopHeader(), "Under construction");

        show();
        const Engine::Node* hold = truck.View()->CargoHold();
        ASSERT_NE(hold, nullptr);
        // Only the change is checked, because the hold's starting state depends on the truck.
        const bool shown = hold->ActiveSelf();
        press(c.cargoButton);
        EXPECT_NE(hold->ActiveSelf(), shown) << "the cargo hold toggles";
    }
    // Exactly two entries: the ad, event and cargo buttons must not be logged as visits to the
    // shop.
    EXPECT_EQ(ShopEntrySources(harness->analytics), (std::vector<std::string>{"city", "enroute"}));
    DialogSystem::ClearStack();
}

TEST_F(CityScreenTest, TheSignReadsTheCityAndOnTheRoadTheTimeLeftToTheDestination) {
    Truck& truck = OwnedTruckIn(Named("San Diego"));
    Screen().Load(truck.CurrentCity(), &truck);
    harness->Advance(1.0 / 60.0);
    const CitySign& citySign = *Screen().citySign.Get();
    EXPECT_EQ(citySign.cityNameLabel.Get()->GetText(), "San Diego");
    // A truck standing in a city has no destination, so the sign hides the time.
    EXPECT_FALSE(citySign.remainingTimeLabel.Get()->ActiveSelf());
    const Engine::Node* level = citySign.FindChild("Board")->FindChild("CityDetails");
    ASSERT_NE(level, nullptr);
    const Engine::FloatRect cityName = citySign.cityNameLabel.Get()->WorldRect();
    EXPECT_LE(cityName.x + cityName.width, level->WorldRect().x)
        << "the name stops before the level button";

    // Two roads on from San Diego: the time left leads the destination on the board.
    CityData& losAngeles = Named("Los Angeles");
    CityData* beyond = nullptr;
    // Any neighbour of Los Angeles other than San Diego will do as the final stop; the test only
    // needs a route of two roads.
    for (const auto& edge : losAngeles.edges) {
        if (edge.city != nullptr && edge.city != &Named("San Diego")) {
            beyond = edge.city;
            break;
        }
    }
    ASSERT_NE(beyond, nullptr);
    ASSERT_TRUE(truck.StartRoute({&Named("San Diego"), &losAngeles, beyond}, harness->wall.UtcNow()));
    EnRoute& road = *TheGame().ShowScreen<EnRoute>();
    road.Load(truck);
    harness->Advance(1.0 / 60.0);
    // The search returns a plain node; the cast gives null if the child is something other than a
    // sign.
    const auto* sign = dynamic_cast<const CitySign*>(road.citySign.Get()->FindChild("CitySign"));
    ASSERT_NE(sign, nullptr);
    const Engine::Text& time = *sign->remainingTimeLabel.Get();
    const Engine::Text& name = *sign->cityNameLabel.Get();
    ASSERT_TRUE(time.ActiveInHierarchy());
    EXPECT_EQ(time.GetText(), TimeFormat::Compact(truck.RemainingTime()) + " to");
    // The sign names the end of the route and not the stop in between, and the time above covers
    // both roads.
    EXPECT_EQ(name.GetText(), beyond->name) << "the final city";
    EXPECT_GT(truck.RemainingTime(), 60.0f) << "two roads take minutes, not seconds";
    EXPECT_EQ(time.Parent(), name.Parent()) << "one line on the board";
    const Engine::FloatRect timeRect = time.WorldRect();
    const Engine::FloatRect nameRect = name.WorldRect();
    const Engine::FloatRect board = name.Parent()->WorldRect();
    EXPECT_GT(timeRect.width, 0.0f);
    EXPECT_LE(timeRect.x + timeRect.width, nameRect.x) << "the time comes first";
    EXPECT_LE(nameRect.x + nameRect.width, board.x + board.width) << "the name stays on the board";
    KeepScreenshot("road_sign.png");

    // The longest texts the board may carry: it grows to the right and still clears the buttons there.
    sign->remainingTimeLabel.Get()->SetText("23h 59m to");
    sign->cityNameLabel.Get()->SetText("Corpus Christi");
    // The texts were set directly, so a frame has to pass before the sizes are measured again.
    harness->Headless().Step(1.0 / 60.0);
    const Engine::FloatRect longName = name.WorldRect();
    const Engine::FloatRect grown = name.Parent()->WorldRect();
    EXPECT_GT(grown.width, board.width);
    EXPECT_LE(longName.x + longName.width, grown.x + grown.width);
    // The board may grow, but its right edge must stay left of the truck button, or it would cover
    // it.
    EXPECT_LT(grown.x + grown.width, road.FindChild("TruckDetail")->WorldRect().x);
    KeepScreenshot("road_sign_long.png");
}

} // namespace

namespace {

TEST_F(CityScreenTest, TheLowFuelWarningSoundsOnceUntilTheTankRecovers) {
    Truck& truck = OwnedTruckIn(Named("San Diego"));
    ASSERT_TRUE(truck.StartRoute({&Named("San Diego"), &Named("Los Angeles")}, harness->wall.UtcNow()));
    FuelBar& bar = *Screen().fuelBar.Get();
    // A tenth of the range counts as low, and loading the bar is already enough to sound the
    // warning.
    truck.truckData->routeRange = truck.Range() * 0.1f;
    bar.Load(&truck);
    EXPECT_TRUE(bar.LowFuelSoundPlayed());
    EXPECT_EQ(bar.rangeLabel.Get()->GetText(),
              std::to_string(static_cast<long long>(std::round(truck.Range() * 0.1f))) + " MILES RANGE");
    // A second warning would show up as an added source, so the number is noted before the update.
    const std::size_t sources = audio->SourceCount();
    bar.UpdateFuelBar();
    EXPECT_EQ(audio->SourceCount(), sources) << "no second warning while it stays low";

    // Half a tank is enough to reset the warning, so the next drop to a tenth sounds it again.
    truck.truckData->routeRange = truck.Range() * 0.5f;
    bar.UpdateFuelBar();
    EXPECT_FALSE(bar.LowFuelSoundPlayed()) << "fuelled again: the warning stops and may sound later";
    truck.truckData->routeRange = truck.Range() * 0.1f;
    bar.UpdateFuelBar();
    EXPECT_TRUE(bar.LowFuelSoundPlayed());
    // Hiding the bar resets the warning even though the tank is still low, so it can sound when
    // the bar is shown again.
    bar.OnHide();
    EXPECT_FALSE(bar.LowFuelSoundPlayed());
}

} // namespace
