#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/render/TiledImage.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "shell/ProgressionPoints.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/RateUsPopup.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/EnRoute.h"
#include "world/EnRouteBackgroundData.h"
#include "world/EnRouteBackgroundSetter.h"

namespace {

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

// Stands in for the City screen: it records what it was handed.
class CityStandIn final : public KivvyTest::TestScreen {
public:
    using TestScreen::TestScreen;
    // Null until a handover fills it in. A test that expects a second handover sets it back to
    // null first, so that an old value cannot pass for a new one.
    CityData* city = nullptr;
    Truck* truck = nullptr;
};

// The real scene at 1280 x 720 with its road screen, whose handover goes to the stand-in City screen.
class EnRouteTest : public testing::Test {
protected:
    EnRouteTest()
        : harness({.screen = {1280, 720}, .arrange = [](GameSceneHarness& h) {
                       // Registered under the name City from the arrange hook, so that the scene
                       // already holds it when the constructor asks for it after Start.
                       h.AddScreen<CityStandIn>("City", TopPanelFlags::INFO, false);
                   }}) {
        harness.Start();
        game = &harness.Game();
        screen = game->GetScreen<EnRoute>();
        standIn = game->GetScreen<CityStandIn>();
        screen->showCityScreen = [this](CityData& city, Truck& truck) {
            if (auto* shown = game->ShowScreen<CityStandIn>()) {
                shown->city = &city;
                shown->truck = &truck;
                shown->Load();
            }
        };
        truck = game->World().allTrucks.front();
        // An EXPECT, because the fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(truck->GrantReward(*game, Analytics::Source::BuyTruck, "test"));
    }

    Engine::DateTime Now() const { return harness.wall.UtcNow(); }

    // The truck taken off its city onto the road between the two, that far along, with a full tank.
    void PutOnRoad(CityData& from, CityData& to, float progress) {
        // A truck standing in a city is listed there, so it is struck from that list first;
        // otherwise it would be in the city and on the road at once. A truck already driving has
        // no current city and skips this.
        if (CityData* standing = truck->CurrentCity()) {
            std::erase(standing->trucks, truck);
        }
        // The saved record is written first, then SetMovementPropertiesFromRouteParameters derives
        // the live movement from it. Reversing the two would leave the truck moving by its
        // previous route.
        TruckData& record = *truck->truckData;
        record.route = {&from, &to};
        record.routeLegProgress = progress;
        record.routeRange = truck->Range();
        record.routeUtcLastUpdate = Now();
        truck->SetMovementPropertiesFromRouteParameters();
        // A fatal failure here leaves only this helper, not the test that called it, so the
        // calling test runs on after a failed placement.
        ASSERT_NE(truck->CurrentEdge(), nullptr);
    }

    // A road whose two cities carry different seasons, the first found in map order.
    std::pair<CityData*, CityData*> RoadAcrossSeasons() const {
        // Edges without a city are skipped. The pair is ordered: the first city is the one whose
        // edge list was searched, and the tests use it as the place of departure.
        for (CityData* city : game->Cities()) {
            for (const auto& entry : city->edges) {
                if (entry.city != nullptr && entry.city->season != city->season) {
                    return {city, entry.city};
                }
            }
        }
        // Records the failure without stopping the test, so each caller has to assert that the
        // second city is not null before it dereferences either one.
        ADD_FAILURE() << "no road joins two seasons";
        return {nullptr, nullptr};
    }

    // Shows the screen first and then loads the truck into it. Load may itself hand over to the
    // City screen, so the road screen need not be the active one when this returns.
    void ShowFor(Truck& shown) {
        ASSERT_NE(game->ShowScreen<EnRoute>(), nullptr);
        screen->Load(shown);
    }

    // The season and time of day the backdrop's pictures belong to, as "season/day_".
    std::string Shown() const {
        const Engine::Sprite* sprite = screen->background->backgroundImage->GetSprite();
        if (sprite == nullptr) {
            return "none";
        }
        // Cuts off the leading folder and everything from the last underscore on:
        // "backdrops/coast/day_background" becomes "coast/day". Searching from the end keeps a
        // season whose own name contains an underscore whole.
        const std::string& name = sprite->name; // "backdrops/<season>/<time>_background"
        return name.substr(std::string("backdrops/").size(), name.rfind('_') - std::string("backdrops/").size());
    }

