// The screens around one truck, in the real game scene: its detail with the upgrades and removal, the trailers,
// and the buy-or-reactivate popup with the choice of a starting city.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/ColorSelection.h"
#include "fleet/CostumeSelection.h"
#include "fleet/TrailerSelector.h"
#include "fleet/Trailers.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckView.h"
#include "fleet/VehicleStats.h"
#include "fleet/VehiclePart.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/InGameNotificationSystem.h"
#include "world/Cargo.h"
#include "world/CityData.h"

using namespace Kivvy;

namespace {

// Starts the game scene anew for each test and offers short ways to own a truck, open its screen
// and read or answer the top dialog. Dialogs, notifications and several events are reached through
// static members, so tests clear the stack and scope their connections.
class TruckScreensTest : public testing::Test {
protected:
    // The size is a parameter only so that the picture tests can ask for a larger screen.
    explicit TruckScreensTest(Engine::Vector2Int screen = {640, 360})
        : harness(KivvyTest::GameSceneHarness::Options{.screen = screen, .arrange = [](KivvyTest::GameSceneHarness& h) {
                                                           // Stands for the city screen the truck screens are opened
                                                           // from.
                                                           h.AddScreen<KivvyTest::NumberedScreen<1>>(
                                                               "City", TopPanelFlags::DEFAULT, false, true);
                                                       }}) {}

    void SetUp() override {
        harness.Start();
        // Tests count open dialogs from zero, so whatever the start of the game may have opened is
        // dropped.
        DialogSystem::ClearStack();
        SetBalance(CurrencyType::Coins, 1'000'000);
    }

