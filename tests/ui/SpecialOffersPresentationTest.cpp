/*
 * Runs the special offers through a full game scene started from a hand-written save, and checks
 * how the popup, the menu button with its switcher and the shop carousel follow them. StartWith
 * builds the save, puts it in the store with the catalogue and the clock, and then starts the
 * game, so it has to come first in each test. The same offer system feeds the three views: a
 * spawned, purchased or expired offer has to show up or vanish in them. Time moves through the
 * harness frames, the wall clock or a direct Tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/SpecialOfferData.h"
#include "economy/SpecialOffersSystem.h"
#include "engine/core/Paths.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "fleet/Truck.h"
#include "shell/Game.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/GameMenu.h"
#include "ui/MenuButton.h"
#include "ui/Shop.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/SpecialOfferPopup.h"
#include "ui/SpecialOffersMechanic.h"
#include "ui/SpecialOffersPopupSystem.h"
#include "ui/SpecialOffersTimeSwitcher.h"
#include "world/City.h"

namespace {

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

const Engine::DateTime START{2025, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc};

// A save in which the given offers are visible for another day, the launch gift and the truck offer (whose
// conditions do not hold at level 11 in 2025) check theirs, and every other one rests for years.
std::string SaveWithVisible(const std::vector<std::string>& ids) {
    // Offers 0 and 7 get no record unless asked for, so a save with special_offer_1 visible holds
    // eight records: one in state 1 that ends a day after START, and seven in state 3 dated 2035.
    std::string records;
    for (int i = 0; i < 10; ++i) {
        const std::string id = "special_offer_" + std::to_string(i);
        const bool visible = std::find(ids.begin(), ids.end(), id) != ids.end();
        if (!visible && (i == 0 || i == 7)) {
            continue;
        }
        // The comma goes before a record, and just when one is already there, so skipping offer 0
        // leaves no stray comma at the front of the array.
        records += std::string(records.empty() ? "" : ",") + R"({"specialOffersId":")" + id +
                   R"(","specialOfferState":)" + (visible ? "1" : "3") + R"(,"specialOfferDate":")" +
                   (visible ? "2025-03-02T12:00:00.0000000Z" : "2035-01-01T00:00:00.0000000Z") +
                   R"(","specialOfferTimesGenerated":1,"specialOfferLevel":99})";
    }
    // At level 11, without a purchase, offers 1, 2 and 6 keep their conditions.
    return R"({"tutorialFinished":true,"playerXp":{"progressionPoints":1000},"specialOffersSaveData":[)" + records +
           "]}";
}

// The real scene at 1280 x 720 with the game's screens, started from a save.
class OfferPresentationTest : public testing::Test {
protected:
    void StartWith(const std::vector<std::string>& visible, Engine::DateTime now = START) {
        const std::string text = SaveWithVisible(visible);
        // The harness pointer stays null until this line, and the accessors below dereference it.
        harness = std::make_unique<GameSceneHarness>(
            GameSceneHarness::Options{.screen = {1280, 720},
                                      .arrange =
                                          [text](GameSceneHarness& h) {
                                              // Level 1 starts at 0 points and each further level
                                              // takes 100, so the save's 1000 points make ten
                                              // steps: level 11, on which SaveWithVisible counts.
                                              h.Game().xpProgressionLevels = {{1, 0}, {2, 100}, {30, 100}};
                                              h.store->SetString(Game::SAVE_DATA_KEY, text);
                                          },
                                      .gameScreens = true});
        harness->inAppStore.catalogue = SpecialOfferContent::Load(Engine::Paths::AssetsFolder() / "data").Catalogue();
        // Catalogue and clock are in place before Start, because the offers' dates are judged
        // against this time when the game loads.
        harness->wall.Set(now);
        harness->Start();
    }

    Game& TheGame() { return harness->Game(); }
    SpecialOffersSystem& Offers() { return *TheGame().SpecialOffers(); }
    SpecialOffer& Offer(const std::string& id) { return *Offers().GetSpecialOfferById(id); }
    SpecialOfferPopup& Popup() { return *TheGame().GetScreen<SpecialOfferPopup>(); }
    bool PopupShown() { return TheGame().activeScreen.Get() == &Popup() && Popup().ActiveSelf(); }
    std::string PopupOffer() { return Popup().Offer() != nullptr ? Popup().Offer()->offerId : "none"; }

    // The first truck, owned, with the City screen shown for it.
    City& ShowCity() {
        Truck* truck = TheGame().World().allTrucks.front();
        (void)truck->GrantReward(TheGame(), Analytics::Source::BuyTruck, "test");
        City* city = TheGame().ShowScreen<City>();
        city->Load(truck->CurrentCity(), truck);
        harness->Advance(1.0 / 60.0);
        return *city;
    }

    void Screenshot(const char* file) {
        // The frame runs whether or not the folder is set, so a test passes through the same time
        // with and without screenshots.
        harness->Advance(1.0 / 60.0);
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            EXPECT_TRUE(harness->Headless().SaveScreenshot(std::filesystem::path(folder) / file));
        }
    }

    // The dialog stack is static and outlives the scene, so dialogs left by one test would greet
    // the next. TearDown runs while the harness still exists.
    void TearDown() override { DialogSystem::ClearStack(); }

    std::unique_ptr<GameSceneHarness> harness;
};

TEST_F(OfferPresentationTest, AtStartThePopupShowsTheLastVisibleOfferAndOnlyOnce) {
    StartWith({"special_offer_1", "special_offer_2"});
    ASSERT_TRUE(PopupShown());
    // The popup takes offers off the end of the stack: with 1 and 2 visible it shows 2 and leaves
    // 1 waiting, which closing the popup does not bring up.
    EXPECT_EQ(PopupOffer(), "special_offer_2");
    ASSERT_EQ(TheGame().SpecialOffersPopups()->Stack().size(), 1u);
    EXPECT_EQ(TheGame().SpecialOffersPopups()->Stack()[0]->offerId, "special_offer_1");
    harness->PressBack();
    EXPECT_FALSE(PopupShown());
    // Another menu load in the same run opens nothing by itself.
    ShowCity();
    EXPECT_FALSE(PopupShown());
}

TEST_F(OfferPresentationTest, WithoutAVisibleOfferNoPopupOpensAndTheEndIsAnnounced) {
    StartWith({});
    EXPECT_FALSE(Popup().ActiveSelf());
    int ends = 0;
    // Subscribed after the start, so the count leaves out anything announced while the scene was
    // starting. The link is declared after ends and is gone before the counter it writes to.
    const Engine::ScopedConnection link =
        TheGame().SpecialOffersPopups()->onNoMoreOffersToShow.Add([&ends] { ++ends; });
    TheGame().SpecialOffersPopups()->ShowSessionPopupOnce();
    EXPECT_EQ(ends, 0) << "the session popup was due once, at start";
    // This request is not tied to the start, and with no offer to show it raises the event within
    // the call, no frame needed.
    TheGame().SpecialOffersPopups()->ShowSpecialOfferPopup();
    EXPECT_EQ(ends, 1);
}

TEST_F(OfferPresentationTest, ThePopupClosesWhenItsOfferExpiresWhileShown) {
    StartWith({"special_offer_1"});
    ShowCity();
    TheGame().SpecialOffersPopups()->ShowSpecialOfferPopupForSpecificOffer(Offer("special_offer_1"));
    ASSERT_TRUE(PopupShown());
    Screenshot("offer_popup.png");
    // The clock jumps to the offer's own end date, and the second that follows gives the game a
    // tick in which to notice it. The popup then gives way to the City screen opened beneath it.
    harness->wall.Set(Offer("special_offer_1").offerDate);
    harness->Advance(1.0);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<City>());
}

TEST_F(OfferPresentationTest, TheFreeGiftIsClaimedFromThePopupWhichCloses) {
    // The start is moved to the launch date because the gift, which has no record in this save,
    // does not meet its conditions at START.
    StartWith({}, SpecialOffersSystem::GLOBAL_LAUNCH_DATE);
    ShowCity();
    harness->Advance(1.0); // the tick brings the launch gift
    ASSERT_EQ(Offer("special_offer_0").OfferCurrentState, SpecialOfferState::visible);
    TheGame().SpecialOffersPopups()->ShowSpecialOfferPopupForSpecificOffer(Offer("special_offer_0"));
    ASSERT_TRUE(PopupShown());
    ShopCurrencyButton& tile = *Popup().specialOfferButton.Get();
    EXPECT_EQ(tile.priceLabel.Get()->GetText(), "FREE!");
    const std::int64_t zindo = TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo);
    ASSERT_TRUE(harness->Press(*tile.button.Get()));
    EXPECT_EQ(TheGame().PlayerWallet().AmountOf(CurrencyType::Zindo),
              zindo + Offer("special_offer_0").rewards[0].Amount);
    EXPECT_EQ(Offer("special_offer_0").OfferCurrentState, SpecialOfferState::purchased);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "SPECIAL");
}

TEST_F(OfferPresentationTest, ThePopupsCloseButtonAndAPaidOffersButtonWork) {
    StartWith({"special_offer_1"});
    ShowCity();
    // In this mode a request stays open until Finish is called, which lets the popup be closed
    // while the purchase is still under way.
    harness->inAppStore.mode = Platform::FakeStoreService::Mode::Late;
    TheGame().SpecialOffersPopups()->ShowSpecialOfferPopupForSpecificOffer(Offer("special_offer_1"));
    ASSERT_TRUE(harness->Press(*Popup().specialOfferButton.Get()->button.Get()));
    EXPECT_EQ(harness->inAppStore.requests, std::vector<std::string>{"special_offer_1"});
    Engine::Node* close = Popup().FindInChildren<Engine::Button>(Engine::IncludeInactive::No);
    for (Engine::Button* button : Popup().FindAllInChildren<Engine::Button>()) {
        if (button->Name() == "Close") {
            close = button;
        }
    }
    ASSERT_TRUE(harness->Press(*close));
    EXPECT_FALSE(PopupShown());
    // The delivery arrives later and is granted.
    ASSERT_TRUE(harness->inAppStore.Finish("special_offer_1", Platform::PurchaseOutcome::Delivered));
    // The grant depends on the offer system and not on the popup, which was closed before the
    // delivery came.
    EXPECT_EQ(Offer("special_offer_1").OfferCurrentState, SpecialOfferState::purchased);
}

TEST_F(OfferPresentationTest, TheMenuButtonOpensTheVisibleOffersInTurnAndHidesDuringTutorials) {
    StartWith({"special_offer_1", "special_offer_2", "special_offer_6"});
    harness->PressBack(); // the start-of-play popup
    City& city = ShowCity();
    GameMenu& menu = *city.gameMenu.Get();
    ASSERT_NE(menu.OfferSwitcher(), nullptr);
    ASSERT_TRUE(menu.specialOfferObject.Get()->ActiveSelf());
    Screenshot("offer_menu_button.png");
    // Three offers and four presses: the fourth has to come round to the first again.
    const char* expected[] = {"special_offer_1", "special_offer_2", "special_offer_6", "special_offer_1"};
    for (const char* id : expected) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(harness->Press(*menu.specialOfferObject.Get()));
        EXPECT_EQ(PopupOffer(), id);
        harness->PressBack();
    }
    TheGame().saveData.tutorialFinished = false;
    menu.UpdateView();
    EXPECT_FALSE(menu.specialOfferObject.Get()->ActiveSelf());
}

TEST_F(OfferPresentationTest, TheSwitcherMovesOnByItselfAndFollowsTheOffersComingAndGoing) {
    StartWith({"special_offer_1", "special_offer_2"});
    harness->PressBack();
    City& city = ShowCity();
    SpecialOffersTimeSwitcher& switcher = *city.gameMenu.Get()->OfferSwitcher();
    EXPECT_EQ(switcher.CurrentOfferIndex(), 0);
    for (int second = 0; second < 6; ++second) {
        // Six seconds hold one move. With two offers a second one would bring the index back to 0
        // and fail the check below.
        harness->Advance(1.0);
    }
    EXPECT_EQ(switcher.CurrentOfferIndex(), 1);
    // The removed last offer takes the index back to the first.
    Offers().PurchaseSpecialOffer("special_offer_2");
    // Both values are read without a frame in between, so the switcher has to react within the
    // purchase call.
    EXPECT_EQ(switcher.Offers().size(), 1u);
    EXPECT_EQ(switcher.CurrentOfferIndex(), 0);
    Offers().PurchaseSpecialOffer("special_offer_1");
    EXPECT_FALSE(city.gameMenu.Get()->specialOfferObject.Get()->ActiveSelf());
}

TEST_F(OfferPresentationTest, TheShopCarouselShowsTheVisibleOffersAndFollowsThemWhileShown) {
    StartWith({"special_offer_1", "special_offer_6"});
    harness->PressBack();
    ShowCity();
    Shop& shop = *TheGame().ShowScreen<Shop>();
    harness->Advance(1.0 / 60.0);
    SpecialOffersMechanic& carousel = *shop.specialOffersMechanic;
    auto shownIds = [&carousel] {
        std::vector<std::string> ids;
        for (ShopCurrencyButton* tile : carousel.ShownEntries()) {
            ids.push_back(tile->OfferId());
        }
        return ids;
    };
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"special_offer_1", "special_offer_6"}));
    EXPECT_EQ(carousel.CurrentSpecialOfferIndex(), 0);
    EXPECT_TRUE(shop.specialOffersSection.Get()->ActiveSelf());
    EXPECT_TRUE(shop.specialOffersButton.Get()->ActiveSelf());
    shop.ScrollToMenuSection(shop.specialOffersSection.Get());
    harness->Advance(1.0 / 60.0);
    Screenshot("offer_shop_carousel.png");

    // Past ten seconds it moves to the next entry, and round again.
    for (int second = 0; second < 11; ++second) {
        // Eleven seconds cover one ten-second turn; a second turn would wrap the two entries back
        // to index 0.
        harness->Advance(1.0);
    }
    EXPECT_EQ(carousel.CurrentSpecialOfferIndex(), 1);

    // Each step builds on the state the one before left, starting at index 1. A spawned offer is
    // put in id order and becomes the current one, as 7 does at index 3. After a removal the index
    // is the removed place, held to the last entry: taking 1 from place 1 gives 1, and taking 7
    // from place 2 of three also gives 1, as two entries remain.
    const struct {
        const char* id;
        bool spawn;
        std::vector<std::string> shown;
        int index;
    } steps[] = {
        {"special_offer_0", true, {"special_offer_0", "special_offer_1", "special_offer_6"}, 0},
        {"special_offer_7", true, {"special_offer_0", "special_offer_1", "special_offer_6", "special_offer_7"}, 3},
        {"special_offer_1", false, {"special_offer_0", "special_offer_6", "special_offer_7"}, 1},
        {"special_offer_7", false, {"special_offer_0", "special_offer_6"}, 1},
        {"special_offer_6", false, {"special_offer_0"}, 0},
    };
    harness->wall.Set(SpecialOffersSystem::GLOBAL_LAUNCH_DATE); // the launch gift's days
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.spawn ? "spawn " : "remove ") + step.id);
        if (step.spawn) {
            Offers().SpawnSpecialOffer(Offer(step.id));
        } else {
            Offers().PurchaseSpecialOffer(step.id);
            DialogSystem::ClearStack();
        }
        EXPECT_EQ(shownIds(), step.shown);
        EXPECT_EQ(carousel.CurrentSpecialOfferIndex(), step.index);
    }
    // A single entry never scrolls by itself.
    const float position = shop.specialOffersScrollView.Get()->ContentPosition().y;
    // Tick gets a time eleven seconds ahead directly, so the turn would be due although the wall
    // clock stands still.
    carousel.Tick(harness->wall.UtcNow().AddSeconds(11));
    EXPECT_EQ(carousel.CurrentSpecialOfferIndex(), 0);
    EXPECT_EQ(shop.specialOffersScrollView.Get()->ContentPosition().y, position);
    Offers().PurchaseSpecialOffer("special_offer_0");
    EXPECT_FALSE(shop.specialOffersSection.Get()->ActiveSelf());
}

} // namespace