    void Screenshot(const char* file) {
        // Pictures are written only when the environment variable names a folder; without it the
        // call does nothing and the test's other checks still run.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            EXPECT_TRUE(harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file));
        }
    }

    // Local hour zero of the city's longitude, on a fixed day, plus the given seconds.
    Engine::DateTime LocalTime(const CityData& city, double seconds) const {
        // Subtracting the remainder of 86,400 seconds rounds the instant down to midnight UTC:
        // 1,800,000,000 leaves 28,800, which gives 1,799,971,200.
        const Engine::DateTime midnight = Engine::DateTime::FromUnixSeconds(1'800'000'000 - 1'800'000'000 % 86'400);
        // Fifteen degrees of longitude make one hour. A city at -120 degrees is eight hours
        // behind, so its local midnight falls at 08:00 UTC, and the minus sign turns -8 into +8.
        return midnight.AddHours(-static_cast<double>(city.longitude / 15.0f)).AddSeconds(seconds);
    }

    // Declared first and so destroyed last; the pointers below it all point to objects inside its
    // game.
    GameSceneHarness harness;
    Game* game = nullptr;
    EnRoute* screen = nullptr;
    CityStandIn* standIn = nullptr;
    // The truck that PutOnRoad moves. A test can point it at another truck to place that one with
    // the same helper.
    Truck* truck = nullptr;
};

TEST_F(EnRouteTest, TheBackdropFollowsTheCityNearerToTheTruckAcrossASeasonBoundary) {
    ASSERT_NE(screen, nullptr) << "the scene registers the road screen";
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    harness.wall.Set(LocalTime(*from, 12 * 3600)); // midday along the whole road
    PutOnRoad(*from, *to, 0.5f);
    EXPECT_EQ(EnRoute::BackdropCity(*truck), from) << "half way still shows the city left";
    truck->truckData->routeLegProgress = 0.51f;
    EXPECT_EQ(EnRoute::BackdropCity(*truck), to);

    // Placed again at 0.45, just short of half way, so the screen opens with the season of the
    // city left and has to change it while it is showing.
    PutOnRoad(*from, *to, 0.45f);
    ShowFor(*truck);
    EXPECT_EQ(game->activeScreen.Get(), screen);
    EXPECT_EQ(game->screenStack.size(), 1u) << "the road screen is a root";
    EXPECT_EQ(truck->View()->Parent(), screen->truckHolder.Get()) << "the truck's one view is in the holder";
    EXPECT_TRUE(truck->View()->ActiveInHierarchy());
    EXPECT_EQ(Shown(), from->season + "/day");
    EXPECT_TRUE(truck->View()->HornRunning()) << "it drives";

    // Drive on until more than half the road is behind.
    for (int i = 0; i < 600 && truck->CurrentEdgeRatio() <= 0.5f; ++i) {
        harness.Advance(1);
    }
    ASSERT_GT(truck->CurrentEdgeRatio(), 0.5f);
    // Still between the cities, so the new season comes from the truck's progress and not from an
    // arrival.
    ASSERT_EQ(truck->CurrentCity(), nullptr);
    EXPECT_EQ(Shown(), to->season + "/day");
    EXPECT_EQ(screen->PreviousSeason(), to->season);
    Screenshot("enroute_day.png");
}

TEST_F(EnRouteTest, AtEightInTheEveningOfTheBackdropCityTheNightPicturesShow) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    // Three seconds before 20:00 local time, that is 19:59:57. Two seconds later it is still day,
    // and the third brings the night pictures.
    harness.wall.Set(LocalTime(*from, 20 * 3600 - 3));
    // Progress zero keeps the departure city as the backdrop city, whose longitude the clock was
    // set for; the far city's local time could differ by some minutes.
    PutOnRoad(*from, *to, 0.0f);
    ShowFor(*truck);
    EXPECT_FALSE(screen->WasNight());
    EXPECT_EQ(Shown(), from->season + "/day");
    harness.Advance(2);
    EXPECT_EQ(Shown(), from->season + "/day") << "19:59:59";
    harness.Advance(1);
    EXPECT_TRUE(screen->WasNight());
    EXPECT_EQ(Shown(), from->season + "/night");
    harness.Advance(1.0 / 60.0);
    Screenshot("enroute_night.png");
}

