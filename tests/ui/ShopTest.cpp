/*
 * Drives the shop screen inside a headless game scene and checks what a player's clicks do to the
 * wallet, the save data, the analytics and the dialogs. The fixture starts the harness, fills the
 * fake store with the catalogue and keeps a pointer to the shop; the tests then open it, click
 * tiles and dialog buttons, and compare the state before and after. Store deliveries can be
 * immediate or held back, which lets a test choose when a purchase arrives. Dialogs and
 * notification badges are reached through static functions, so they are not tied to one fixture
 * object. State that follows game time is read after the harness has advanced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/RecurringZindoMechanicData.h"
#include "economy/ShopContent.h"
#include "engine/core/Paths.h"
#include "economy/VehiclePartDailyDealData.h"
#include "economy/ZindoAdOfferData.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "fleet/Truck.h"
#include "fleet/VehiclePart.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/Shop.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/MenuButton.h"
#include "ui/NotifiableNodeNotification.h"
#include "ui/TimedRefreshOverlay.h"

using namespace Kivvy;

namespace {

// Does nothing unless KIVVY_SCREENSHOTS names a folder. The save result is dropped on purpose, so
// a picture that cannot be written does not fail the test.
void KeepScreenshot(KivvyTest::GameSceneHarness& harness, const char* file) {
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
    }
}

// The game scene with its shop shown.
class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        harness.Start();
        // The catalogue goes in before a test opens the shop, because the tiles show the store's
        // own price labels.
        harness.inAppStore.catalogue = ShopContent::Load(Engine::Paths::AssetsFolder() / "data").Catalogue();
        // The dialog stack is shared static state. Without clearing it, TopHeader and ClickTop
        // could act on a dialog that the test did not open.
        DialogSystem::ClearStack();
        shop = harness.Game().GetScreen<Shop>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use shop
        // without checking it again.
        ASSERT_NE(shop, nullptr);
    }

    Game& TheGame() { return harness.Game(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
    // Writes the wallet entry directly instead of earning or spending, so a test can set an exact
    // balance, even 0, without raising the shortage dialog.
    void SetBalance(CurrencyType type, std::int64_t amount) {
        TheGame().PlayerWallet().currencies[type] = Currency(type, amount);
    }
    // Checks that showing the screen yields the same Shop the fixture holds, then runs one frame.
    // A failed ASSERT here leaves this helper but not the calling test.
    void Open() {
        ASSERT_EQ(TheGame().ShowScreen<Shop>(), shop);
        harness.Advance(1.0 / 60.0);
    }
    static std::string TopHeader() {
        const DialogWindow* top = DialogSystem::TopDialog();
        return top != nullptr ? top->Header() : "";
    }
    // Reads the first content child, and only if it is a Text. A dialog that starts with another
    // kind of node is treated like no dialog at all.
    static std::string TopText() {
        const DialogWindow* top = DialogSystem::TopDialog();
        const auto* text = top != nullptr && top->ContentContainer().ChildCount() > 0
                               ? dynamic_cast<const Engine::Text*>(&top->ContentContainer().Child(0))
                               : nullptr;
        return text != nullptr ? text->GetText() : "";
    }
    // Presses the button whose label matches exactly, including case: the dialogs here use
    // "convert" and "yes" but also "CANCEL" and "NO". The walk ends at the first index where
    // ButtonAt gives null.
    static void ClickTop(const std::string& label) {
        DialogWindow* top = DialogSystem::TopDialog();
        ASSERT_NE(top, nullptr);
        for (int i = 0; top->ButtonAt(i) != nullptr; ++i) {
            if (top->ButtonAt(i)->Label() == label) {
                // Return right after the click: it may close the dialog, and neither the loop nor
                // the failure message may touch top after that.
                top->ButtonAt(i)->Click();
                return;
            }
        }
        FAIL() << "no button " << label << " on " << top->Header();
    }
    // Goes through the tile's inner button, as a player would, rather than calling the shop's
    // handler. Both weak references are checked first, since a tile may be gone.
    static void Click(const Engine::Weak<ShopCurrencyButton>& tile) {
        ASSERT_NE(tile.Get(), nullptr);
        ASSERT_NE(tile.Get()->button.Get(), nullptr);
        tile.Get()->button.Get()->Click();
    }
    // An owned truck whose first part holds a few duplicates, so the level-1 deal offers it.
    Truck* OwnedTruckWithDealPart() {
        Game& game = TheGame();
        for (Truck* truck : game.World().allTrucks) {
            // The truck must still be unowned so that the grant succeeds, and its first part must
            // be below the maximum level so that there is something left for a deal to sell.
            if (!truck->Owned() && !truck->allParts.empty() && !truck->allParts.front()->IsMaxLevel()) {
                EXPECT_TRUE(truck->GrantReward(game, Analytics::Source::BuyTruck, "test"));
                VehiclePartData fresh;
                fresh.duplicates = 3;
                // Loaded after the grant, so the count of 3 holds whatever the grant did to the
                // part.
                truck->allParts.front()->Load(fresh);
                // The deals are drawn again at the next tick.
                game.saveData.vehiclePartDailyDealData.nextResetDateTime = Engine::DateTime::MinValue();
                return truck;
            }
        }
        // ADD_FAILURE instead of FAIL, because FAIL returns without a value and cannot be used in
        // a function that returns a pointer. Callers assert on the null result.
        ADD_FAILURE() << "no truck for sale with a part";
        return nullptr;
    }
    // Counts recorded events of this name whose offer_id parameter is a string equal to offerId;
    // get_if gives null for parameters of another type. The total covers the whole test so far, so
    // a repeated action shows as 2, not as 1 again.
    int Logged(const std::string& event, const std::string& offerId) const {
        int count = 0;
        for (const auto& recorded : harness.analytics.events) {
            if (recorded.name != event) {
                continue;
            }
            for (const auto& parameter : recorded.parameters) {
                const auto* text = std::get_if<std::string>(&parameter.value);
                count += parameter.name == "offer_id" && text != nullptr && *text == offerId ? 1 : 0;
            }
        }
        return count;
    }
    static std::string TextOf(const Engine::Weak<Engine::Text>& label) {
        return label.Get() != nullptr ? label.Get()->GetText() : "";
    }

    // GoogleTest builds a new fixture object for each test, so the wallet, save data, store
    // requests and analytics start afresh. The shop pointer below belongs to this harness's game
    // and must not outlive it.
    KivvyTest::GameSceneHarness harness{{.screen = {1280, 720}}};
    Shop* shop = nullptr;
};

TEST_F(ShopFixture, APaidPackIsGrantedThroughTheStoreWithItsThanks) {
    Open();
    const std::int64_t before = Balance(CurrencyType::Zindo);
    int claimed = 0;
    // The signal is static and the handler captures a local by reference. Declared after claimed,
    // the connection is destroyed first, so the handler can't run on a dead counter.
    Engine::ScopedConnection link = Shop::onZindoOfferClaimed.Add([&] { ++claimed; });
    EXPECT_EQ(TextOf(shop->zindoOffers[1].button.Get()->priceLabel), "$4.99") << "the store's label";

    Click(shop->zindoOffers[1].button);

    // Comparing the whole list also proves that one click made exactly one request.
    EXPECT_EQ(harness.inAppStore.requests, std::vector<std::string>{"zindo_offer_1"});
    EXPECT_EQ(Balance(CurrencyType::Zindo) - before, shop->zindoOffers[1].reward.Amount);
    EXPECT_TRUE(TheGame().saveData.purchaseOccured);
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(Logged("offer_purchase", "zindo_offer_1"), 1);
    EXPECT_EQ(TopHeader(), "ZINDO");
    // Nothing pending means that the shop accepted the delivery; a refused one would stay here, as
    // the allowance test shows.
    EXPECT_TRUE(harness.inAppStore.pending.empty());
}

TEST_F(ShopFixture, TheAllowanceIsNotSoldWhileItRunsAndALateDeliveryWaitsForItsEnd) {
    Open();
    // In this mode requests collect in late until Finish delivers them, which leaves room for a
    // second click before the first delivery.
    harness.inAppStore.mode = Platform::FakeStoreService::Mode::Late;
    Click(shop->zindoRecurringOffer.button);
    Click(shop->zindoRecurringOffer.button); // a second request before the first arrived
    // Both requests get through because the allowance starts with the delivery, not with the
    // click.
    ASSERT_EQ(harness.inAppStore.late.size(), 2u);

    ASSERT_TRUE(harness.inAppStore.Finish(Shop::ZINDO_RECURRING_OFFER_ID, Platform::PurchaseOutcome::Delivered));
    EXPECT_TRUE(shop->recurringZindoMechanic.IsUnlocked());
    EXPECT_EQ(Logged("offer_purchase", Shop::ZINDO_RECURRING_OFFER_ID), 1);
    DialogSystem::ClearStack();
    // Gives the shop time to swap the purchase tile for the claim tile.
    harness.Advance(1.0);
    EXPECT_FALSE(shop->zindoRecurringOffer.button.Get()->ActiveSelf()) << "no purchase button while it runs";
    EXPECT_TRUE(shop->zindoRecurringOfferClaimable.Get()->ActiveSelf());

    // With immediate delivery a request would be recorded and completed at once, so the count
    // staying at 2 shows that the shop turned the purchase down before asking the store.
    harness.inAppStore.mode = Platform::FakeStoreService::Mode::Deliver;
    shop->BuyZindoRecurringOffer();
    EXPECT_EQ(harness.inAppStore.requests.size(), 2u) << "not sold while it runs";

    // The second paid request arrives while the allowance runs: kept, not swallowed.
    ASSERT_TRUE(harness.inAppStore.Finish(Shop::ZINDO_RECURRING_OFFER_ID, Platform::PurchaseOutcome::Delivered));
    EXPECT_EQ(harness.inAppStore.pending.size(), 1u);
    DialogSystem::ClearStack();
    Click(shop->zindoRecurringOfferClaimable);
    EXPECT_EQ(TheGame().saveData.recurringZindoOffer.totalClaims, 1);

    // Once the thirty claims are used up, the next load grants it.
    TheGame().saveData.recurringZindoOffer.totalClaims = 30;
    // Load takes up the waiting purchase: pending goes from 1 to 0, and totalClaims from 30 back
    // to 0 for the new run.
    shop->Load();
    EXPECT_TRUE(harness.inAppStore.pending.empty());
    EXPECT_EQ(TheGame().saveData.recurringZindoOffer.totalClaims, 0);
}

TEST_F(ShopFixture, TheDailyFreeZindoNeedsNoVideoForVipAndOpensOncePerDay) {
    Open();
    const std::int64_t before = Balance(CurrencyType::Zindo);
    // Without VIP the claim depends on a rewarded video. None is ready, so the player gets a
    // dialog and the balance stays as it was.
    Click(shop->zindoAdOffer.button);
    EXPECT_EQ(Balance(CurrencyType::Zindo), before) << "no rewarded video is ready";
    EXPECT_FALSE(TopHeader().empty());
    DialogSystem::ClearStack();

    TheGame().saveData.isVIP = true;
    // At the reset instant itself.
    TheGame().saveData.zindoAdOfferData.nextClaimDateTime = harness.wall.UtcNow();
    int claimed = 0;
    Engine::ScopedConnection link = Shop::onZindoOfferClaimed.Add([&] { ++claimed; });
    Click(shop->zindoAdOffer.button);
    EXPECT_EQ(Balance(CurrencyType::Zindo) - before, shop->zindoAdOffer.reward.Amount);
    EXPECT_EQ(TopText(), "Thank you for your support!");
    EXPECT_EQ(claimed, 1);
    // The claim moves the next time past the current clock, and this is what blocks the second
    // attempt below.
    EXPECT_GT(TheGame().saveData.zindoAdOfferData.nextClaimDateTime, harness.wall.UtcNow());
    // Calls the handler directly, so the refusal is shown to come from the claim time and not
    // merely from a disabled button.
    shop->ClickZindoAd();
    EXPECT_EQ(claimed, 1) << "not again at the same instant";
    // The overlay and the disabled button are brought up to date as time passes, not by the claim
    // itself, so they are checked after a second.
    harness.Advance(1.0);
    EXPECT_TRUE(shop->zindoAdOffer.refreshOverlay.Get()->ActiveInHierarchy());
    EXPECT_FALSE(shop->zindoAdOffer.button.Get()->button.Get()->Interactable());
}

TEST_F(ShopFixture, ACoinPackAsksThenPaysOnlyWithEnoughZindo) {
    Open();
    EXPECT_EQ(TextOf(shop->coinOffers[0].button.Get()->ribbonLabel), "0.00% <color=#ffd900>extra</color>");
    EXPECT_EQ(TextOf(shop->coinOffers[1].button.Get()->ribbonLabel), "10.00% <color=#ffd900>extra</color>");
    const Currency cost = shop->coinOffers[0].cost;
    const Currency reward = shop->coinOffers[0].reward;
    // One short of the price is the highest balance that must fail. The exact price is tried later
    // and must pass, leaving 0.
    SetBalance(CurrencyType::Zindo, cost.Amount - 1);
    const std::int64_t coins = Balance(CurrencyType::Coins);

    Click(shop->coinOffers[0].button);
    EXPECT_EQ(TopHeader(), "Convert currency?");
    // The shortage dialog opens on top of the question. Cancelling it uncovers the question, which
    // can then be confirmed again without another click on the tile.
    ClickTop("convert");
    EXPECT_EQ(TopHeader(), "Not enough zindo!") << "the shop's shortage dialog";
    EXPECT_EQ(Balance(CurrencyType::Coins), coins);
    ClickTop("CANCEL");
    EXPECT_EQ(TopHeader(), "Convert currency?") << "the question stays open";

    SetBalance(CurrencyType::Zindo, cost.Amount);
    ClickTop("convert");
    EXPECT_EQ(Balance(CurrencyType::Coins) - coins, reward.Amount);
    EXPECT_EQ(Balance(CurrencyType::Zindo), 0);
    EXPECT_EQ(Logged("offer_purchase", "coin_offer_0"), 1);
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
}

TEST_F(ShopFixture, DailyDealsAreDrawnAtTheResetAndLoggedOnlyWhenBought) {
    // Must come before the first tick: the helper resets the draw time, and the tick then draws
    // deals for the truck it has just granted.
    ASSERT_NE(OwnedTruckWithDealPart(), nullptr);
    harness.Advance(1.0); // the first tick draws the deals
    // A reference into the save data, so the purchased flag read after the sale is the current
    // one.
    const VehiclePartDailyDealData& deals = TheGame().saveData.vehiclePartDailyDealData;
    ASSERT_TRUE(deals.vehicleParts[0].has_value());
    EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::DailyDeals));

    Open();
    ASSERT_TRUE(shop->dailyDealsSection.Get()->ActiveSelf());
    EXPECT_EQ(shop->menuSections.back().Get(), shop->dailyDealsSection.Get()) << "listed in the menu once shown";
    EXPECT_TRUE(shop->vehiclePartsDailyDeals[0].button.Get()->notification.Get()->ActiveSelf()) << "badge dot";
    const auto* tabBadge = shop->dailyDealsButton.Get()->FindInChildren<NotifiableNodeNotification>();
    ASSERT_NE(tabBadge, nullptr);
    EXPECT_TRUE(tabBadge->Icon()->ActiveSelf()) << "the deals tab's badge";
    shop->ScrollToMenuSection(shop->dailyDealsSection.Get());
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "shop_deals.png");
    // The part name and the truck name at the same index belong together; both are needed to find
    // the part being sold.
    VehiclePart* offered = TheGame().GetPartForSpecificTruckByName(*deals.vehicleParts[0], *deals.truckNames[0]);
    ASSERT_NE(offered, nullptr);
    const int duplicates = offered->Duplicates();
    const auto& deal = shop->vehiclePartsDailyDeals[0];
    // Exactly the price, in whichever currency this deal asks for.
    SetBalance(deal.cost.Type, deal.cost.Amount);
    Click(deal.button);
    EXPECT_EQ(Logged("offer_purchase", "vehicle_part_daily_deal_0"), 0) << "not bought yet";
    // Declining must leave the deal open, so that the same tile can be clicked again.
    ClickTop("NO");
    EXPECT_EQ(Logged("offer_purchase", "vehicle_part_daily_deal_0"), 0);
    Click(deal.button);
    ClickTop("yes");
    EXPECT_EQ(offered->Duplicates() - duplicates, deal.duplicateAmount);
    EXPECT_EQ(Logged("offer_purchase", "vehicle_part_daily_deal_0"), 1);
    EXPECT_TRUE(deals.purchased[0]);
    EXPECT_FALSE(deal.button.Get()->ActiveSelf());
    EXPECT_FALSE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::DailyDeals));
    EXPECT_FALSE(tabBadge->Icon()->ActiveSelf());
    // The tile is hidden by now, so the handler is called directly to reach its own check for a
    // used deal.
    shop->PurchaseDailyDealsTier(0);
    EXPECT_EQ(TopHeader(), "Deal already used");
}

// The deals tab joins the menu only once the deals show, after the shop was set up; it must still scroll there.
TEST_F(ShopFixture, TheDealsTabScrollsThePageToTheDeals) {
    ASSERT_NE(OwnedTruckWithDealPart(), nullptr);
    harness.Advance(1.0);
    Open();
    ASSERT_TRUE(shop->dailyDealsButton.Get()->ActiveSelf());
    shop->ScrollToMenuSection(shop->dailyDealsSection.Get());
    harness.Advance(1.0 / 60.0);
    const float dealsAt = shop->scrollView.Get()->ContentPosition().x;
    shop->ScrollToMenuSection(shop->menuSections[0].Get());
    harness.Advance(1.0 / 60.0);
    // Proves that the page really moved away. Otherwise the last check would pass even if the tab
    // did nothing.
    ASSERT_NE(shop->scrollView.Get()->ContentPosition().x, dealsAt);

    // Switching the toggle on runs the tab's own path to the section, in contrast to the direct
    // scroll calls above.
    shop->dailyDealsButton.Get()->toggle.Get()->SetIsOn(true);
    harness.Advance(1.0 / 60.0);
    EXPECT_EQ(shop->scrollView.Get()->ContentPosition().x, dealsAt);
}

TEST_F(ShopFixture, ADealWithNothingLeftToSellIsRefusedBeforeAnyPayment) {
    Truck* truck = OwnedTruckWithDealPart();
    ASSERT_NE(truck, nullptr);
    VehiclePart& part = *truck->allParts.front();
    harness.Advance(1.0);
    Open();
    // Since the draw the part reached the cap (a stored count above it reads as the cap).
    VehiclePartData full;
    // Stored as 500 over the cap; Duplicates then reads exactly MAX_DUPLICATES, leaving no room
    // for the deal's copies.
    full.duplicates = VehiclePart::MAX_DUPLICATES + 500;
    part.Load(full);
    const auto& deal = shop->vehiclePartsDailyDeals[0];
    SetBalance(deal.cost.Type, deal.cost.Amount);
    Click(deal.button);
    // The refusal comes on the first click, in place of the yes/no question, so the balance and
    // the purchased flag stay untouched.
    EXPECT_EQ(TopHeader(), "Deal unavailable");
    EXPECT_EQ(Balance(deal.cost.Type), deal.cost.Amount);
    EXPECT_EQ(part.Duplicates(), VehiclePart::MAX_DUPLICATES);
    EXPECT_FALSE(TheGame().saveData.vehiclePartDailyDealData.purchased[0]);
}

TEST_F(ShopFixture, ClosingTheShopClearsTheDealsBadgeAndScrollingLogsImpressionsOnce) {
    Open();
    // Set by hand, since no truck was granted here and no deal would raise the badge.
    InGameNotificationSystem::SetNotification(NotifiableNodeType::DailyDeals, true, true);
    Engine::ScrollView& page = *shop->scrollView.Get();
    // Sections and menu buttons are matched by index, so the two lists must stay the same length.
    ASSERT_EQ(shop->menuSections.size(), shop->menuButtons.size());
    shop->ScrollToMenuSection(shop->menuSections[2].Get()); // the coin packs
    harness.Advance(1.0 / 60.0);
    // The content moves left as the page scrolls right, hence a negative x.
    EXPECT_LT(page.ContentPosition().x, 0);
    EXPECT_EQ(Logged("offer_impression", "coin_offer_0"), 1);
    shop->ScrollToMenuSection(shop->menuSections[2].Get());
    EXPECT_EQ(Logged("offer_impression", "coin_offer_0"), 1) << "still on screen: no new impression";
    shop->ScrollToMenuSection(shop->menuSections[0].Get());
    // Leaving for the first section takes the coin packs off screen, so coming back counts as a
    // new impression: 1, still 1, then 2.
    shop->ScrollToMenuSection(shop->menuSections[2].Get());
    EXPECT_EQ(Logged("offer_impression", "coin_offer_0"), 2) << "off screen and back";

    TheGame().NavigateBack(false);
    EXPECT_FALSE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::DailyDeals));
}

TEST_F(ShopFixture, TheShortageDialogOffersTheFirstTwoPacksAndTheWayToTheShop) {
    SetBalance(CurrencyType::Zindo, 0);
    // A failed spend raises the shop's dialog even though the shop screen has not been opened in
    // this test.
    EXPECT_FALSE(
        TheGame().PlayerWallet().SubstractCurrency(Currency(CurrencyType::Zindo, 5), Analytics::Sink::Shop, "test"));
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "shop_zindo_short_dialog.png");
    EXPECT_EQ(TopHeader(), "Not enough zindo!");
    DialogWindow* dialog = DialogSystem::TopDialog();
    ASSERT_NE(dialog, nullptr);
    const auto packs = dialog->FindAllInChildren<ShopCurrencyButton>();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(TextOf(packs[1]->priceLabel), "$4.99");
    packs[0]->button.Get()->Click();
    EXPECT_EQ(harness.inAppStore.requests, std::vector<std::string>{"zindo_offer_0"}) << "the copy acts as the pack";
    DialogSystem::ClearStack();

    // The pack bought from the dialog has raised the balance, so a much larger spend is needed to
    // fall short again.
    EXPECT_FALSE(
        TheGame().PlayerWallet().SubstractCurrency(Currency(CurrencyType::Zindo, 5000), Analytics::Sink::Shop, "test"));
    ClickTop("Go to shop");
    EXPECT_EQ(TheGame().activeScreen.Get(), shop);
    EXPECT_FALSE(DialogSystem::IsDialogVisible());

    EXPECT_FALSE(
        TheGame().PlayerWallet().SubstractCurrency(Currency(CurrencyType::Zindo, 5000), Analytics::Sink::Shop, "test"));
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    // Buttons are indexed from 0, so null at 1 leaves room for one button at most; a way to the
    // shop is pointless while it is already open.
    EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(1), nullptr) << "in the shop: CANCEL alone";
}

TEST_F(ShopFixture, ThePageAtThreeSections) {
    Open();
    KeepScreenshot(harness, "shop_zindo.png");
    EXPECT_FALSE(shop->dailyDealsSection.Get()->ActiveSelf()) << "no owned truck: no deals";
    EXPECT_FALSE(shop->dailyDealsButton.Get()->ActiveSelf());
    EXPECT_EQ(shop->ToString(), "SHOP");
    shop->ScrollToMenuSection(shop->menuSections[1].Get());
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "shop_daily.png");
    shop->ScrollToMenuSection(shop->menuSections[3].Get());
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "shop_vip.png");
    // The scroll was started from code, not from the menu, so the highlighted button shows that
    // the menu tracks the page position.
    EXPECT_TRUE(shop->menuButtons[3].Get()->selectedBackground.Get()->ActiveSelf()) << "the menu follows";
}

} // namespace