    Game& TheGame() { return harness.Game(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
    // Replaces the wallet's entry outright instead of earning or spending, so a test can set a
    // balance exactly one short of a price.
    void SetBalance(CurrencyType type, std::int64_t amount) {
        TheGame().PlayerWallet().currencies[type] = Currency(type, amount);
    }
    // With no dialog open this is an empty string, so a missing dialog shows up as a failed
    // comparison and not as a null access.
    static std::string TopHeader() {
        const DialogWindow* top = DialogSystem::TopDialog();
        return top != nullptr ? top->Header() : "";
    }
    // Reads the first child of the content only. No dialog, no content, or a first child that is
    // not a text all give an empty string.
    static std::string TopText() {
        const DialogWindow* top = DialogSystem::TopDialog();
        if (top == nullptr || top->ContentContainer().ChildCount() == 0) {
            return "";
        }
        const auto* text = dynamic_cast<const Engine::Text*>(&top->ContentContainer().Child(0));
        return text != nullptr ? text->GetText() : "";
    }
    static std::size_t OpenDialogs() { return DialogSystem::Instance()->WindowCount(); }
    // Index 0 is the left answer, such as "NO" or "CANCEL", and 1 the right one, such as "YES". A
    // dialog with that button must be open, because neither pointer is checked.
    static void ClickTop(int index) { DialogSystem::TopDialog()->ButtonAt(index)->Click(); }

    // The first truck of the catalogue not owned yet that matches; none, and a failure, when none does.
    Truck* ForSale(const std::function<bool(const Truck&)>& matches) {
        Game& game = TheGame();
        // The search follows catalogue order and skips owned trucks, so it gives the same truck
        // until that one is owned. That is why asking twice for an owned truck with the same
        // condition gives two different trucks.
        auto found = std::find_if(game.World().allTrucks.begin(), game.World().allTrucks.end(),
                                  [&](const Truck* truck) { return !truck->Owned() && matches(*truck); });
        if (found == game.World().allTrucks.end()) {
            // ADD_FAILURE is used because the ASSERT macros return without a value and do not
            // compile here. The test goes on, so callers assert that the pointer is not null.
            ADD_FAILURE() << "no truck for sale matches";
            return nullptr;
        }
        return *found;
    }
    // The same made owned; it stands in a city.
    Truck* Own(const std::function<bool(const Truck&)>& matches) {
        Truck* found = ForSale(matches);
        if (found != nullptr) {
            EXPECT_TRUE(found->GrantReward(TheGame(), Analytics::Source::BuyTruck, "test"));
        }
        return found;
    }
    // A count of 0 matches any truck, since a size is never below zero; tests use it when trailers
    // do not matter.
    Truck* OwnWithTrailers(std::size_t count) {
        return Own([count](const Truck& truck) { return truck.trailers.size() >= count; });
    }

    // The screen belongs to the game. Tests keep this reference after navigating away and use it
    // to check whether the screen is still active.
    TruckDetail& Detail(Truck& truck) {
        TruckDetail* screen = TheGame().ShowScreen<TruckDetail>();
        EXPECT_NE(screen, nullptr);
        screen->Load(truck);
        return *screen;
    }
    static std::string LabelText(const Engine::Weak<Engine::Text>& label) {
        return label ? label.Get()->GetText() : "<none>";
    }

    // A job for the city the truck is in, loaded onto the truck's first slot of the job's kind.
    Cargo& LoadJob(Truck& truck, CargoType type) {
        CargoData data;
        // Start and end are both the current city: the job only has to occupy a slot, not to be
        // driven anywhere.
        data.startCity = truck.CurrentCity();
        data.endCity = truck.CurrentCity();
        data.cargoType = type;
        data.reward = Currency(CurrencyType::Coins, 10);
        // The truck is handed a reference, so the fixture keeps the job. Holding it by pointer
        // leaves its address unchanged when the vector grows and earlier references stay valid.
        jobs.push_back(std::make_unique<Cargo>(data, nullptr));
        EXPECT_TRUE(truck.LoadCargo(*jobs.back()));
        return *jobs.back();
    }

    void Screenshot(const char* file) {
        // Thirty steps of 1/60 second are half a second of game time. This happens whether or not
        // a picture is written.
        for (int i = 0; i < 30; ++i) {
            harness.Advance(1.0 / 60); // the animations settle
        }
        // Without the variable no file is written, and the picture tests still run their other
        // checks.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            EXPECT_TRUE(harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file));
        }
    }

    KivvyTest::GameSceneHarness harness;
    // Destroyed before the harness, being declared after it, so a test that loads a job also
    // unloads it before it ends.
    std::vector<std::unique_ptr<Cargo>> jobs;
};

// Same fixture at twice the width and height, for pictures with enough detail to judge by eye.
class TruckScreensPictureTest : public TruckScreensTest {
protected:
    TruckScreensPictureTest() : TruckScreensTest({1280, 720}) {}
};

} // namespace

// Each upgrade asks first and pays only on "yes"; a shortage, the VIP gate at level 5 and the top level stop it
// without a charge; a paid one raises the level, the stats and its event.
TEST_F(TruckScreensTest, EngineAndTankUpgradesAskThenGateThenPay) {
    // What differs between the two upgrades, so that one loop can take both through the same
    // steps.
    struct Kind {
        const char* name;
        std::function<void(TruckDetail&)> upgrade;
        // Gives a reference into the record, which lets the test jump to a level without paying
        // for the ones between.
        std::function<int&(Truck&)> level;
        std::function<int(const Truck&)> maxLevel;
        // The price is optional. The test reads its value only at levels below the top one.
        std::function<std::optional<Currency>(const Truck&)> cost;
        Engine::Event<>& event;
        const char* question;
        const char* maxText;
        // Pointers to members: the label is looked up on the screen at the moment of the check,
        // through screen.*kind.levelLabel.
        Engine::Weak<Engine::Text> TruckDetail::*levelLabel;
        Engine::Weak<Engine::Text> TruckDetail::*costLabel;
    };
    const Kind kinds[] = {
        {"engine", [](TruckDetail& s) { s.UpgradeVehicleEngine(); },
         [](Truck& t) -> int& { return t.truckData->engineLevel; },
         [](const Truck& t) { return t.vehicleEngine.MaxLevel(); },
         [](const Truck& t) { return t.vehicleEngine.NextUpgradeCost(); }, TruckDetail::onEngineUpgraded,
         "Do you want to upgrade vehicle engine for ", "Engine already on max level!", &TruckDetail::engineLevelLabel,
         &TruckDetail::engineCostLabel},
        {"tank", [](TruckDetail& s) { s.UpgradeVehicleTank(); },
         [](Truck& t) -> int& { return t.truckData->tankLevel; },
         [](const Truck& t) { return t.vehicleTank.MaxLevel(); },
         [](const Truck& t) { return t.vehicleTank.NextUpgradeCost(); }, TruckDetail::onTankUpgraded,
         "Do you want to upgrade vehicle tank for ", "Tank already on max level!", &TruckDetail::tankLevelLabel,
         &TruckDetail::tankCostLabel},
    };
    Truck* truck = OwnWithTrailers(0);
    ASSERT_NE(truck, nullptr);
    TruckDetail& screen = Detail(*truck);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        int raised = 0;
        // Lives for one pass of the loop, so the handler is gone before its counter is, and the
        // tank pass starts again from zero.
        Engine::ScopedConnection link = kind.event.Add([&raised] { ++raised; });
        // The gate has to lie below the top level. Otherwise the step to one level past it, and
        // the separate top-level message, could not be tested.
        ASSERT_GT(kind.maxLevel(*truck), VehicleEngine::NON_VIP_MAX_LEVEL);

        // Asked, then refused by the wallet.
        const Currency cost = *kind.cost(*truck);
        // One unit short of the price. The question still opens, because the wallet is asked only
        // after the answer.
        SetBalance(cost.Type, cost.Amount - 1);
        kind.upgrade(screen);
        EXPECT_EQ(TopHeader(), "Upgrade");
        EXPECT_EQ(TopText(), kind.question + cost.ToString() + "?");
        ClickTop(1);
        EXPECT_EQ(kind.level(*truck), 1);
        EXPECT_EQ(Balance(cost.Type), cost.Amount - 1);
        EXPECT_EQ(raised, 0);
        EXPECT_NE(TopHeader(), "Upgrade") << "the question is gone and the wallet says why";
        DialogSystem::ClearStack();

        // "NO" changes nothing.
        SetBalance(cost.Type, cost.Amount);
        kind.upgrade(screen);
        ClickTop(0);
        EXPECT_EQ(OpenDialogs(), 0u);
        EXPECT_EQ(kind.level(*truck), 1);

        // Paid.
        const float speed = truck->Speed();
        // Speed and range are both noted, since which of them moves depends on the upgrade; the
        // check below accepts a change in either.
        const float range = truck->Range();
        kind.upgrade(screen);
        ClickTop(1);
        EXPECT_EQ(OpenDialogs(), 0u);
        EXPECT_EQ(kind.level(*truck), 2);
        EXPECT_EQ(Balance(cost.Type), 0);
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(truck->Speed() != speed || truck->Range() != range) << "the stats follow the level";
        EXPECT_EQ(LabelText(screen.*kind.levelLabel), "2 / " + std::to_string(kind.maxLevel(*truck)));
        // The price is asked for again, so this is the cost of going from level 2 to 3 and not the
        // one just paid.
        EXPECT_EQ(LabelText(screen.*kind.costLabel), kind.cost(*truck)->ToString());
        EXPECT_EQ(LabelText(screen.statsLabel), TruckDetail::StatsText(*truck));

        // The VIP gate at level 5: the VIP dialog, no charge; with VIP the level goes on.
        kind.level(*truck) = VehicleEngine::NON_VIP_MAX_LEVEL;
        // The level was written straight into the record, past the screen, so the stats are
        // recomputed before the next price is read.
        truck->ModifyStats();
        const Currency gated = *kind.cost(*truck);
        // The full price is in the wallet, so only the gate can be what stops this upgrade.
        SetBalance(gated.Type, gated.Amount);
        kind.upgrade(screen);
        ClickTop(1);
        EXPECT_EQ(TopHeader(), "Get VIP pack");
        EXPECT_EQ(OpenDialogs(), 1u);
        EXPECT_EQ(kind.level(*truck), VehicleEngine::NON_VIP_MAX_LEVEL);
        EXPECT_EQ(Balance(gated.Type), gated.Amount);
        DialogSystem::ClearStack();
        // Nothing was charged at the gate, so the same balance now pays for the step from the gate
        // level to the next.
        TheGame().saveData.isVIP = true;
        kind.upgrade(screen);
        ClickTop(1);
        EXPECT_EQ(kind.level(*truck), VehicleEngine::NON_VIP_MAX_LEVEL + 1);
        EXPECT_EQ(raised, 2);
        // Switched off again, or the tank pass would never meet the gate.
        TheGame().saveData.isVIP = false;

        // At the top level: told so, with one button.
        kind.level(*truck) = kind.maxLevel(*truck);
        // The level was changed behind the screen's back; Load without a truck refreshes the
        // labels for the one already shown.
        screen.Load();
        EXPECT_EQ(LabelText(screen.*kind.costLabel), "Max lvl");
        kind.upgrade(screen);
        EXPECT_EQ(TopHeader(), "Upgrade");
        EXPECT_EQ(TopText(), kind.maxText);
        // A plain message has no second button, and asking for one gives null.
        EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(1), nullptr);
        DialogSystem::ClearStack();
    }
}