TEST_F(EnRouteTest, ACityWithoutASeasonTakesTheFirstBoxThatHoldsItElseTheDefault) {
    EnRouteBackgroundSetter& backdrop = *screen->background.Get();
    const EnRouteBackgroundData& data = *backdrop.DataSource();
    ASSERT_GE(data.Bundles().size(), 2u);
    // Authored boxes overlap: the coast strip lies inside the mainland box of the default season too.
    EXPECT_EQ(backdrop.GetSeasonNameByLatitudeAndLongitude(37.77f, -122.42f), "coast");
    // This place lies in none of the boxes, so the default season is the answer.
    EXPECT_EQ(backdrop.GetSeasonNameByLatitudeAndLongitude(10.0f, 10.0f), data.defaultSeason);
    const DayNightBackgroundBundle& first = *data.Bundles().front();
    // Tests a corner exactly, at the greatest latitude and the least longitude. A strict
    // comparison on either side would miss it.
    EXPECT_EQ(backdrop.GetSeasonNameByLatitudeAndLongitude(first.maxLatitude, first.minLongitude), first.seasonName)
        << "the box is inclusive";

    // An unknown season falls back to the default pictures.
    backdrop.SetBackgroundBySeasonName("moon", true);
    EXPECT_EQ(backdrop.backgroundImage->GetSprite(), data.DefaultBundle()->night.background);
    EXPECT_EQ(backdrop.refuelImage->GetSprite(), data.DefaultBundle()->night.refuel);

    // On the road, such a city shows the season of its place.
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    const std::string authored = from->season;
    // Changed only after the road was chosen, since the choice compares seasons. The original is
    // kept and put back at the end because the city itself is being edited.
    from->season = std::string(EnRoute::NOT_PROVIDED_SEASON);
    harness.wall.Set(LocalTime(*from, 12 * 3600));
    // At a tenth of the way the backdrop city is still the departure city, the one whose season
    // was just removed.
    PutOnRoad(*from, *to, 0.1f);
    ShowFor(*truck);
    EXPECT_EQ(screen->PreviousSeason(), backdrop.GetSeasonNameByLatitudeAndLongitude(from->latitude, from->longitude));
    from->season = authored;
}

TEST_F(EnRouteTest, EverySeasonOfTheMapHasItsFourPicturesByDayAndByNight) {
    EnRouteBackgroundSetter& backdrop = *screen->background.Get();
    const EnRouteBackgroundData& data = *backdrop.DataSource();
    for (CityData* city : game->Cities()) {
        if (city->season != EnRoute::NOT_PROVIDED_SEASON) {
            // Looking a season up gives null when no bundle carries that name, so a misspelt
            // season in the map data shows up here with its city. Cities without a season are left
            // out because they are resolved by their position.
            EXPECT_NE(data[city->season], nullptr) << city->name << ": " << city->season;
        }
    }
    ASSERT_NE(data.DefaultBundle(), nullptr);
    // Shown without loading a truck: the loop below sets each backdrop directly, and the screen
    // only has to be visible for the pictures to be drawn.
    game->ShowScreen<EnRoute>();
    for (const DayNightBackgroundBundle* bundle : data.Bundles()) {
        for (const bool night : {false, true}) {
            const BackgroundBundle& pictures = night ? bundle->night : bundle->day;
            const std::string name = bundle->seasonName + (night ? "_night" : "_day");
            SCOPED_TRACE(name);
            for (const Engine::Sprite* picture :
                 {pictures.background, pictures.foreground, pictures.visuals, pictures.refuel}) {
                ASSERT_NE(picture, nullptr);
            }
            // The sky and the road reach across the whole screen; the land meets the road's far verge.
            EXPECT_EQ(pictures.background->Height(), 180);
            EXPECT_EQ(pictures.refuel->Height(), 180);
            backdrop.SetBackgroundBySeasonName(bundle->seasonName, night);
            harness.Advance(1.0 / 60.0);
            const std::string file = "backdrop_" + name + ".png";
            Screenshot(file.c_str());
        }
    }
}

