// The fleet and collection screen in the real game scene: card states and their order, a trip's card turning
// idle on arrival, the shared truck views, the doors the cards open, the catalogue's order and the shortcuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "fleet/FleetCollection.h"
#include "fleet/FleetGrid.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "fleet/VehicleStats.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/GameMenu.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/EnRoute.h"

using namespace Kivvy;

namespace {

// Starts a game with its real screens for each test. The helpers reach the sections through the
// screen, own and send off trucks, and find the card that shows a given truck.
class FleetCollectionTest : public testing::Test {
protected:
    explicit FleetCollectionTest(Engine::Vector2Int screen = {640, 360})
        : harness(KivvyTest::GameSceneHarness::Options{.screen = screen, .gameScreens = true}) {}

    void SetUp() override { harness.Start(); }

    Game& TheGame() { return harness.Game(); }
    // Shows the screen on each call and does not merely look it up. Tests use this to come back
    // after a card has opened another screen; the two section helpers below go through it and so
    // navigate as well.
    FleetCollection& Screen() {
        FleetCollection* screen = TheGame().ShowScreen<FleetCollection>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    FleetSectionController& Fleet() { return *Screen().fleetSectionController.Get(); }
    CollectionSectionController& Collection() { return *Screen().collectionSectionController.Get(); }

    // Owns the first trucks of the catalogue not owned yet, up to `count` owned in all.
    void OwnTrucks(std::size_t count) {
        for (Truck* truck : TheGame().World().allTrucks) {
            if (TheGame().World().ownedTrucks.size() >= count) {
                break;
            }
            if (!truck->Owned() && !truck->isPremium) {
                EXPECT_TRUE(truck->GrantReward(TheGame(), Analytics::Source::BuyTruck, "test"));
            }
        }
    }
    // Sends the truck to an unlocked neighbour of its city.
    void Drive(Truck& truck) {
        CityData* start = truck.CurrentCity();
        ASSERT_NE(start, nullptr);
        for (const auto& entry : start->edges) {
            if (entry.city->unlocked) {
                ASSERT_TRUE(truck.StartRoute({start, entry.city}, harness.wall.UtcNow()));
                return;
            }
        }
        FAIL() << "no neighbour";
    }
    // Compares truck addresses, not names. Null means that no card on the fleet tab shows the
    // truck, so callers assert on the result before using it.
    FleetTruckCard* CardOf(const Truck& truck) {
        for (FleetTruckCard* card : Fleet().TruckCards()) {
            if (card->ShownTruck() == &truck) {
                return card;
            }
        }
        return nullptr;
    }
    static std::string Text(const Engine::Weak<Engine::Text>& label) {
        return label ? label.Get()->GetText() : "<none>";
    }
    void Screenshot(const char* file) {
        // Runs 30 frames, half a second of game time, so the screen can settle before the picture.
        // The frames run even when no folder is set; when one is set, a failed save fails the
        // test.
        for (int i = 0; i < 30; ++i) {
            harness.Advance(1.0 / 60);
        }
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            EXPECT_TRUE(harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file));
        }
    }
    // Three idle, one on the road, one inactive.
    std::vector<Truck*> MixedFleet() {
        OwnTrucks(5);
        std::vector<Truck*> owned = TheGame().World().ownedTrucks;
        EXPECT_GE(owned.size(), 5u);
        Drive(*owned[1]);
        owned[3]->truckData->deactivated = true;
        return owned;
    }

    KivvyTest::GameSceneHarness harness;
};

// Same set-up at twice the width and height, used for the pictures.
class FleetCollectionPictureTest : public FleetCollectionTest {
protected:
    FleetCollectionPictureTest() : FleetCollectionTest({1280, 720}) {}
};

// Turns a rule that returns a negative, zero or positive number into the yes or no "comes before"
// that std::is_sorted expects.
bool Before(const FleetTruckCard* a, const FleetTruckCard* b, int (*rule)(const FleetTruckCard&, const FleetTruckCard&)) {
    return rule(*a, *b) < 0;
}

} // namespace