// Removal is refused while the truck carries a job and for the last active truck (removed ones do not count);
// otherwise it asks with the reactivation price and, on YES, removes it and leaves the screen.
TEST_F(TruckScreensTest, RemovingATruckIsRefusedWithCargoOrForTheLastActiveOne) {
    Game& game = TheGame();
    Truck* truck = OwnWithTrailers(0);
    Truck* removed = OwnWithTrailers(0);
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(removed, nullptr);
    // Leaves one active truck. The others, the second truck among them, stay owned but
    // deactivated, which shows that the rule counts active trucks and not owned ones.
    for (Truck* owned : game.OwnedActiveTrucks()) {
        if (owned != truck) {
            owned->truckData->deactivated = true;
        }
    }
    ASSERT_EQ(game.OwnedActiveTrucks().size(), 1u);
    TruckDetail& screen = Detail(*truck);
    const std::string header = TruckDetail::UpperName(*truck);

    screen.DeleteTruck();
    EXPECT_EQ(TopHeader(), header);
    EXPECT_EQ(TopText(), "You cannot remove your last truck!");
    DialogSystem::ClearStack();

    // With a second active truck back, the last-truck rule no longer applies and only the cargo
    // can cause the refusal.
    removed->truckData->deactivated = false;
    // The job takes the kind of the truck's first slot, so there is a slot it fits.
    Cargo& job = LoadJob(*truck, truck->cargoHolders.front().cargoType);
    screen.DeleteTruck();
    EXPECT_EQ(TopText(), "Cannot remove, this truck contains some cargo");
    DialogSystem::ClearStack();
    ASSERT_TRUE(truck->UnloadCargo(job));

    screen.DeleteTruck();
    EXPECT_EQ(TopHeader(), header);
    EXPECT_EQ(TopText(), "Are you sure you want to remove this truck?\nYou can reactivate it later for " +
                             Currency::ReactivateFlatCost.ToString());
    // "NO" closes the question and leaves the truck active, so it has to be asked again for the
    // "YES" below.
    ClickTop(0);
    EXPECT_FALSE(truck->truckData->deactivated);
    screen.DeleteTruck();
    EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(1)->Label(), "YES");
    ClickTop(1);
    EXPECT_TRUE(truck->truckData->deactivated);
    EXPECT_EQ(OpenDialogs(), 0u);
    EXPECT_FALSE(screen.ActiveSelf()) << "the screen was left";
    EXPECT_EQ(truck->View()->Parent(), game.truckViewContainer.Get()) << "the truck went back home";
}