TEST_F(EnRouteTest, RefuellingOnTheRoadSwitchesToTheStopAndBack) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    harness.wall.Set(LocalTime(*from, 12 * 3600));
    PutOnRoad(*from, *to, 0.0f);
    // Overrides the full tank that PutOnRoad gave, and does so before the screen loads the truck.
    truck->truckData->routeRange = 0.01f; // runs dry at once
    ShowFor(*truck);
    EnRouteBackgroundSetter& backdrop = *screen->background.Get();
    harness.Advance(1);
    ASSERT_TRUE(HasFlag(truck->State(), TruckState::Refueling));
    EXPECT_TRUE(backdrop.refuelImage->ActiveSelf());
    EXPECT_FALSE(backdrop.backgroundImage->ActiveSelf());
    EXPECT_FALSE(backdrop.foregroundImage->ActiveSelf());
    EXPECT_FALSE(backdrop.visualsImage->ActiveSelf());
    EXPECT_TRUE(screen->refillingDriverHolder->ActiveSelf());
    EXPECT_FALSE(truck->View()->HornRunning()) << "the truck stands";
    EXPECT_TRUE(truck->View()->RefuelVehicle()->ActiveSelf());
    // One more frame runs before the driver's animation is read, so the trigger for this truck's
    // kind of fuelling has had an update to take effect.
    harness.Advance(1.0 / 60.0);
    EXPECT_EQ(screen->refillingDotling->CurrentState(), EnRoute::FuelingTrigger(truck->fuelingType));
    EXPECT_TRUE(screen->refillButton->ActiveSelf()) << "an empty tank can be filled for Zindo";
    Screenshot("enroute_refuel.png");

    // The refuel completes: it drives on.
    harness.Advance(truck->RefillTime() + 1);
    ASSERT_FALSE(HasFlag(truck->State(), TruckState::Refueling));
    EXPECT_FALSE(backdrop.refuelImage->ActiveSelf());
    EXPECT_TRUE(backdrop.backgroundImage->ActiveSelf());
    EXPECT_FALSE(screen->refillingDriverHolder->ActiveSelf());
    EXPECT_TRUE(truck->View()->HornRunning());
    EXPECT_NE(backdrop.foregroundImage->Speed(), 0.0f) << "the road scrolls again";

    // Dry again, then filled for Zindo from the screen's button: it drives on at once.
    truck->truckData->routeRange = 0.01f;
    harness.Advance(1);
    ASSERT_TRUE(backdrop.refuelImage->ActiveSelf());
    // The price is read while the truck stands at the stop, and exactly that amount is added. The
    // balance noted afterwards therefore covers the payment and must drop by the price alone.
    const std::int64_t price = truck->InstantRefillPrice().Amount;
    game->PlayerWallet().AddCurrency(Currency(CurrencyType::Zindo, price), Analytics::Source::BuyTruck, "test");
    const std::int64_t before = game->PlayerWallet().AmountOf(CurrencyType::Zindo);
    screen->RefillTruck();
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    // RefillTruck only opens a question. Button 1 is the one that agrees, and its click takes the
    // payment.
    DialogSystem::TopDialog()->ButtonAt(1)->Click();
    EXPECT_EQ(game->PlayerWallet().AmountOf(CurrencyType::Zindo), before - price);
    harness.Advance(1);
    EXPECT_FALSE(backdrop.refuelImage->ActiveSelf());
    EXPECT_TRUE(truck->View()->HornRunning());
}

TEST_F(EnRouteTest, TheTruckAndTheLandFaceTheWayItDrives) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    for (const bool west : {true, false}) {
        SCOPED_TRACE(west ? "west" : "east");
        // Picks the end to start from so that the drive goes west or east as asked. With the
        // cities at -117 and -122, west starts at -117; for east the comparison turns false and
        // the start becomes -122.
        CityData* start = (from->longitude > to->longitude) == west ? from : to;
        CityData* end = start == from ? to : from;
        PutOnRoad(*start, *end, 0.1f);
        ShowFor(*truck);
        ASSERT_EQ(truck->MovingWest(), west);
        // The truck's picture faces left unmirrored, so westward keeps scale 1 and eastward flips
        // the holder with -1.
        EXPECT_FLOAT_EQ(screen->truckHolder->Rect().scale.x, west ? 1.0f : -1.0f);
        // The land moves against the truck: to the right when it drives to the left.
        EXPECT_EQ(screen->background->foregroundImage->Speed() < 0, west);
    }
}