// Each card shows its truck's state; both rules keep the inactive card last, are strict weak orders and give
// the same order every time.
TEST_F(FleetCollectionTest, CardsFollowTheirTrucksAndSortWithInactiveLast) {
    std::vector<Truck*> owned = MixedFleet();
    ASSERT_GE(owned.size(), 5u);
    FleetCollection& screen = Screen();
    screen.LoadFleetCollection();
    EXPECT_EQ(screen.ToString(), "FLEET");
    ASSERT_EQ(Fleet().TruckCards().size(), owned.size());
    FleetTruckCard* road = CardOf(*owned[1]);
    const FleetTruckCard* off = CardOf(*owned[3]);
    FleetTruckCard* idle = CardOf(*owned[0]);
    ASSERT_TRUE(road && off && idle);
    EXPECT_EQ(road->State(), FleetTruckCard::FleetCategory::OnRoad);
    EXPECT_EQ(off->State(), FleetTruckCard::FleetCategory::Inactive);
    EXPECT_EQ(idle->State(), FleetTruckCard::FleetCategory::Idle);
    EXPECT_EQ(Text(off->cityNameText), FleetTruckCard::REACTIVATE_TEXT);
    EXPECT_EQ(Text(idle->cityNameText), FleetGrid::Upper(owned[0]->CurrentCity()->name));
    // Only the start of the text is checked, because the time that follows depends on the length
    // of the trip.
    EXPECT_EQ(Text(road->progressBar.progressText).rfind("ARRIVAL IN: ", 0), 0u);
    // A truck on the road is placed by its destination, while an idle one shows the city it stands
    // in.
    EXPECT_EQ(road->LocationText(), FleetGrid::Upper(owned[1]->FinalCity()->name));
    // A truck has one view, which moves between screens. While the card shows the truck, that view
    // must hang inside the card.
    EXPECT_EQ(owned[1]->View()->Parent(), road->truckParent.Get());

    // The name rule comes first because it is the order the tab opens with. The sort button is
    // pressed only in the second round and switches to places.
    for (auto rule : {&FleetTruckCard::SortByName, &FleetTruckCard::SortByLocation}) {
        if (rule == &FleetTruckCard::SortByLocation) {
            Fleet().OnSortButtonClick();
            EXPECT_EQ(Text(Fleet().sortButtonText), "BY PLACE");
        }
        // A copy of the list, so the later reload cannot change the cards being compared.
        const std::vector<FleetTruckCard*> cards = Fleet().TruckCards();
        EXPECT_EQ(cards.back()->ShownTruck(), owned[3]);
        for (FleetTruckCard* a : cards) {
            // No card may come before itself, and no two cards may each come before the other. A
            // rule that breaks this makes std::sort undefined.
            EXPECT_FALSE(Before(a, a, rule));
            for (FleetTruckCard* b : cards) {
                EXPECT_FALSE(Before(a, b, rule) && Before(b, a, rule));
            }
        }
        EXPECT_TRUE(std::is_sorted(cards.begin(), cards.end(),
                                   [rule](auto* a, auto* b) { return Before(a, b, rule); }));
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // The order in the list must also be the order of the nodes under their parent, or the
            // screen would show the cards in another order than the one sorted.
            EXPECT_EQ(cards[i]->SiblingIndex(), static_cast<int>(i));
        }
        // Orders are compared by truck and not by card, because a card can be reused for another
        // truck on a reload.
        const auto trucksOf = [](const std::vector<FleetTruckCard*>& shown) {
            std::vector<Truck*> trucks;
            for (const FleetTruckCard* card : shown) {
                trucks.push_back(card->ShownTruck());
            }
            return trucks;
        };
        const std::vector<Truck*> order = trucksOf(cards);
        screen.Load();
        EXPECT_EQ(trucksOf(Fleet().TruckCards()), order) << "a reload keeps the order";
    }
}

// A card on the road turns idle by itself once its truck arrives, with its city on the ribbon; a card reused for
// another truck writes that truck's countdown at once.
TEST_F(FleetCollectionTest, ARoadCardTurnsIdleOnArrival) {
    std::vector<Truck*> owned = MixedFleet();
    Screen().LoadFleetCollection();
    FleetTruckCard* road = CardOf(*owned[1]);
    ASSERT_NE(road, nullptr);
    // Ends the trip at once; the single frame after it gives the card its chance to notice. No
    // reload is called, so the card has to turn idle on its own.
    owned[1]->InstantFinish(harness.wall.UtcNow());
    harness.Advance(1.0 / 60);
    EXPECT_EQ(road->State(), FleetTruckCard::FleetCategory::Idle);
    EXPECT_EQ(Text(road->cityNameText), FleetGrid::Upper(owned[1]->CurrentCity()->name));
    EXPECT_FALSE(road->progressBar.progressParent.Get()->ActiveSelf());

    Drive(*owned[0]);
    // No frame runs between this call and the checks, so the state and the countdown must be
    // written by Assign itself.
    road->Assign(owned[0], nullptr);
    EXPECT_EQ(road->State(), FleetTruckCard::FleetCategory::OnRoad);
    // The card shows whole minutes, rounded down: 125 seconds left would read as 2.
    EXPECT_EQ(road->ShownArrivalMinutes(), static_cast<int>(owned[0]->RemainingTime() / 60));
}