// The screen's truck stands in its holder; the step buttons pass over trucks on the road.
TEST_F(TruckScreensTest, StepsThroughTheFleetPassingOverTrucksOnTheRoad) {
    Game& game = TheGame();
    Truck* first = OwnWithTrailers(0);
    Truck* driving = OwnWithTrailers(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(driving, nullptr);
    CityData* start = driving->CurrentCity();
    ASSERT_NE(start, nullptr);
    CityData* neighbour = nullptr;
    // Takes the first unlocked neighbour and ignores the later ones. The route needs a city joined
    // to the one where the truck stands.
    for (const auto& entry : start->edges) {
        if (entry.city->unlocked && neighbour == nullptr) {
            neighbour = entry.city;
        }
    }
    ASSERT_NE(neighbour, nullptr);
    // The route lists the current city first and the destination after it. From here on the truck
    // counts as en route.
    ASSERT_TRUE(driving->StartRoute({start, neighbour}, harness.wall.UtcNow()));

    TruckDetail& screen = Detail(*first);
    EXPECT_EQ(first->View()->Parent(), screen.truckHolder.Get());
    EXPECT_TRUE(first->View()->ActiveSelf());
    std::vector<Truck*> seen;
    // One step more than there are active trucks, so some truck must come up twice: with three
    // active trucks there are four steps. Stepping past the end of the fleet is thereby covered as
    // well.
    for (std::size_t i = 0; i < game.OwnedActiveTrucks().size() + 1; ++i) {
        screen.NextTruck(1);
        seen.push_back(screen.ShownTruck());
        EXPECT_FALSE(HasFlag(screen.ShownTruck()->State(), TruckState::EnRoute));
        EXPECT_EQ(screen.ShownTruck()->View()->Parent(), screen.truckHolder.Get());
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), driving), 0);
    EXPECT_EQ(screen.truckHolder.Get()->ChildCount(), 1u) << "the trucks left behind went home";
    // A step backwards has to pass over the driving truck too.
    screen.NextTruck(-1);
    EXPECT_FALSE(HasFlag(screen.ShownTruck()->State(), TruckState::EnRoute));
}

