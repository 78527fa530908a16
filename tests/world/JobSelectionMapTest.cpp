/*
 * Plays the job selection screen in a running game scene: cards are pressed to load jobs, map dots
 * to build a route, and the result is checked on the truck, the city and the wallet. While the
 * screen is open it holds the city's waiting jobs, and hiding it hands them back, so a city's own
 * list is empty or holds newer jobs in between. Tests therefore arrange jobs first with ClearJobs
 * and AddJob, then call Open. The later tests need no scene; they check the profit text and the
 * geometry of the arrows that point to destinations outside the map window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "fleet/Truck.h"
#include "fleet/TruckState.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "world/ArrowSpriteCollection.h"
#include "world/Cargo.h"
#include "world/CargoSelector.h"
#include "world/CargoView.h"
#include "world/CityData.h"
#include "world/JobSelectionMap.h"
#include "world/JobSystem.h"
#include "world/Map.h"
#include "world/MapData.h"

using namespace Kivvy;

namespace {

// The real game scene with the Rattler (two crate slots) owned and standing in San Diego.
class JobSelectionMapTest : public testing::Test {
protected:
    // The size is a parameter so that the screenshot fixture can run the same setup in a smaller
    // window.
    explicit JobSelectionMapTest(Engine::Vector2Int screen = {1280, 720})
        : harness(KivvyTest::GameSceneHarness::Options{.screen = screen}) {
        harness.Start();
        truck = TheGame().FindTruck("rattler");
        EXPECT_TRUE(truck->GrantReward(TheGame(), Analytics::Source::GameTask, "test"));
        harness.Advance(0.1);
    }
    // The dialog stack is static and outlives a fixture, so a dialog left open here would still be
    // on top in the next test. This runs before the harness is destroyed.
    ~JobSelectionMapTest() override { DialogSystem::ClearStack(); }

    Game& TheGame() { return harness.Game(); }
    CityData& City(const std::string& name) {
        for (CityData* city : TheGame().Cities()) {
            if (city->name == name) {
                return *city;
            }
        }
        // An unknown name throws, which the test runner reports as a failure, since a function
        // returning a reference has no null to give back.
        throw std::logic_error("no city " + name);
    }
    MapDot& Dot(const std::string& name) { return *TheGame().GetScreen<JobSelectionMap>()->GetMap()->DotOf(City(name)); }

    // A job waiting in `in`, made in `from`, going to `to`.
    Cargo& AddJob(const std::string& in, const std::string& from, const std::string& to,
                  CargoType type = CargoType::Crate, std::int64_t coins = 40) {
        CargoData record;
        record.currentCity = &City(in);
        record.startCity = &City(from);
        record.endCity = &City(to);
        record.cargoType = type;
        record.reward = {CurrencyType::Coins, coins};
        CargoHandle job = TheGame().Jobs()->CreateCargoFromCargoData(record);
        City(in).cargo.push_back(job);
        return *job;
    }
    // Only the test's own jobs wait in the city.
    void ClearJobs(const std::string& name) {
        // Each job is cleaned up before the list is emptied. Clearing the list alone would drop
        // the handles but leave the jobs in existence.
        for (const CargoHandle& job : City(name).cargo) {
            (void)TheGame().Jobs()->CleanUpCargo(job);
        }
        City(name).cargo.clear();
    }

    JobSelectionMap& Open(Truck* shown = nullptr, const std::string& city = "San Diego") {
        JobSelectionMap& screen = *TheGame().ShowScreen<JobSelectionMap>();
        screen.Load(&City(city), shown);
        // One frame runs after the load, before a test reads the cards or presses them.
        harness.Advance(1.0 / 60.0);
        return screen;
    }
    CargoSelector& CardOf(JobSelectionMap& screen, const Cargo& job) {
        // Matches by address, so two jobs with the same cities and reward are still told apart.
        // Call it again after reopening the screen rather than keeping an old card.
        for (CargoSelector* card : screen.ActiveSelectors()) {
            if (card->GetCargo() == &job) {
                return *card;
            }
        }
        throw std::logic_error("no card shows the job");
    }
    // Turns the selected cities into names, so that a failed comparison prints a readable route.
    std::vector<std::string> Route(const JobSelectionMap& screen) {
        std::vector<std::string> names;
        for (const CityData* city : screen.SelectedRoute()) {
            names.push_back(city->name);
        }
        return names;
    }
    void Unlock(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            (void)TheGame().UnlockCity(City(name), UnlockCityOptions::None);
        }
    }
    void KeepScreenshot(const char* file) {
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }
    void ConfirmTopDialog() {
        ButtonSettings* confirm = DialogSystem::ForcedConfirmButton();
        // A missing button ends only this helper; the test goes on, and its own checks afterwards
        // show that nothing was confirmed.
        ASSERT_NE(confirm, nullptr);
        confirm->Click();
    }

    KivvyTest::GameSceneHarness harness;
    Truck* truck = nullptr;
};

TEST_F(JobSelectionMapTest, MainRoadLoadTwoJobsClickTwoCitiesDriveOffAndGetPaidOnArrival) {
    ClearJobs("San Diego");
    Cargo& first = AddJob("San Diego", "San Diego", "Los Angeles", CargoType::Crate, 40);
    Cargo& second = AddJob("San Diego", "San Diego", "Los Angeles", CargoType::Crate, 55);
    // The truck has crate slots alone, so this job is listed but cannot be loaded. It must still
    // be in the city after the truck has left.
    AddJob("San Diego", "San Diego", "Los Angeles", CargoType::Animal, 70);
    // Both jobs are destroyed on delivery, which leaves the references above dangling. The handles
    // can still be asked afterwards.
    const CargoHandle firstHandle(&first);
    const CargoHandle secondHandle(&second);
    const std::int64_t coinsBefore = TheGame().PlayerWallet().AmountOf(CurrencyType::Coins);

    JobSelectionMap& screen = Open(truck);
    ASSERT_EQ(screen.ActiveSelectors().size(), 3u);
    EXPECT_TRUE(City("San Diego").cargo.empty()) << "the screen holds the city's jobs";
    EXPECT_TRUE(harness.Press(*CardOf(screen, first).button.Get()));
    EXPECT_TRUE(harness.Press(*CardOf(screen, second).button.Get()));
    EXPECT_EQ(truck->AllCargo(), (std::vector<Cargo*>{&first, &second}));
    // Markers are counted by destination city and not by job, so two jobs for the same city share
    // one.
    EXPECT_EQ(screen.ActiveMarkers().size(), 1u) << "both go to Los Angeles";

    Map& map = *screen.GetMap();
    // The origin is in the route from the start, so two presses give three cities, the last being
    // the origin again.
    EXPECT_TRUE(harness.Press(*map.DotNodeOf(Dot("Los Angeles"))));
    EXPECT_TRUE(harness.Press(*map.DotNodeOf(Dot("San Diego"))));
    EXPECT_EQ(Route(screen), (std::vector<std::string>{"San Diego", "Los Angeles", "San Diego"}));
    ASSERT_GT(screen.TravelTime(), 0.0f);
    EXPECT_EQ(screen.profitText.Get()->GetText(),
              JobSelectionMap::ProfitText(screen.TripProfit().Amount - screen.TripCost().Amount));
    // The sum of the loaded jobs, 40 + 55. The animal job's 70 is left out because it is not
    // aboard, and the trip back to San Diego adds nothing.
    EXPECT_EQ(screen.TripProfit().Amount, 95);
    const Currency cost = screen.TripCost();
    ASSERT_EQ(cost.Type, CurrencyType::Coins);

    // Emptied just before the confirmation, so the job_started event searched for below can only
    // come from driving off.
    harness.analytics.events.clear();
    EXPECT_TRUE(harness.Press(*screen.confirmButton.Get()));
    EXPECT_TRUE(HasFlag(truck->State(), TruckState::EnRoute));
    EXPECT_EQ(truck->AllCargo(), (std::vector<Cargo*>{&first, &second})) << "the jobs ride along";
    // Picked up: each job's picture stands on its own slot of the truck.
    const CargoHolderList slots = truck->AllCargoHolders();
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const Cargo* job = slots[i].cargo.Get();
        ASSERT_NE(job, nullptr);
        ASSERT_NE(job->view.Get(), nullptr);
        EXPECT_EQ(job->view->Parent(), slots[i].cargoHolder.Get());
        EXPECT_TRUE(job->view->ActiveSelf());
    }
    // A weak reference does not keep the picture alive, so it reads null once the picture has been
    // destroyed.
    const Engine::Weak<CargoView> firstPicture = first.view;
    // The trip is paid for on departure, while the 95 arrives with the delivery; the balance is
    // checked at both points.
    EXPECT_EQ(TheGame().PlayerWallet().AmountOf(CurrencyType::Coins), coinsBefore - cost.Amount);
    EXPECT_FALSE(screen.ActiveSelf()) << "the screen gave way";
    EXPECT_EQ(City("San Diego").cargo.size(), 1u) << "the animal job waits in the city again";
    const bool logged = std::any_of(harness.analytics.events.begin(), harness.analytics.events.end(),
                                    [](const auto& event) { return event.name == "job_started"; });
    EXPECT_TRUE(logged);

    // Runs in steps of one second until the truck is in a city, for an hour of game time at most,
    // so a truck that is stuck fails the check below instead of hanging the test.
    for (int second = 0; second < 3600 && !HasFlag(truck->State(), TruckState::InCity); ++second) {
        harness.Advance(1.0);
    }
    EXPECT_TRUE(HasFlag(truck->State(), TruckState::InCity));
    EXPECT_FALSE(firstHandle) << "delivered jobs are gone";
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(firstPicture.Get(), nullptr) << "and their pictures left the truck";
    EXPECT_EQ(slots[0].cargoHolder->ChildCount(), 0u);
    EXPECT_EQ(TheGame().PlayerWallet().AmountOf(CurrencyType::Coins), coinsBefore - cost.Amount + 95);
}

TEST_F(JobSelectionMapTest, UndoTakesBackOneClickAndNeverTheOrigin) {
    // Los Angeles and Fresno are joined through Bakersfield, and both must be unlocked for a click
    // on Fresno to find its way.
    Unlock({"Bakersfield", "Fresno"});
    JobSelectionMap& screen = Open(truck);
    // With the origin alone there is no click to take back, so the route must stay as it is.
    screen.OnUndoClick();
    EXPECT_EQ(Route(screen), std::vector<std::string>{"San Diego"}) << "undo on the origin alone";
    screen.OnMapDotClick(Dot("Los Angeles"));
    screen.OnMapDotClick(Dot("Fresno")); // one click, two cities: through Bakersfield
    screen.OnMapDotClick(Dot("Bakersfield"));
    EXPECT_EQ(Route(screen), (std::vector<std::string>{"San Diego", "Los Angeles", "Bakersfield", "Fresno",
                                                        "Bakersfield"}));
    screen.OnUndoClick();
    EXPECT_EQ(Route(screen), (std::vector<std::string>{"San Diego", "Los Angeles", "Bakersfield", "Fresno"}));
    // The route remembers what each click added. The first undo took the single Bakersfield; this
    // one removes Fresno together with the Bakersfield that was passed on the way.
    screen.OnUndoClick();
    EXPECT_EQ(Route(screen), (std::vector<std::string>{"San Diego", "Los Angeles"})) << "both cities of the click";
    EXPECT_EQ(Dot("Fresno").state, SelectableState::Deselected);
    screen.OnMapDotClick(Dot("Los Angeles"));
    EXPECT_EQ(Route(screen), std::vector<std::string>{"San Diego"}) << "clicking the last city undoes";
    // One city is no trip, so the confirm button is off and the hint button takes over the clicks
    // that would have gone to it.
    EXPECT_FALSE(screen.confirmButton.Get()->Interactable());
    EXPECT_TRUE(screen.hiddenHintButton.Get()->ActiveSelf());

    // A locked city changes nothing.
    screen.OnMapDotClick(Dot("Las Vegas"));
    EXPECT_EQ(Route(screen), std::vector<std::string>{"San Diego"});
}

TEST_F(JobSelectionMapTest, LayoversStayWithinTheCitysLimitWhichVipDoubles) {
    Unlock({"Bakersfield"});
    ClearJobs("San Diego");
    ASSERT_EQ(City("San Diego").CurrentNumberOfMaxLayovers(false), 1);
    // A waiting layover counts even when the truck cannot carry it: the limit is what the city holds.
    AddJob("San Diego", "Los Angeles", "Bakersfield", CargoType::Liquid);
    Cargo& aboard = AddJob("San Diego", "Los Angeles", "Bakersfield");
    Cargo& own = AddJob("San Diego", "San Diego", "Los Angeles");
    // Keeps only the first entry, the liquid job. The other two are loaded onto the truck next,
    // and a job must not be both in the city's list and aboard.
    City("San Diego").cargo.resize(1);
    ASSERT_TRUE(truck->LoadCargo(aboard));
    ASSERT_TRUE(truck->LoadCargo(own));

    JobSelectionMap& screen = Open(truck);
    EXPECT_EQ(screen.LayoverLimit(), 1);
    // Selecting a loaded job means unloading it. This one was not made here, so it would become a
    // second layover where one is allowed, and the click is refused.
    screen.SelectCargo(CardOf(screen, aboard));
    EXPECT_TRUE(truck->ContainsCargo(aboard)) << "at the limit the job stays aboard";
    EXPECT_EQ(CardOf(screen, aboard).State(), CargoState::Selected);
    // Unloading here does not count against the limit, since a job made in this city is no layover
    // in it.
    screen.SelectCargo(CardOf(screen, own));
    EXPECT_FALSE(truck->ContainsCargo(own)) << "a job made here can always be unloaded";
    EXPECT_EQ(CardOf(screen, own).State(), CargoState::Unselected);
    screen.Hide(false);

    // Set while the screen is hidden, so the next load works out the limit afresh: 1 doubled is 2,
    // and the waiting liquid job plus this one just fit.
    TheGame().saveData.isVIP = true;
    JobSelectionMap& vip = Open(truck);
    EXPECT_EQ(vip.LayoverLimit(), 2);
    vip.SelectCargo(CardOf(vip, aboard));
    EXPECT_FALSE(truck->ContainsCargo(aboard)) << "VIP doubles the limit";
    EXPECT_EQ(CardOf(vip, aboard).State(), CargoState::Layover);
    EXPECT_TRUE(CardOf(vip, aboard).layoverContainer.Get()->ActiveSelf());
}

TEST_F(JobSelectionMapTest, CardsShowEachStateAndAnUnavailableCardIgnoresClicks) {
    ClearJobs("San Diego");
    Cargo& crate = AddJob("San Diego", "San Diego", "Los Angeles");
    Cargo& animal = AddJob("San Diego", "San Diego", "Los Angeles", CargoType::Animal);
    // Made in Los Angeles and bound for Los Angeles, but waiting in San Diego, which is what makes
    // it a layover.
    Cargo& layover = AddJob("San Diego", "Los Angeles", "Los Angeles");

    JobSelectionMap& screen = Open(truck);
    const std::vector<CargoSelector*> cards = screen.ActiveSelectors();
    ASSERT_EQ(cards.size(), 3u);
    // Added as crate, animal, layover but shown as crate, layover, animal: the cards are sorted by
    // what the truck can do with them, not by when the jobs came.
    EXPECT_EQ(cards[0]->GetCargo(), &crate) << "own jobs, then layovers, then what cannot be carried";
    EXPECT_EQ(cards[1]->GetCargo(), &layover);
    EXPECT_EQ(cards[2]->GetCargo(), &animal);
    EXPECT_EQ(cards[0]->State(), CargoState::Unselected);
    EXPECT_EQ(cards[1]->State(), CargoState::Layover);
    EXPECT_TRUE(cards[1]->deleteButton.Get()->ActiveSelf());
    EXPECT_EQ(cards[2]->State(), CargoState::Unavailable);
    EXPECT_TRUE(cards[2]->incompatibleObject.Get()->ActiveSelf());

    // The last card has to be scrolled into the window before it can be pressed. The press does
    // reach the button; it is the card's state that keeps the job from loading.
    screen.scrollRect.Get()->SetHorizontalNormalizedPosition(1);
    EXPECT_TRUE(harness.Press(*cards[2]->button.Get()));
    EXPECT_FALSE(truck->ContainsCargo(animal));
    EXPECT_EQ(cards[2]->State(), CargoState::Unavailable);
    screen.scrollRect.Get()->SetHorizontalNormalizedPosition(0);
    EXPECT_TRUE(harness.Press(*cards[0]->button.Get()));
    EXPECT_EQ(cards[0]->State(), CargoState::Selected);
    EXPECT_TRUE(cards[0]->tint.Get()->ActiveSelf());
    // The Rattler has two crate slots, so with one job loaded this reads "1 / 2".
    EXPECT_EQ(screen.cargoComponents.front().cargoCapacityText.Get()->GetText(),
              "1 / " + std::to_string(truck->GetCargoCapacity(CargoType::Crate)));
    EXPECT_FALSE(screen.cargoComponents[1].cargoCapacityContainer.Get()->ActiveSelf()) << "no animal slot";

    // Without a truck every card is unavailable and the quote is empty.
    screen.Hide(false);
    // With no truck there is nothing that could carry a job, so the same jobs that were selectable
    // before are now all unavailable.
    JobSelectionMap& none = Open(nullptr);
    for (const CargoSelector* card : none.ActiveSelectors()) {
        EXPECT_EQ(card->State(), CargoState::Unavailable);
    }
    none.OnHiddenHintClick();
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "No truck");
}

TEST_F(JobSelectionMapTest, ReopeningListsEveryJobOnceAndHidingHandsThemBack) {
    ClearJobs("San Diego");
    Cargo& crate = AddJob("San Diego", "San Diego", "Los Angeles");
    AddJob("San Diego", "San Diego", "Los Angeles", CargoType::Animal);
    ASSERT_TRUE(truck->LoadCargo(crate));
    // AddJob put the crate job first in the city's list. Now that it is aboard, it has to leave
    // that list or the screen would receive it from both sides.
    City("San Diego").cargo.erase(City("San Diego").cargo.begin());

    JobSelectionMap& screen = Open(truck);
    // One job comes from the truck and one from the city; the screen lists them together.
    EXPECT_EQ(screen.Cargos().size(), 2u);
    // Loads twice more without hiding in between, first with the current city and truck and then
    // naming them again.
    screen.Load();
    screen.Load(&City("San Diego"), truck);
    EXPECT_EQ(screen.Cargos().size(), 2u) << "a second load never doubles the list";
    EXPECT_EQ(screen.ActiveSelectors().size(), 2u);
    // What a save would write for the city while the screen is open. The truck's own job is left
    // out, or it would exist twice after loading.
    ASSERT_EQ(screen.CityCargoOnScreen().size(), 1u) << "the truck's job is saved with the truck";

    screen.Hide(false);
    EXPECT_EQ(City("San Diego").cargo.size(), 1u);
    EXPECT_TRUE(screen.Cargos().empty());
    EXPECT_TRUE(truck->ContainsCargo(crate));
}

TEST_F(JobSelectionMapTest, NewJobsWhileOpenDropTheStaleOnesOnHideAndKeepLayovers) {
    ClearJobs("San Diego");
    Cargo& stale = AddJob("San Diego", "San Diego", "Los Angeles");
    Cargo& layover = AddJob("San Diego", "Los Angeles", "Los Angeles");
    const CargoHandle staleHandle(&stale);
    JobSelectionMap& screen = Open(truck);

    // The screen holds the old jobs, so the city's list receives just the new ones. From here on
    // the listed job made in San Diego is out of date, while the layover stays valid.
    TheGame().SpawnNewJobs(City("San Diego"), TheGame().UtcNow());
    // Copied before Hide, because hiding adds the layover to this same list.
    const std::vector<CargoHandle> fresh = City("San Diego").cargo;
    ASSERT_FALSE(fresh.empty());
    const std::vector<CargoData> saved = screen.CityCargoOnScreen();
    ASSERT_EQ(saved.size(), 1u) << "the save keeps only the layover of the listed jobs";
    EXPECT_EQ(saved.front().startCity, &City("Los Angeles"));

    screen.Hide(false);
    EXPECT_FALSE(staleHandle) << "the stale job is destroyed";
    // The order matters in the comparison: the new jobs stay in front and the layover is appended
    // behind them.
    std::vector<CargoHandle> expected = fresh;
    expected.emplace_back(&layover);
    EXPECT_EQ(City("San Diego").cargo, expected);
    EXPECT_EQ(layover.cargoData.currentCity, &City("San Diego"));
}

TEST_F(JobSelectionMapTest, PaidRefreshReplacesTheCitysOwnJobsAndARefusalLeavesTheList) {
    ClearJobs("San Diego");
    Cargo& own = AddJob("San Diego", "San Diego", "Los Angeles");
    Cargo& layover = AddJob("San Diego", "Los Angeles", "Los Angeles");
    Cargo& aboard = AddJob("San Diego", "San Diego", "Los Angeles");
    const CargoHandle ownHandle(&own);
    // Adding the negative of the balance brings the Zindo to exactly zero, whatever the player
    // starts with.
    TheGame().PlayerWallet().AddCurrency({CurrencyType::Zindo, -TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo)},
                                         Analytics::Source::Shop, "test");
    JobSelectionMap& screen = Open(truck);
    // Loaded on the truck, this job is made in San Diego like the first one but must survive the
    // refresh, as only waiting jobs are replaced.
    screen.SelectCargo(CardOf(screen, aboard));
    ASSERT_TRUE(truck->ContainsCargo(aboard));

    screen.OnJobRefreshClick();
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Refresh jobs");
    // Agreeing with an empty wallet: the payment fails before any job is touched, so all three
    // stay listed.
    ConfirmTopDialog();
    EXPECT_TRUE(ownHandle) << "without Zindo nothing changes";
    EXPECT_EQ(screen.Cargos().size(), 3u);
    DialogSystem::ClearStack();

    TheGame().PlayerWallet().AddCurrency({CurrencyType::Zindo, 15}, Analytics::Source::Shop, "test");
    // Calls the refresh itself, without the question in front. The balance falls from 15 to 5, so
    // it costs 10 Zindo.
    screen.RefreshJobs();
    EXPECT_EQ(TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo), 5);
    EXPECT_FALSE(ownHandle) << "the city's own waiting job is replaced";
    // Compares addresses, so it may be asked only about jobs that still exist; the replaced one is
    // checked through its handle instead.
    const auto listed = [&](const Cargo& job) {
        return std::any_of(screen.Cargos().begin(), screen.Cargos().end(),
                           [&](const CargoHandle& h) { return h.Get() == &job; });
    };
    EXPECT_TRUE(listed(layover));
    EXPECT_TRUE(listed(aboard));
    // The two survivors, layover and loaded job, plus as many new jobs as the city offers at its
    // present level. The survivors do not take up places among the new ones.
    EXPECT_EQ(screen.Cargos().size(), 2u + static_cast<std::size_t>(City("San Diego").CurrentCityNumberOfMaxJobs()));
    EXPECT_TRUE(City("San Diego").cargo.empty()) << "the new jobs are listed on the screen";
    EXPECT_EQ(screen.ActiveSelectors().size(), screen.Cargos().size());
}

TEST_F(JobSelectionMapTest, DeletingALayoverAsksThenDestroysItAndItsMarker) {
    ClearJobs("San Diego");
    Cargo& layover = AddJob("San Diego", "Los Angeles", "Los Angeles");
    const CargoHandle handle(&layover);
    JobSelectionMap& screen = Open(truck);
    // Puts the layover on the truck, which marks its destination. Deleting must then clear the
    // screen's list, the truck and the map marker alike.
    screen.SelectCargo(CardOf(screen, layover));
    ASSERT_EQ(screen.ActiveMarkers().size(), 1u);
    ASSERT_EQ(screen.GetMap()->ActiveDestinationMarkers(), 1u);

    screen.OnLayoverCargoDelete(layover);
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Delete layover job");
    ConfirmTopDialog();
    EXPECT_FALSE(handle);
    EXPECT_TRUE(screen.Cargos().empty());
    EXPECT_TRUE(truck->AllCargo().empty());
    EXPECT_EQ(screen.GetMap()->ActiveDestinationMarkers(), 0u) << "its destination is no longer marked";
    EXPECT_TRUE(screen.ActiveMarkers().empty());
}

TEST_F(JobSelectionMapTest, TheTutorialStepSendsTheFirstJobToTheTutorialDestinationAndExposesItsCard) {
    ClearJobs("San Diego");
    // Bound for Bakersfield at first, so the change made by entering the tutorial step can be seen
    // on the job and on its card.
    Cargo& job = AddJob("San Diego", "San Diego", "Bakersfield");
    JobSelectionMap& screen = Open(truck);
    screen.OnTutorialStepEnter();
    CityData* destination = harness.world->tutorialDestinationCity;
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(job.EndCity(), destination);
    CargoSelector& card = CardOf(screen, job);
    EXPECT_EQ(card.destinationLabel.Get()->GetText(), destination->name);
    // The tutorial step offers one button to be pressed, and it must be the very button of that
    // job's card, not a copy.
    ASSERT_EQ(screen.GetButton(), card.button.Get());
    int clicks = 0;
    // A second listener next to the card's own. The counter is declared before the link and so
    // outlives it, and the press has to reach both listeners.
    const Engine::ScopedConnection link = screen.GetOnClick()->Add([&clicks] { ++clicks; });
    EXPECT_TRUE(harness.Press(*screen.GetButton()));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(truck->ContainsCargo(job)) << "the card's own click still loads the job";
}

// The screen as a player sees it, with jobs loaded and a route: at 1280 x 720 and at the smallest window.
class JobSelectionScreenshotTest : public JobSelectionMapTest, public testing::WithParamInterface<int> {
protected:
    // The parameter is a whole-number scale of 320 x 180: 4 gives 1280 x 720 and 1 gives the
    // smallest window.
    JobSelectionScreenshotTest() : JobSelectionMapTest({320 * GetParam(), 180 * GetParam()}) {}
};

TEST_P(JobSelectionScreenshotTest, JobsAndARoute) {
    Unlock({"Bakersfield", "Las Vegas", "Phoenix"});
    ClearJobs("San Diego");
    Cargo& first = AddJob("San Diego", "San Diego", "Las Vegas", CargoType::Crate, 48);
    AddJob("San Diego", "San Diego", "Phoenix", CargoType::Crate, 61);
    AddJob("San Diego", "San Diego", "Los Angeles", CargoType::Animal, 27);
    AddJob("San Diego", "Los Angeles", "Bakersfield", CargoType::Crate, 39);
    Cargo& frozen = AddJob("San Diego", "San Diego", "Phoenix", CargoType::FrozenGoods, 4);
    // AddJob pays in coins, so the reward is overwritten to get a card that shows a price in
    // Zindo. This happens before the screen builds its cards.
    frozen.cargoData.reward = {CurrencyType::Zindo, 4};
    JobSelectionMap& screen = Open(truck);
    screen.SelectCargo(CardOf(screen, first));
    screen.OnMapDotClick(Dot("Las Vegas"));
    for (const CargoSelector* card : screen.ActiveSelectors()) {
        EXPECT_FALSE(card->GetCargo()->EndCity()->name.empty());
    }
    harness.Advance(0.3);
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(("job_selection_x" + std::to_string(GetParam()) + ".png").c_str());
    // Five jobs wait but one is aboard, so there is one marker, and the profit below is that job's
    // 48.
    EXPECT_EQ(screen.ActiveMarkers().size(), 1u);
    EXPECT_EQ(Route(screen).back(), "Las Vegas");
    EXPECT_EQ(screen.TripProfit().Amount, 48);

    // Close in on Portland: the destination leaves the window and an arrow on its border points to it.
    Map& map = *screen.GetMap();
    // Zooms to the minimum before moving the camera, then lets two frames pass, so that the marker
    // has been updated for the new view before its arrow is read.
    map.SetCameraZoom(map.minZoom);
    map.SetCameraPosition(Dot("Portland").Position());
    harness.Advance(1.0 / 60.0);
    harness.Advance(1.0 / 60.0);
    const Engine::Image* arrow = screen.ActiveMarkers().front().arrowImage.Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_EQ(arrow->GetSprite(), screen.arrowSprites.DownArrowSprite) << "Las Vegas lies far to the south";
    KeepScreenshot(("job_selection_arrow_x" + std::to_string(GetParam()) + ".png").c_str());

    // The list's far end: the layover with its delete button and the jobs the truck cannot carry.
    screen.scrollRect.Get()->SetHorizontalNormalizedPosition(1);
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(("job_selection_list_end_x" + std::to_string(GetParam()) + ".png").c_str());
    // Jobs the truck cannot carry are sorted last, so the far end of the list shows one of them.
    EXPECT_EQ(screen.ActiveSelectors().back()->State(), CargoState::Unavailable);
}

INSTANTIATE_TEST_SUITE_P(Scales, JobSelectionScreenshotTest, testing::Values(4, 1));

TEST(JobSelectionProfitTest, ProfitTextColoursAndGroups) {
    // Zero is white and carries a plus, a loss is red with its own minus sign, and a gain is
    // green. Thousands are separated by commas. The last case is 2^24 + 1, the first whole number
    // a float cannot hold, so it comes out one lower.
    const struct {
        std::int64_t diff;
        const char* text;
    } cases[] = {
        {0, "<color=\"white\"><sprite=2>+0</color>"},
        {-5, "<color=\"red\"><sprite=2>-5</color>"},
        {1234567, "<color=\"green\"><sprite=2>+1,234,567</color>"},
        {16777217, "<color=\"green\"><sprite=2>+16,777,216</color>"}, // single precision
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diff);
        EXPECT_EQ(JobSelectionMap::ProfitText(c.diff), c.text);
    }
}

TEST(DestinationArrowTest, HeadingsAtTheSectorBoundariesAndOnTheAxes) {
    // Turns an angle in degrees, counted anticlockwise from the right, into a direction of length
    // one.
    const auto at = [](float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        return Engine::Vector2{std::cos(r), std::sin(r)};
    };
    // Eight headings share the circle in sectors of 45 degrees, with borders at 22.5, 67.5, 112.5
    // and 157.5 on either side. The samples lie a tenth of a degree off a border, so rounding in
    // the sine and cosine cannot tip them over. A zero direction counts as Right. The pivot sits
    // on the side the arrow points to: 1 for right or up, 0 for left or down, and 0.5 where it
    // points neither way.
    const struct {
        Engine::Vector2 direction;
        ArrowHeading heading;
        Engine::Vector2 pivot;
    } cases[] = {
        {{0, 0}, ArrowHeading::Right, {1, 0.5f}},
        {{1, 0}, ArrowHeading::Right, {1, 0.5f}},
        {at(22.4f), ArrowHeading::Right, {1, 0.5f}},
        {at(22.6f), ArrowHeading::UpRight, {1, 1}},
        {at(-22.6f), ArrowHeading::DownRight, {1, 0}},
        {at(67.6f), ArrowHeading::Up, {0.5f, 1}},
        {{0, 1}, ArrowHeading::Up, {0.5f, 1}},
        {{0, -1}, ArrowHeading::Down, {0.5f, 0}},
        {at(112.6f), ArrowHeading::UpLeft, {0, 1}},
        {at(-157.4f), ArrowHeading::DownLeft, {0, 0}},
        {at(157.6f), ArrowHeading::Left, {0, 0.5f}},
        {{-1, 0}, ArrowHeading::Left, {0, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y);
        const ArrowSpriteCollection::Pick pick = ArrowSpriteCollection::ForDirection(c.direction);
        EXPECT_EQ(pick.heading, c.heading);
        EXPECT_EQ(pick.pivot.x, c.pivot.x);
        EXPECT_EQ(pick.pivot.y, c.pivot.y);
    }
}

TEST(DestinationArrowTest, BorderAnchorsAreNeverNotANumber) {
    // Anchors run from 0 to 1 across the window. The longer axis is pushed to its edge and the
    // shorter one follows by the ratio: {4, 2} gives 1 across and 2 / 4 = 0.5 up, and (0.5 + 1) /
    // 2 is 0.75. For {-1, -3} the height is the longer axis and goes to 0. Offsets of zero or
    // nearly zero would divide by nothing, so they fall back to the middle of the right edge.
    const struct {
        Engine::Vector2 offset;
        Engine::Vector2 anchor;
    } cases[] = {
        {{0, 0}, {1, 0.5f}},          // the destination under the origin
        {{0.000001f, 0}, {1, 0.5f}},  // too short to have a direction
        {{5, 0}, {1, 0.5f}},          // dy = 0
        {{-5, 0}, {0, 0.5f}},
        {{0, 5}, {0.5f, 1}},          // dx = 0
        {{0, -5}, {0.5f, 0}},
        {{4, 2}, {1, 0.75f}},         // along the longer axis to the edge, the other by the ratio
        {{-1, -3}, {(-1.0f / 3 + 1) / 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        const Engine::Vector2 anchor =
            ArrowSpriteCollection::BorderAnchor(ArrowSpriteCollection::Direction(c.offset));
        // Checked separately so that a division by zero is named as such, instead of appearing as
        // a failed comparison with the expected anchor.
        EXPECT_FALSE(std::isnan(anchor.x) || std::isnan(anchor.y));
        EXPECT_NEAR(anchor.x, c.anchor.x, 1e-6f);
        EXPECT_NEAR(anchor.y, c.anchor.y, 1e-6f);
    }
    // The ratio picks a scale between the last two arguments: 0.5 between 1 and 2 is 1.5, and 9
    // times 1.5 is 13.5. A ratio of 3 is cut to 1, which gives the full scale of 2 and a size of
    // 18.
    EXPECT_EQ(JobSelectionMap::ArrowSize({9, 9}, 0.5f, 1.0f, 2.0f).x, 14) << "13.5 rounds to even";
    EXPECT_EQ(JobSelectionMap::ArrowSize({9, 9}, 3.0f, 1.0f, 2.0f).x, 18) << "the zoom ratio is clamped";
}

} // namespace