// A card gives back the shared truck view only while the view is still in the card.
TEST_F(FleetCollectionTest, ReleasingACardReturnsOnlyAViewItStillHolds) {
    std::vector<Truck*> owned = MixedFleet();
    Screen().LoadFleetCollection();
    FleetTruckCard* first = CardOf(*owned[0]);
    FleetTruckCard* second = CardOf(*owned[2]);
    ASSERT_TRUE(first && second);
    Engine::Node* home = TheGame().truckViewContainer.Get();
    ASSERT_NE(home, nullptr);
    // The view is still in this card, so releasing the card sends the view back to the container
    // that holds truck views not in use.
    first->Clear();
    EXPECT_EQ(owned[0]->View()->Parent(), home);
    // Another screen takes the view; releasing the card must leave it there.
    owned[2]->View()->SetParent(*first->truckParent.Get());
    second->Clear();
    EXPECT_EQ(owned[2]->View()->Parent(), first->truckParent.Get());
}

// Where each card leads.
TEST_F(FleetCollectionTest, CardsOpenTheCityTheRoadOrTheStatsPopup) {
    std::vector<Truck*> owned = MixedFleet();
    FleetCollection& screen = Screen();
    screen.LoadFleetCollection();
    struct Case {
        Truck* truck;
        const char* opened;
    };
    // One truck for each state of the mixed fleet: idle leads to its city, on the road to the
    // trip, inactive to the popup.
    const Case fleetCases[] = {{owned[0], "City"}, {owned[1], "EnRoute"}, {owned[3], "VehicleStats"}};
    for (const Case& c : fleetCases) {
        SCOPED_TRACE(c.opened);
        // The click of the previous case left this screen, so it is shown and loaded again, and
        // the card is looked up afresh.
        Screen().LoadFleetCollection();
        FleetTruckCard* card = CardOf(*c.truck);
        ASSERT_NE(card, nullptr);
        card->OnCardClick();
        ASSERT_NE(TheGame().activeScreen.Get(), nullptr);
        EXPECT_EQ(TheGame().activeScreen.Get()->Name(), c.opened);
        if (std::string(c.opened) == "City") {
            for (Truck* other : owned) {
                if (other != c.truck) {
                    EXPECT_NE(other->View()->Parent(), CardOf(*other)->truckParent.Get());
                }
            }
        }
    }

    // The catalogue: locked and buyable trucks open the popup; an owned active one its city.
    Screen().onCollectionClick();
    for (CollectionTruckCard* card : Collection().TruckCards()) {
        SCOPED_TRACE(card->ShownTruck()->vehicleName);
        // The state is read before the click, so the expected screen rests on the truck as it was
        // when the card was pressed.
        const auto state = card->State();
        const bool inactive = HasFlag(card->ShownTruck()->State(), TruckState::Inactive);
        const bool onRoad = HasFlag(card->ShownTruck()->State(), TruckState::EnRoute);
        // Comes back to the collection tab before each click, since the card before it may have
        // opened a city or a trip.
        Screen().onCollectionClick();
        card->OnCardClick();
        ASSERT_NE(TheGame().activeScreen.Get(), nullptr);
        // The order of the tests matters. A truck that is not owned, or is owned but inactive,
        // opens the popup; only then does being on the road decide between the trip and the city.
        const std::string expected = state != CollectionTruckCard::TruckCardState::Owned || inactive ? "VehicleStats"
                                     : onRoad                                                     ? "EnRoute"
                                                                                                  : "City";
        EXPECT_EQ(TheGame().activeScreen.Get()->Name(), expected);
        if (expected == "VehicleStats") {
            // Closes the popup before the next card is tried.
            TheGame().NavigateBack(false);
        }
    }
}