// A truck without trailers has no trailers door; the parts door stays hidden, and the driver and paint doors
// lead to the costume and paint screens. The stats board slides open and closed on its trigger.
TEST_F(TruckScreensTest, DoorsShowOnlyWhereTheyLeadAndTheStatsBoardSlides) {
    Truck* alone = Own([](const Truck& truck) { return truck.trailers.empty(); });
    Truck* towing = OwnWithTrailers(1);
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(towing, nullptr);
    TruckDetail& screen = Detail(*alone);
    EXPECT_FALSE(screen.trailersButton.Get()->ActiveSelf());
    // Checked against the slot count instead of a fixed answer, so it holds for whichever truck
    // the catalogue offers first.
    EXPECT_EQ(screen.partsButton.Get()->ActiveSelf(), alone->PartSlotsCount() > 0);
    ASSERT_TRUE(screen.costumeButton.Get()->ActiveSelf());
    screen.OpenCostumeScreen();
    EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<CostumeSelection>());
    // Back to the detail screen, so that the next door is opened from there.
    TheGame().NavigateBack(false);
    ASSERT_TRUE(screen.paintButton.Get()->ActiveSelf());
    screen.OpenPaintScreen();
    EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<ColorSelection>());
    TheGame().NavigateBack(false);
    // Swaps the truck on the screen that is already open; the trailers door has to come back
    // without reopening it.
    screen.Load(*towing);
    EXPECT_TRUE(screen.trailersButton.Get()->ActiveSelf());

    Engine::Node& board = *screen.statsAnimator.Get()->Target();
    // Lets the board come to rest first, because the height read next is the mark for both later
    // checks.
    harness.Advance(0.1);
    const float closed = board.Rect().anchoredPosition.y;
    // The tab is found by its node name, so renaming it in the scene breaks this test.
    auto* tab = dynamic_cast<Engine::Button*>(board.FindChild("Toggle"));
    ASSERT_NE(tab, nullptr);
    tab->Click();
    // Half a second of frames is long enough for the slide to finish.
    for (int i = 0; i < 30; ++i) {
        harness.Advance(1.0 / 60);
    }
    EXPECT_GT(board.Rect().anchoredPosition.y, closed + 20) << "open";
    // Closes the board by calling the method directly, where the opening went through the tab's
    // click.
    screen.ToggleOpenStats();
    for (int i = 0; i < 30; ++i) {
        harness.Advance(1.0 / 60);
    }
    EXPECT_FLOAT_EQ(board.Rect().anchoredPosition.y, closed);

    // The door opens the trailers screen with the same truck.
    dynamic_cast<Engine::Button&>(*screen.trailersButton.Get()).Click();
    auto* trailers = TheGame().GetScreen<Trailers>();
    ASSERT_NE(trailers, nullptr);
    EXPECT_TRUE(trailers->ActiveSelf());
    EXPECT_FALSE(screen.ActiveSelf());
    // A view has one parent at a time, so opening this screen takes the truck out of the detail
    // screen's holder.
    EXPECT_EQ(towing->View()->Parent(), trailers->truckHolder.Get());
}

