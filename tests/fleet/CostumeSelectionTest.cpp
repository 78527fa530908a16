/*
 * Drives the costume screen inside a started headless game and checks what its cards do to the
 * truck's driver, the save data, the wallet and the analytics. A test first gets an owned truck,
 * opens the screen for it, and then clicks cards found by costume id; each card's state is
 * compared before and after. Unlocks must be in the save data before the screen opens if the cards
 * are to start unlocked. The fixture keeps one harness per test, and the dialog stack, reached
 * through static calls, is emptied before each test body runs. Two tests also save pictures on
 * request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "fleet/CostumeSelection.h"
#include "fleet/CostumeSelector.h"
#include "fleet/Dotling.h"
#include "fleet/DotlingData.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

using namespace Kivvy;

namespace {

// Writes a picture only when the KIVVY_SCREENSHOTS environment variable names a folder. The save
// result is dropped on purpose, so a picture that cannot be written does not fail the test.
void KeepScreenshot(KivvyTest::GameSceneHarness& harness, const char* file) {
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
    }
}

class CostumeSelectionTest : public ::testing::Test {
protected:
    // The game must be started before its screens can be looked up, so the lookup comes last.
    // Fatal assertions cannot be used in a constructor, which is why each test that uses the
    // screen checks the pointer itself.
    CostumeSelectionTest() : harness({.screen = {1280, 720}}) {
        harness.Start();
        DialogSystem::ClearStack();
        screen = harness.Game().GetScreen<CostumeSelection>();
    }

    // Grants the truck as a reward only if it is not owned yet, so asking for the same uid twice
    // in one test grants it once.
    Truck& OwnedTruck(std::string_view uid) {
        Truck* truck = harness.Game().FindTruck(uid);
        EXPECT_NE(truck, nullptr) << uid;
        if (truck != nullptr && !truck->Owned()) {
            EXPECT_TRUE(truck->GrantReward(harness.Game(), Analytics::Source::BuyTruck, "test"));
        }
        return *truck;
    }
    // Searches only the costume cards. The no-costume card is a separate member of the screen and
    // is reached through noCostumeSelector.
    CostumeSelector& Card(std::string_view id) {
        const auto found = std::find_if(screen->selectors.begin(), screen->selectors.end(),
                                        [id](const CostumeSelector* card) { return card->outfit.costume.id == id; });
        EXPECT_NE(found, screen->selectors.end()) << id;
        return **found;
    }
    // Shows the screen before loading the truck into it, then runs one frame of a sixtieth of a
    // second so that the tests look at a screen that has been updated once.
    void Open(Truck& truck) {
        harness.Game().ShowScreen(*screen);
        screen->Load(truck);
        harness.Advance(1.0 / 60.0);
    }
    std::int64_t Zindo() { return harness.Game().PlayerWallet().AmountOf(CurrencyType::Zindo); }
    // Replaces the whole balance instead of adding to it, so a test can state the exact amount the
    // next purchase starts from.
    void SetZindo(std::int64_t amount) {
        harness.Game().PlayerWallet().currencies[CurrencyType::Zindo] = Currency(CurrencyType::Zindo, amount);
    }
    // Counts by the cosmetic_id parameter, which carries the display name: the tests ask for
    // "Mechanic", not for the id "mechanic". The name is compared first because std::get throws
    // when a parameter holds another type than a string.
    int EventCount(std::string_view name, std::string_view id) {
        int count = 0;
        for (const auto& event : harness.analytics.events) {
            if (event.name != name) {
                continue;
            }
            for (const auto& parameter : event.parameters) {
                count += parameter.name == "cosmetic_id" && std::get<std::string>(parameter.value) == id ? 1 : 0;
            }
        }
        return count;
    }
    // Joins every text of the top dialog with a bar after each, so a phrase searched for cannot
    // match across two labels. With no dialog open the result is empty.
    static std::string TopDialogText() {
        std::string all;
        if (const DialogWindow* top = DialogSystem::TopDialog()) {
            for (const Engine::Text* text : top->FindAllInChildren<Engine::Text>()) {
                all += text->GetText() + "|";
            }
        }
        return all;
    }

    KivvyTest::GameSceneHarness harness;
    CostumeSelection* screen = nullptr;
};

// The expected values follow from a pitch of card plus spacing, here 52 by 44. A width of 104
// gives exactly 2 columns, while 103 / 52 is below 2 and rounds down to 1. A height of 88 gives
// exactly 2 rows, while 89 / 44 is just over 2 and rounds up to 3.
TEST(CostumeSelectionChunkTest, ColumnsRoundDownAndRowsRoundUp) {
    struct Case {
        Engine::Vector2 view;
        Engine::Vector2 expected;
    };
    const Case cases[] = {
        {{104, 88}, {2, 2}}, // exact fits
        {{103, 89}, {1, 3}}, // a column short of room, a row begun
        {{308, 150}, {5, 4}},
        {{10, 10}, {1, 1}}, // a view narrower than a card still shows one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.x << " x " << c.view.y);
        const Engine::Vector2 chunk = CostumeSelection::ChunkSize(c.view, {48, 40}, {4, 4});
        EXPECT_EQ(chunk.x, c.expected.x);
        EXPECT_EQ(chunk.y, c.expected.y);
    }
}

TEST_F(CostumeSelectionTest, CardsComeAScreenfulAtATimeAsTheListNearsItsEnd) {
    ASSERT_NE(screen, nullptr);
    // Works on a copy so the shared catalogue keeps its own costumes. The model is copied out as
    // well, because clearing the list destroys the element it came from.
    DotlingData many = *DotlingData::Shared();
    const CostumeInfo model = many.costumes.front();
    many.costumes.clear();
    for (int i = 0; i < 30; ++i) {
        CostumeInfo costume = model;
        costume.id = "costume_" + std::to_string(i);
        many.costumes.push_back(costume);
    }
    screen->dotlingData = &many;
    // Set before opening, since loading builds the first screenful from it: 7 columns by 3 rows
    // make 21 cards.
    screen->chunkSize = {7, 3};
    Open(OwnedTruck("rattler"));
    EXPECT_EQ(screen->selectors.size(), 21u);
    // The scroll position falls towards 0 at the end of the list. At 0.31 nothing is added; at
    // exactly 0.3 the next chunk comes, and 21 + 21 is cut to the 30 costumes there are.
    screen->OnScroll({0, 0.31f});
    EXPECT_EQ(screen->costumesLoaded, 21);
    screen->OnScroll({0, 0.3f});
    EXPECT_EQ(screen->costumesLoaded, 30);
    EXPECT_EQ(screen->selectors.size(), 30u);
    screen->OnScroll({0, 0});
    EXPECT_EQ(screen->selectors.size(), 30u) << "every costume has its card";
    EXPECT_EQ(screen->selectors.back()->outfit.costume.id, "costume_29");
    // The no-costume card stays first.
    EXPECT_EQ(&screen->costumeContainer->Child(0), screen->noCostumeSelector);
}

TEST_F(CostumeSelectionTest, AnOwnedCardPutsOnOnlyTheCostumeAndTheWornCardTakesItOff) {
    ASSERT_NE(screen, nullptr);
    // Unlocked before the screen opens, so the mechanic card starts as Unselected while the
    // astronaut card, which was not unlocked, starts as Locked.
    harness.Game().saveData.unlockedCostumes.Add("mechanic");
    Truck& first = OwnedTruck("rattler");
    Truck& second = OwnedTruck("mule");
    Open(first); // the cards are built with this driver's look
    Open(second);
    Dotling* driver = second.Driver();
    ASSERT_NE(driver, nullptr);
    // A copy of the look, taken before any click, so later changes to the driver cannot alter what
    // it is compared with.
    const DotlingLook own = driver->outfit;
    ASSERT_NE(own.skinColor, first.Driver()->outfit.skinColor) << "the test needs two different faces";

    CostumeSelector& mechanic = Card("mechanic");
    EXPECT_EQ(mechanic.State(), CostumeState::Unselected);
    EXPECT_EQ(Card("astronaut").State(), CostumeState::Locked);
    EXPECT_EQ(screen->noCostumeSelector->State(), CostumeState::Selected);

    // The card was built while another driver was loaded, so applying its whole look would give
    // this driver the wrong face. Only the costume may move from the card to the driver and to the
    // truck's saved data.
    mechanic.OnCostumeClick();
    EXPECT_EQ(driver->outfit.costume.id, "mechanic");
    EXPECT_EQ(second.truckData->equippedCostume, "mechanic");
    EXPECT_EQ(driver->outfit.skinColor, own.skinColor) << "the driver keeps its own face";
    EXPECT_EQ(driver->outfit.shirtColor, own.shirtColor);
    EXPECT_EQ(mechanic.State(), CostumeState::Selected);
    EXPECT_EQ(screen->selectedSelector, &mechanic);
    EXPECT_EQ(screen->noCostumeSelector->State(), CostumeState::Unselected);
    EXPECT_EQ(EventCount("cosmetic_item_used", "Mechanic"), 1);

    // Opening again reads the states afresh: the worn card is selected.
    Open(second);
    EXPECT_EQ(Card("mechanic").State(), CostumeState::Selected);

    // The reference from before the reopening is used again, so the screen has to keep its card
    // objects when it loads a truck. A click on the worn card acts as taking the costume off.
    mechanic.OnCostumeClick();
    EXPECT_EQ(driver->outfit.costume.id, "default");
    EXPECT_FALSE(driver->costume->ActiveSelf());
    EXPECT_FALSE(second.truckData->equippedCostume.has_value());
    EXPECT_EQ(driver->outfit.skinColor, own.skinColor);
    EXPECT_EQ(mechanic.State(), CostumeState::Unselected);
    EXPECT_EQ(screen->noCostumeSelector->State(), CostumeState::Selected);
    // selectedSelector points only at costume cards. With no costume worn it is null, even though
    // the no-costume card shows itself as selected.
    EXPECT_EQ(screen->selectedSelector, nullptr);

    // The no-costume card while selected: only the event again.
    screen->noCostumeSelector->OnCostumeClick();
    // A total of one means that taking the costume off through the mechanic card was not logged
    // under this name; the one event comes from the click just above.
    EXPECT_EQ(EventCount("cosmetic_item_used", "No costume"), 1);
    EXPECT_EQ(screen->noCostumeSelector->State(), CostumeState::Selected);
}

TEST_F(CostumeSelectionTest, ADriversOwnCostumeThatWasNeverBoughtIsForSaleOnceTakenOff) {
    ASSERT_NE(screen, nullptr);
    harness.Game().saveData.unlockedCostumes.Add("mechanic");
    Truck& truck = OwnedTruck("rattler");
    // Dresses the driver directly, without unlocking the costume, to get a worn costume that the
    // player does not own.
    truck.Driver()->SetCostume(*DotlingData::Shared()->FindCostume("astronaut"));
    Open(truck);
    CostumeSelector& astronaut = Card("astronaut");
    EXPECT_EQ(astronaut.State(), CostumeState::Selected) << "worn, though not owned";
    Card("mechanic").OnCostumeClick();
    // Being worn hides the missing ownership only for as long as it lasts. Once another costume
    // replaces it, the card falls back to Locked and not to Unselected.
    EXPECT_EQ(astronaut.State(), CostumeState::Locked);
    astronaut.OnCostumeClick();
    EXPECT_NE(DialogSystem::TopDialog(), nullptr) << "it asks to buy instead of putting it on";
    EXPECT_EQ(truck.Driver()->outfit.costume.id, "mechanic");
    DialogSystem::ClearStack();
}

TEST_F(CostumeSelectionTest, ALockedCardAsksAndBuysForZindoButAShortWalletBuysNothing) {
    ASSERT_NE(screen, nullptr);
    Truck& truck = OwnedTruck("rattler");
    Open(truck);
    CostumeSelector& astronaut = Card("astronaut");
    const std::int64_t cost = DotlingData::Shared()->FindCostume("astronaut")->cost;
    ASSERT_EQ(astronaut.State(), CostumeState::Locked);
    EXPECT_TRUE(astronaut.priceContainer->ActiveSelf());
    EXPECT_EQ(astronaut.priceLabel->GetText(), std::to_string(cost));

    // One Zindo short is the closest amount that must still be refused.
    SetZindo(cost - 1);
    astronaut.OnCostumeClick();
    DialogWindow* question = DialogSystem::TopDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Header(), "Astronaut");
    EXPECT_NE(TopDialogText().find("Do you want to but Astronaut for " +
                                   Currency(CurrencyType::Zindo, cost).ToString() + " ?"),
              std::string::npos)
        << TopDialogText();
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "costume_buy_dialog.png");
    // Button 1 is the one that confirms the purchase. Refused, it must leave the balance, the
    // card, the save data and the event count as they were.
    question->ButtonAt(1)->Click();
    EXPECT_EQ(Zindo(), cost - 1);
    EXPECT_EQ(astronaut.State(), CostumeState::Locked);
    EXPECT_FALSE(harness.Game().saveData.unlockedCostumes.Contains("astronaut"));
    EXPECT_EQ(EventCount("cosmetic_item_unlocked", "Astronaut"), 0);
    EXPECT_FALSE(question->Destroyed()) << "the question stays open";
    DialogSystem::ClearStack();

    // Five more than the price, so the remaining balance of 5 shows that exactly the cost was
    // taken, and taken once.
    SetZindo(cost + 5);
    astronaut.OnCostumeClick();
    DialogSystem::TopDialog()->ButtonAt(1)->Click();
    EXPECT_EQ(Zindo(), 5);
    EXPECT_EQ(astronaut.State(), CostumeState::Unselected);
    EXPECT_FALSE(astronaut.priceContainer->ActiveSelf());
    EXPECT_TRUE(harness.Game().saveData.unlockedCostumes.Contains("astronaut"));
    EXPECT_EQ(EventCount("cosmetic_item_unlocked", "Astronaut"), 1);
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr) << "the question closes once paid";
    EXPECT_NE(truck.Driver()->outfit.costume.id, "astronaut") << "bought, not worn";

    // Buying only unlocks. It takes a second click, now on an unlocked card, to put the costume
    // on.
    astronaut.OnCostumeClick();
    EXPECT_EQ(truck.Driver()->outfit.costume.id, "astronaut");
}

TEST_F(CostumeSelectionTest, TheCostumeScreenAndThreeDriversInTheirCostumesReadAtScaleFour) {
    ASSERT_NE(screen, nullptr);
    Game& game = harness.Game();
    for (const char* id : {"cowboy", "mechanic", "astronaut"}) {
        game.saveData.unlockedCostumes.Add(id);
    }
    Truck& truck = OwnedTruck("rattler");
    Open(truck);
    Card("cowboy").OnCostumeClick();
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "costume_screen.png");
    EXPECT_EQ(screen->TopPanel(), TopPanelFlags::DEFAULT);
    EXPECT_EQ(screen->ToString(), "DRIVER");
    // The 308 x 150 list holds 4 whole columns of 70 and begins a fourth row of 44.
    EXPECT_EQ(screen->chunkSize.x, 4);
    EXPECT_EQ(screen->chunkSize.y, 4);
    // The cards wear their costumes: the cowboy card shows its sprite.
    EXPECT_TRUE(Card("cowboy").driver->costume->ActiveSelf());
    EXPECT_EQ(Card("cowboy").nameLabel->GetText(), "Cowboy");

    // Three drivers dressed on this screen, shown in their trucks side by side.
    const std::pair<const char*, const char*> dressed[] = {{"stagecoach", "mechanic"}, {"haybale", "astronaut"}};
    for (const auto& [uid, costume] : dressed) {
        Open(OwnedTruck(uid));
        Card(costume).OnCostumeClick();
    }
    // The costume screen is hidden and a plain backdrop is stretched over the game, placed below
    // the top panel so that the panel stays visible in the picture.
    screen->SetActive(false);
    auto& showroom = game.AddChild<Engine::Image>("Showroom");
    showroom.Rect().Stretch();
    showroom.SetColor(Engine::Color::FromArgb(0xFFA2CBEAu));
    showroom.MoveBelow(*game.topPanel.Get());
    const char* uids[] = {"rattler", "stagecoach", "haybale"};
    for (int i = 0; i < 3; ++i) {
        Truck* shown = game.FindTruck(uids[i]);
        TruckView* view = shown->View();
        ASSERT_NE(view, nullptr);
        view->SetParent(showroom, Engine::ReparentMode::KeepLocalLayout);
        // The trucks are stacked in one column, at heights of 0.72, 0.47 and 0.22 of the backdrop.
        view->Rect().Place({0.35f, 0.72f - 0.25f * static_cast<float>(i)}, {0, 0}, view->Size());
        shown->SetTruckOrientation(true);
    }
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "drivers_in_trucks.png");
    EXPECT_EQ(game.FindTruck("haybale")->Driver()->outfit.costume.id, "astronaut");
}

TEST_F(CostumeSelectionTest, ASavedCostumeDressesTheDriverAtLoadAndAnUnknownOneLeavesTheAuthoredLook) {
    Truck& truck = OwnedTruck("rattler");
    Dotling* driver = truck.Driver();
    ASSERT_NE(driver, nullptr);
    const DotlingLook authored = driver->DefaultLook();
    EXPECT_EQ(driver->outfit.firstName, authored.firstName);
    // Writing the id straight into the truck's data and loading that data again stands for a saved
    // game. The test does not unlock the pirate costume, so loading dresses the driver without
    // asking for ownership.
    truck.truckData->equippedCostume = "pirate";
    truck.Load(*truck.truckData);
    EXPECT_EQ(driver->outfit.costume.id, "pirate");
    EXPECT_TRUE(driver->costume->ActiveSelf());

    Truck& other = OwnedTruck("mule");
    Dotling* second = other.Driver();
    // Copied as a string before the load, because the driver's own field is what the load could
    // change.
    const std::string before = second->outfit.costume.id;
    other.truckData->equippedCostume = "no_such_costume";
    other.Load(*other.truckData);
    EXPECT_EQ(second->outfit.costume.id, before);
}

} // namespace