TEST_F(EnRouteTest, AnInstantFinishPaysAndHandsTheArrivedTruckToTheCityScreen) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    PutOnRoad(*from, *to, 0.2f);
    ShowFor(*truck);
    // Read before any time passes, because the label is compared with this exact number, written
    // without digit grouping.
    const std::int64_t price = truck->InstantFinishPrice().Amount;
    ASSERT_GT(price, 0);
    EXPECT_EQ(screen->finishPriceLabel->GetText(), std::to_string(price));
    EXPECT_TRUE(screen->finishButton->ActiveSelf());
    game->PlayerWallet().AddCurrency(Currency(CurrencyType::Zindo, price), Analytics::Source::BuyTruck, "test");
    const std::int64_t before = game->PlayerWallet().AmountOf(CurrencyType::Zindo);

    screen->InstantFinish();
    DialogWindow* ask = DialogSystem::TopDialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->Header(), "Instant finish");
    ask->ButtonAt(1)->Click();

    EXPECT_EQ(game->PlayerWallet().AmountOf(CurrencyType::Zindo), before - price) << "the price is paid";
    EXPECT_EQ(truck->CurrentCity(), to);
    EXPECT_EQ(game->activeScreen.Get(), standIn) << "the City screen takes over";
    EXPECT_EQ(standIn->city, to);
    EXPECT_EQ(standIn->truck, truck);
    // The truck has a single view that moves between screens, so the road screen must give it up
    // for the City screen to use it.
    EXPECT_NE(truck->View()->Parent(), screen->truckHolder.Get()) << "the road screen let go of the truck";
}

TEST_F(EnRouteTest, ArrivingWhileShownOrLoadingAnArrivedTruckShowsTheCityScreen) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    PutOnRoad(*from, *to, 0.99f);
    ShowFor(*truck);
    // From 0.99 the last hundredth of the road has up to sixty seconds to run out, and the loop
    // ends at the arrival.
    for (int i = 0; i < 60 && truck->CurrentCity() == nullptr; ++i) {
        harness.Advance(1);
    }
    ASSERT_EQ(truck->CurrentCity(), to);
    EXPECT_EQ(game->activeScreen.Get(), standIn) << "handed over from the tick";
    EXPECT_EQ(standIn->city, to);

    standIn->city = nullptr;
    // The truck now stands in a city, so Load finds no road to show and hands over at once instead
    // of waiting for a tick.
    ShowFor(*truck);
    EXPECT_EQ(game->activeScreen.Get(), standIn) << "handed over from the load";
    EXPECT_EQ(standIn->city, to);
}

TEST_F(EnRouteTest, ReloadingListensToTheRoadOnceAndHidingStopsListening) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    // Declared before the connection so that it outlives it, as the listener writes to this
    // counter.
    int opened = 0;
    const Engine::ScopedConnection counting = EnRoute::onEnRouteOpen.Add([&opened] { ++opened; });
    PutOnRoad(*from, *to, 0.1f);
    // Counted after the truck is placed and before the screen loads, so the difference is the
    // screen's own listening alone.
    const std::size_t before = truck->onEdgeEnter.Count();
    ShowFor(*truck);
    screen->Load(); // a popup closed over it
    screen->Load();
    EXPECT_EQ(opened, 3) << "each load of a truck on the road";
    EXPECT_EQ(truck->onEdgeEnter.Count(), before + 1);

    game->ShowScreen<CityStandIn>();
    EXPECT_EQ(truck->onEdgeEnter.Count(), before);
    EXPECT_EQ(truck->View()->Parent(), game->truckViewContainer.Get()) << "given back to its hidden home";
    // Raises the event by hand. If the hidden screen were still connected, its handler would start
    // the truck's horn animation again.
    truck->onEdgeEnter.Raise(*truck);
    EXPECT_FALSE(truck->View()->HornRunning()) << "a hidden road screen no longer drives the truck";
}