// The none tile and one tile per trailer; a bought trailer is equipped by a click, refused while the equipped one
// carries a job; any other is offered for its price and, once paid, bought and equipped.
TEST_F(TruckScreensTest, TrailerTilesSelectRefuseAndBuy) {
    Game& game = TheGame();
    Truck* truck = OwnWithTrailers(2);
    ASSERT_NE(truck, nullptr);
    TruckDetail& detail = Detail(*truck);
    detail.OpenTrailersScreen();
    auto* screen = game.GetScreen<Trailers>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ActiveSelf());
    EXPECT_EQ(truck->View()->Parent(), screen->truckHolder.Get());
    // The extra tile is the one for no trailer at index 0, so tile i stands for trailers[i - 1]:
    // tile 2 is the second trailer.
    ASSERT_EQ(screen->Selectors().size(), truck->trailers.size() + 1);
    // Looks the tile up anew on each call, so no reference is kept from before a click.
    auto tile = [&](std::size_t i) -> TrailerSelector& { return *screen->Selectors()[i].Get(); };
    auto states = [&] {
        std::vector<TrailerSelectorState> all;
        for (std::size_t i = 0; i < screen->Selectors().size(); ++i) {
            all.push_back(tile(i).State());
        }
        return all;
    };
    EXPECT_TRUE(tile(0).IsNone());
    EXPECT_EQ(LabelText(tile(0).nameLabel), "None");
    EXPECT_TRUE(tile(0).noneSign.Get()->ActiveSelf());
    Vehicle* equipped = truck->equippedTrailer;
    ASSERT_EQ(equipped, truck->trailers[0].get()) << "a new truck comes with its first trailer";
    // Three states are expected, one for none and two for trailers. The first catalogue truck with
    // at least two trailers must therefore have exactly two, or this comparison fails.
    EXPECT_EQ(states(), (std::vector{TrailerSelectorState::Unselected, TrailerSelectorState::Selected,
                                     TrailerSelectorState::Unselected}));
    EXPECT_TRUE(screen->statsContainer.Get()->ActiveSelf());
    EXPECT_EQ(LabelText(tile(1).weightLabel), TruckDetail::FloatText(equipped->baseWeight) + " TON");
    EXPECT_FALSE(tile(1).priceLabel.Get()->ActiveSelf()) << "bought: no price";
    EXPECT_TRUE(tile(2).priceLabel.Get()->ActiveSelf());
    EXPECT_EQ(LabelText(tile(2).capacityLabel),
              std::to_string(truck->trailers[1]->cargoHolders.size()) +
                  ExtensionMethods::ToSpriteGlyph(truck->trailers[1]->cargoHolders.front().cargoType));
    EXPECT_EQ(LabelText(tile(2).priceLabel), truck->trailers[1]->cost.ToString());

    // Refused while the equipped trailer carries a job: the tiles keep their states.
    truck->cargoHolders.clear(); // the job must go onto the trailer
    // The kind comes from the equipped trailer's first slot, which is now the place where the job
    // can go.
    Cargo& job = LoadJob(*truck, equipped->cargoHolders.front().cargoType);
    tile(0).button.Get()->Click();
    EXPECT_EQ(truck->equippedTrailer, equipped);
    EXPECT_EQ(states()[1], TrailerSelectorState::Selected);
    EXPECT_EQ(OpenDialogs(), 1u) << "the refusal says why";
    DialogSystem::ClearStack();
    ASSERT_TRUE(truck->UnloadCargo(job));

    // The same click as before, now with the job gone, takes the trailer off; the stats of the
    // trailer are hidden with it.
    tile(0).button.Get()->Click();
    EXPECT_EQ(truck->equippedTrailer, nullptr);
    EXPECT_EQ(states()[0], TrailerSelectorState::Selected);
    EXPECT_FALSE(screen->statsContainer.Get()->ActiveSelf());

    // Offered, refused by the wallet, then bought.
    Vehicle& offered = *truck->trailers[1];
    // One unit short again: the offer is made in full and the purchase fails only after the price
    // button is pressed.
    SetBalance(offered.cost.Type, offered.cost.Amount - 1);
    tile(2).TrailerClicked();
    EXPECT_EQ(TopHeader(), TruckDetail::UpperName(offered));
    EXPECT_EQ(TopText(), "Do you want to buy trailer " + offered.vehicleName + " for " + offered.cost.ToString() + "?");
    EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(0)->Label(), "CANCEL");
    EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(1)->Label(), offered.cost.ToString());
    ClickTop(1);
    EXPECT_FALSE(truck->truckData->TrailerOwned(offered.uid));
    EXPECT_FALSE(tile(2).IsBought());
    DialogSystem::ClearStack();

    int purchases = 0;
    Engine::ScopedConnection link = Game::onTrailerPurchased.Add([&purchases] { ++purchases; });
    // Exactly the price, so a balance of zero afterwards proves that it was charged once.
    SetBalance(offered.cost.Type, offered.cost.Amount);
    tile(2).TrailerClicked();
    ClickTop(1);
    EXPECT_EQ(OpenDialogs(), 0u);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(Balance(offered.cost.Type), 0);
    EXPECT_TRUE(tile(2).IsBought());
    EXPECT_FALSE(tile(2).priceLabel.Get()->ActiveSelf());
    EXPECT_EQ(truck->equippedTrailer, &offered);
    // Buying also moves the selection from the none tile to the new trailer. The first trailer
    // stays bought but unselected.
    EXPECT_EQ(states(), (std::vector{TrailerSelectorState::Unselected, TrailerSelectorState::Unselected,
                                     TrailerSelectorState::Selected}));

    // Back on the detail screen the truck stands in its holder again.
    game.NavigateBack(false);
    EXPECT_TRUE(detail.ActiveSelf());
    EXPECT_EQ(truck->View()->Parent(), detail.truckHolder.Get());
}