// The catalogue in key order with its ribbons' states; the shortcuts land inside [0, 1]; the tutorial finds its
// truck's card.
TEST_F(FleetCollectionTest, CollectionOrdersTheCatalogueAndTheShortcutsStayInRange) {
    OwnTrucks(3);
    FleetCollection& screen = Screen();
    screen.onCollectionClick();
    EXPECT_EQ(screen.ToString(), "COLLECTION");
    const std::vector<CollectionTruckCard*>& cards = Collection().TruckCards();
    // The collection shows the whole catalogue, owned or not, unlike the fleet tab, which has
    // cards for owned trucks only.
    ASSERT_EQ(cards.size(), TheGame().World().allTrucks.size());
    const int level = TheGame().XP()->CurrentLevel();
    for (std::size_t i = 1; i < cards.size(); ++i) {
        // Neighbours may have equal sort values, so the check is "not greater" and says nothing
        // about the order within a tie.
        EXPECT_LE(FleetGrid::CollectionSortValue(*cards[i - 1]->ShownTruck(), level),
                  FleetGrid::CollectionSortValue(*cards[i]->ShownTruck(), level));
    }
    for (CollectionTruckCard* card : cards) {
        const Truck& truck = *card->ShownTruck();
        // Owning a truck outranks everything else. A premium truck that is not owned stays locked
        // at any level, and others unlock when the level reaches theirs: at level 4, a truck for
        // level 4 is Unlocked and one for level 5 is Locked.
        const auto expected = truck.Owned() ? CollectionTruckCard::TruckCardState::Owned
                              : truck.isPremium || level < truck.unlockLevel
                                  ? CollectionTruckCard::TruckCardState::Locked
                                  : CollectionTruckCard::TruckCardState::Unlocked;
        EXPECT_EQ(card->State(), expected) << truck.vehicleName;
        EXPECT_EQ(card->lockedOverlay.Get()->ActiveSelf(), expected == CollectionTruckCard::TruckCardState::Locked);
    }
    EXPECT_GT(Collection().ColumnCount(), 0);
    Engine::ScrollView* scroll = Collection().ScrollRect();
    // The common shortcut is last on purpose, because the check after the loop looks at where it
    // leaves the list: at position 1, the top.
    for (auto jump : {&CollectionSectionController::RareShortcutClick, &CollectionSectionController::EpicShortcutClick,
                      &CollectionSectionController::CommonShortcutClick}) {
        (Collection().*jump)();
        const float y = scroll->VerticalNormalizedPosition();
        EXPECT_TRUE(y >= 0 && y <= 1) << y;
    }
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);

    screen.tutorialTruck = cards.back()->ShownTruck()->uid;
    // Goes to the fleet tab first, so that entering the tutorial step has to switch to the
    // collection by itself before it can point at the card.
    screen.onFleetClick();
    screen.OnTutorialStepEnter();
    EXPECT_EQ(screen.ShownTab(), FleetCollection::ScreenTabs::Collection);
    ASSERT_NE(screen.TutorialTarget(), nullptr);
    // The target is found through the uid stored in tutorialTruck. The last card is used, which is
    // the farthest from the top of the list.
    EXPECT_EQ(screen.TutorialTarget()->ShownTruck()->uid, screen.tutorialTruck);
    EXPECT_NE(screen.GetOnClick(), nullptr);
    // The tutorial must get the button of the card itself, so that pressing it does what the card
    // does.
    EXPECT_EQ(screen.GetButton(), screen.TutorialTarget()->Button());
}

// Pictures for a person to look at: both tabs with a mixed fleet.
TEST_F(FleetCollectionPictureTest, FleetAndCollectionTabs) {
    // Only the mixture of card states is wanted here, so the returned list is not kept.
    MixedFleet();
    FleetCollection& screen = Screen();
    screen.LoadFleetCollection();
    Screenshot("fleet_tab.png");
    screen.onCollectionClick();
    Screenshot("collection_tab.png");
    // Moves the same tab on to the rare trucks, so the third picture shows a part of the catalogue
    // further along.
    Collection().RareShortcutClick();
    Screenshot("collection_rare.png");
}

// The bottom menu's collection button opens the screen on its fleet tab, whichever tab was shown last.
TEST_F(FleetCollectionTest, TheMenuOpensTheFleetTab) {
    MixedFleet();
    // Leaves the screen on its collection tab and then goes to the city, so a menu that merely
    // showed the screen again would land on the wrong tab.
    Screen().onCollectionClick();
    City* city = TheGame().ShowScreen<City>();
    ASSERT_NE(city, nullptr);
    ASSERT_NE(city->gameMenu.Get(), nullptr);
    city->gameMenu.Get()->OpenCollection();
    ASSERT_NE(TheGame().activeScreen.Get(), nullptr);
    EXPECT_EQ(TheGame().activeScreen.Get()->Name(), "FleetCollection");
    // Asking for the screen shows it once more, which must not change the tab the menu chose.
    EXPECT_EQ(Screen().ShownTab(), FleetCollection::ScreenTabs::Fleet);
    // The fleet tab must also be filled, with one card per owned truck, though the test itself
    // never loads it.
    EXPECT_EQ(Fleet().TruckCards().size(), TheGame().World().ownedTrucks.size());
}