TEST_F(EnRouteTest, FromLevelFifteenTheRatingPopupOpensOverTheRoadWhenItIsDue) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    PutOnRoad(*from, *to, 0.2f);
    std::vector<std::int64_t> levels;
    for (int level = 0; level < 20; ++level) {
        // Thresholds 0, 10, 20 up to 190 for levels counted from 1: 130 points reach the
        // fourteenth level and 140 the fifteenth.
        levels.push_back(level * 10);
    }
    game->saveData.xp = std::make_unique<ProgressionPoints>(levels);
    auto* popup = game->GetScreen<RateUsPopup>();
    ASSERT_NE(popup, nullptr);
    for (const auto [points, shown] : {std::pair(130, false), std::pair(140, true)}) {
        SCOPED_TRACE(points);
        game->saveData.xp->SetPoints(points); // levels 14 and 15
        // Made due again in both passes, so the level is the only thing that decides whether the
        // popup opens.
        game->saveData.rateUsData.nextShowDateTime = Now();
        ShowFor(*truck);
        EXPECT_EQ(game->activeScreen.Get() == popup, shown);
        EXPECT_EQ(game->saveData.rateUsData.nextShowDateTime > Now(), shown) << "showing it pushes the next one";
    }
}

TEST_F(EnRouteTest, TheNextTruckTakesTheScreenOrTheCityScreenWhereItStands) {
    auto [from, to] = RoadAcrossSeasons();
    ASSERT_NE(to, nullptr);
    PutOnRoad(*from, *to, 0.2f);
    Truck& first = *truck;
    // The fixture's truck now means the second one, so PutOnRoad further down moves that one while
    // the first keeps its route.
    truck = game->World().allTrucks[1];
    ASSERT_TRUE(truck->GrantReward(*game, Analytics::Source::BuyTruck, "test"));
    Truck& second = *truck;
    CityData* parked = second.CurrentCity();
    ASSERT_NE(parked, nullptr);
    const std::size_t listening = first.onEdgeEnter.Count();

    ShowFor(first);
    screen->NextTruck(1);
    EXPECT_EQ(game->activeScreen.Get(), standIn) << "the other truck stands in a city";
    EXPECT_EQ(standIn->city, parked);
    EXPECT_EQ(standIn->truck, &second);

    // Travels the opposite way at 0.6, past half, so the nearer city is the one it drives to,
    // from. Progress counts from the start of the truck's own route.
    PutOnRoad(*to, *from, 0.6f);
    ShowFor(first);
    screen->NextTruck(1);
    EXPECT_EQ(game->activeScreen.Get(), screen);
    EXPECT_EQ(screen->GetTruck(), &second);
    EXPECT_EQ(second.View()->Parent(), screen->truckHolder.Get());
    EXPECT_EQ(first.View()->Parent(), game->truckViewContainer.Get());
    EXPECT_EQ(first.onEdgeEnter.Count(), listening) << "the first truck is no longer followed";
    EXPECT_EQ(EnRoute::BackdropCity(second), from);
    EXPECT_EQ(screen->PreviousSeason(), from->season);

    screen->TruckDetailUnavailableDialog();
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Unavailable right now");
}

TEST(EnRouteStartUpTest, StartUpOpensTheRoadForTheOwnedTruck) {
    // Declared before the harness because the start-up listener writes to it, so it stays alive
    // until the harness is gone.
    std::string uid;
    Engine::ScopedConnection beforeLoad;
    GameSceneHarness harness({.screen = {1280, 720}, .arrange = [&uid, &beforeLoad](GameSceneHarness& h) {
                                  // Captures h by reference; it refers to the harness itself and
                                  // not to a copy, so the listener may still use it after the
                                  // arrange hook has returned.
                                  beforeLoad = h.Game().onStartUpStep.Add([&uid, &h](std::string_view step) {
                                      // The listener hears the start-up steps by name and acts on
                                      // one alone. The record has to be written at this step for
                                      // the game to take up the truck as owned and driving.
                                      if (step != "LoadGame") {
                                          return;
                                      }
                                      // The save's one owned truck is on the tutorial's road.
                                      uid = h.Game().World().allTrucks.front()->uid;
                                      TruckData& record = h.Game().saveData.trucksDict[uid];
                                      record.owned = true;
                                      record.route = {h.world->FindCity("San Diego"), h.world->FindCity("Los Angeles")};
                                      record.routeLegProgress = 0.3f;
                                      record.routeRange = 1000;
                                      record.routeUtcLastUpdate = h.wall.UtcNow();
                                  });
                              }});
    harness.Start();
    auto* road = harness.Game().GetScreen<EnRoute>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(harness.Game().activeScreen.Get(), road);
    ASSERT_NE(road->GetTruck(), nullptr);
    EXPECT_EQ(road->GetTruck()->uid, uid);
    EXPECT_EQ(road->GetTruck()->View()->Parent(), road->truckHolder.Get());
}

} // namespace