// A truck for sale costs its price, a removed one the flat reactivation price; after the purchase the popup
// closes and asks where the truck starts: "PICK FOR ME" keeps it where it stands, listed there, and "CHOOSE A
// CITY" hands it to the starting-city map.
TEST_F(TruckScreensTest, BuyOrReactivateThenChooseTheStartingCity) {
    Game& game = TheGame();
    auto* popup = game.GetScreen<VehicleStats>();
    ASSERT_NE(popup, nullptr);
    std::vector<Truck*> chosen;
    // Records which trucks are handed to the starting-city map, so the test can tell the two
    // answers of the dialog apart.
    Engine::ScopedConnection link =
        VehicleStats::onStartingCitySelection.Add([&chosen](Truck& truck) { chosen.push_back(&truck); });

    Truck* forSale =
        ForSale([](const Truck& truck) { return truck.cost.Type == CurrencyType::Coins && truck.cost.Amount > 0; });
    ASSERT_NE(forSale, nullptr);
    Truck& bought = *forSale;
    // Noted before the popup takes the view, because the popup must give it back to this same
    // parent.
    Engine::Node* home = bought.View()->Parent();
    game.ShowScreen(*popup);
    popup->Load(bought, false);
    // The second argument decides whether buying is allowed: with false the button cannot be
    // pressed, and loading again with true enables it.
    EXPECT_FALSE(popup->buyButton.Get()->Interactable());
    popup->Load(bought, true);
    EXPECT_EQ(popup->TruckCost().Amount, bought.cost.Amount);
    EXPECT_TRUE(popup->buyButton.Get()->Interactable());
    // The note belongs to reactivation, so it stays hidden for a truck that was never owned.
    EXPECT_FALSE(popup->infoText.Get()->ActiveSelf());
    EXPECT_EQ(LabelText(popup->vehicleLabel), bought.vehicleName);
    EXPECT_NE(bought.View()->Parent(), home) << "the stats panel shows the truck";

    SetBalance(CurrencyType::Coins, bought.cost.Amount - 1);
    popup->BuyTruck();
    EXPECT_FALSE(bought.Owned());
    EXPECT_TRUE(popup->ActiveSelf()) << "refused by the wallet: the popup stays";
    DialogSystem::ClearStack();

    SetBalance(CurrencyType::Coins, bought.cost.Amount);
    popup->BuyTruck();
    EXPECT_TRUE(bought.Owned());
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(bought.View()->Parent(), home) << "given back where it was";
    EXPECT_EQ(TopHeader(), "SELECT A STARTING CITY");
    EXPECT_EQ(TopText(), "Tap on the city you want your vehicle:\n<color=#5CFF16>" + TruckDetail::UpperName(bought) +
                             "</color>\nto be deployed in.");
    EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(0)->Label(), "CHOOSE A CITY");
    EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(1)->Label(), "PICK FOR ME");
    CityData* city = bought.CurrentCity();
    ASSERT_NE(city, nullptr);
    // The truck is taken off the city's list by hand, so that its single entry further down can
    // only come from the "PICK FOR ME" answer.
    std::erase(city->trucks, &bought);
    ClickTop(1);
    EXPECT_EQ(OpenDialogs(), 0u);
    EXPECT_EQ(bought.CurrentCity(), city);
    EXPECT_EQ(std::count(city->trucks.begin(), city->trucks.end(), &bought), 1);
    // Picking for the player must not open the map, so the event has not been raised.
    EXPECT_TRUE(chosen.empty());

    // Reactivation of a removed truck: the flat price and the note.
    bought.truckData->deactivated = true;
    // The purchase closed the popup, so it is shown again before it is loaded with the truck, now
    // a removed one.
    game.ShowScreen(*popup);
    popup->Load(bought, true);
    EXPECT_TRUE(popup->TruckIsInactive());
    EXPECT_EQ(popup->TruckCost().Amount, Currency::ReactivateFlatCost.Amount);
    EXPECT_TRUE(popup->infoText.Get()->ActiveSelf());
    SetBalance(CurrencyType::Coins, Currency::ReactivateFlatCost.Amount);
    // The same call serves both cases: for a removed truck it charges the flat price and clears
    // the deactivated flag.
    popup->BuyTruck();
    EXPECT_FALSE(bought.truckData->deactivated);
    EXPECT_EQ(Balance(CurrencyType::Coins), 0);
    ClickTop(0);
    EXPECT_EQ(OpenDialogs(), 0u);
    // "CHOOSE A CITY" raises the event once, with this truck. The earlier answer added nothing to
    // the list.
    EXPECT_EQ(chosen, std::vector<Truck*>{&bought});
}

// Pictures for a person to look at: the detail screen closed and with its stats open, the trailers and the buy
// popup.
TEST_F(TruckScreensPictureTest, DetailTrailersAndBuyPopup) {
    Game& game = TheGame();
    // At least three trailers, so that the trailers picture has several tiles to show.
    Truck* truck = OwnWithTrailers(3);
    ASSERT_NE(truck, nullptr);
    truck->truckData->engineLevel = 3;
    // The level was set directly in the record, so the stats must be recomputed before the screen
    // shows them.
    truck->ModifyStats();
    TruckDetail& detail = Detail(*truck);
    Screenshot("truck_detail.png");
    detail.ToggleOpenStats();
    Screenshot("truck_detail_stats.png");
    // Closes the board again, so the detail screen is left as it was found.
    detail.ToggleOpenStats();
    detail.OpenTrailersScreen();
    Screenshot("truck_trailers.png");
    game.NavigateBack(false);

    Truck* forSale = ForSale([](const Truck& t) { return !t.trailers.empty(); });
    ASSERT_NE(forSale, nullptr);
    auto* popup = game.GetScreen<VehicleStats>();
    game.ShowScreen(*popup);
    popup->Load(*forSale, true);
    Screenshot("truck_buy_popup.png");
    SetBalance(CurrencyType::Coins, forSale->cost.Amount);
    popup->BuyTruck();
    Screenshot("truck_start_city.png");
    EXPECT_EQ(TopHeader(), "SELECT A STARTING CITY");
    // Removes the starting-city question, which would otherwise still be open in the next picture.
    DialogSystem::ClearStack();

    // A removed truck: the flat price and the note.
    truck->truckData->deactivated = true;
    game.ShowScreen(*popup);
    popup->Load(*truck, true);
    Screenshot("truck_reactivate_popup.png");
}

// A part-slot badge is lit while the slot exists, is empty and an unlocked part of its kind could fill it.
TEST_F(TruckScreensTest, PartSlotBadgesFollowWhatCouldFillEachSlot) {
    Truck* truck = Own([](const Truck& t) { return t.rarity == VehicleRarity::Rare && !t.allParts.empty(); });
    ASSERT_NE(truck, nullptr);
    ASSERT_EQ(truck->PartSlotsCount(), 1);
    // Reads the three slot badges in slot order, so one comparison shows both which is lit and
    // that the others are dark.
    auto badges = [] {
        return std::vector<bool>{InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::PartSlot1),
                                 InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::PartSlot2),
                                 InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::PartSlot3)};
    };
    TruckDetail& screen = Detail(*truck);
    EXPECT_EQ(badges(), (std::vector{false, false, false})) << "no part unlocked yet";

    VehiclePart* wheel = nullptr;
    // Parts of the first slot's kind stay locked here, and the last of them is kept as the
    // candidate. The others each get one duplicate, which must light nothing because this truck
    // has a single slot.
    for (const auto& part : truck->allParts) {
        if (part->partType == SlotPartType(0)) {
            wheel = part.get();
        } else {
            part->AddDuplicates(1); // parts of other slots, which this truck does not have
        }
    }
    ASSERT_NE(wheel, nullptr);
    // The badges are evaluated again after each change and before they are read.
    screen.EvaluateNotifications();
    EXPECT_EQ(badges(), (std::vector{false, false, false}));
    // One duplicate is enough to unlock the part. The first slot is empty and can now be filled,
    // so the badges go from all dark to the first one lit.
    wheel->AddDuplicates(1);
    screen.EvaluateNotifications();
    EXPECT_EQ(badges(), (std::vector{true, false, false}));
    // Index 0 is the first slot. The part is still unlocked, so it is the filled slot that puts
    // the badge out.
    truck->EquipVehiclePart(wheel, 0);
    screen.EvaluateNotifications();
    EXPECT_EQ(badges(), (std::vector{false, false, false})) << "the slot is filled";
}

// A pause unwinds the screens and shows them again: each truck screen takes its truck back into its holder.
TEST_F(TruckScreensTest, AfterAPauseEveryScreenShowsItsTruckAgain) {
    Game& game = TheGame();
    Truck* truck = OwnWithTrailers(1);
    ASSERT_NE(truck, nullptr);
    TruckDetail& detail = Detail(*truck);
    detail.OpenTrailersScreen();
    auto* trailers = game.GetScreen<Trailers>();
    auto* popup = game.GetScreen<VehicleStats>();
    // Any truck not owned yet will do; it only has to differ from the one on the two screens
    // below.
    Truck* forSale = ForSale([](const Truck&) { return true; });
    ASSERT_NE(forSale, nullptr);
    // Three screens are now stacked: the detail, the trailers and the popup on top. The first two
    // share one truck and the popup has its own.
    game.ShowScreen(*popup);
    popup->Load(*forSale, true);

    // Pausing and resuming straight away, with no time passing between, must give back the same
    // stack.
    game.OnApplicationPause(true);
    game.OnApplicationPause(false);
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_TRUE(trailers->ActiveSelf());
    // The popup's holder is recognised by its node name; the next check rules out the container
    // where trucks are kept when no screen shows them.
    EXPECT_EQ(forSale->View()->Parent()->Name(), "TruckHolder");
    EXPECT_NE(forSale->View()->Parent(), game.truckViewContainer.Get()) << "the popup shows it";
    // The trailers screen lies under the popup and still has its truck back in its own holder.
    EXPECT_EQ(truck->View()->Parent(), trailers->truckHolder.Get());
    // The first step back closes the popup and the second the trailers screen, after which the
    // detail screen must take the truck over again.
    game.NavigateBack(false);
    game.NavigateBack(false);
    EXPECT_TRUE(detail.ActiveSelf());
    EXPECT_EQ(truck->View()->Parent(), detail.truckHolder.Get());
}
