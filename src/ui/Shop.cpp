/*
 * Runs the shop screen: it fills the offer tiles, sells packs for money, coins and daily deals for
 * in-game currency, and keeps the section tabs in step with scrolling. Init wires the clicks and
 * binds deliveries, Load refills the tiles from save data and prices, and Tick refreshes timers
 * and tabs. Money purchases take two steps: a Buy method asks PaidItems for the item, and a bound
 * callback grants it when the delivery arrives, which may happen while the shop is not shown. The
 * menuButtons and menuSections lists are parallel, so an index must mean the same section in both.
 */
#include "ui/Shop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "economy/DailyClaimTime.h"
#include "economy/DailyDealsMechanic.h"
#include "economy/PaidItems.h"
#include "economy/SpecialOffersSystem.h"
#include "economy/VehiclePartDailyDealData.h"
#include "economy/ZindoAdOfferData.h"
#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "fleet/VehiclePart.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/TimeFormat.h"
#include "ui/DialogSystem.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/MenuButton.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/SpecialOfferTile.h"
#include "ui/TimedRefreshOverlay.h"

namespace Kivvy {
namespace {

// Set by Init, so the shop initialised last is the current one. The handle is weak, and Current
// gives null once that shop is gone.
Engine::Weak<Shop> current;

const std::string PURCHASE_THANKS = "Your purchase was successful! Thanks for your support!";

// The caller picks what happens after the press, since it matters here: Clear empties the dialog
// stack, while None leaves the question open until the action closes it.
ButtonData ConfirmButton(std::string label, ButtonColor color, std::function<void()> action,
                         DialogButtonPostAction post) {
    return ButtonData{false, std::move(label), color, std::move(action), {0, 0}, DialogButtonType::Confirm, post};
}

ButtonData ClearingOk() {
    return ConfirmButton("OK", ButtonColor::Gray, {}, DialogButtonPostAction::Clear);
}

std::string AmountText(const Currency& currency) {
    return currency.GetTextIcon() + std::to_string(currency.Amount);
}

// Gives null for an index outside the list, which lets purchase methods take a tier number
// unchecked. The pointer is valid just until the list changes, so callbacks that run later look
// the entry up again.
template <class T> T* At(std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(index)];
}

} // namespace

Shop::Shop(std::string name) : Screen(std::move(name)) {}

Shop::~Shop() = default;

Shop* Shop::Current() {
    return current.Get();
}

// Asks the controller which screen is active. Deliveries and Load can run while another screen is
// in front, and dialogs and refreshes depend on this test.
bool Shop::Shown() const {
    const Game* controller = game.Get();
    return controller != nullptr && controller->activeScreen.Get() == this;
}

// A tile that is missing from the layout, or has no button face, is skipped without an error, so
// Init can pass its handles straight in.
void Shop::ListenToClick(ShopCurrencyButton* button, std::function<void()> action) {
    if (button == nullptr) {
        return;
    }
    if (Engine::Button* face = button->button.Get()) {
        (void)face->onClick.Add(std::move(action));
    }
}

Engine::DateTime Shop::Now() const {
    const Game* controller = game.Get();
    return controller != nullptr ? controller->UtcNow() : GameTime::UtcNow(nullptr);
}

void Shop::Init(Game& controller) {
    Screen::Init(controller);
    current = Engine::Weak<Shop>(this);
    dailyDealsMechanic = &controller.dailyDealsMechanic;
    dealsLink = dailyDealsMechanic->OnDailyDealsGenerated.Add([this] { UpdateVehiclePartsDailyDealsButtons(); });

    const Engine::Weak<Shop> self(this);
    // The list position is the tier. The offer id, the click and the delivery bound further down
    // are all derived from it, so reordering zindoOffers changes which reward belongs to which
    // paid item.
    for (std::size_t i = 0; i < zindoOffers.size(); ++i) {
        const int tier = static_cast<int>(i);
        if (ShopCurrencyButton* button = zindoOffers[i].button.Get()) {
            button->SetPurchasableOffer(PackOfferId(tier), PackOfferId(tier), Now());
        }
        ListenToClick(zindoOffers[i].button.Get(), [self, tier] {
            if (Shop* shop = self.Get()) {
                shop->BuyZindoTier(tier);
            }
        });
    }
    if (ShopCurrencyButton* button = zindoRecurringOffer.button.Get()) {
        button->SetPurchasableOffer(ZINDO_RECURRING_OFFER_ID, ZINDO_RECURRING_OFFER_ID, Now());
    }
    ListenToClick(zindoRecurringOffer.button.Get(), [self] {
        if (Shop* shop = self.Get()) {
            shop->BuyZindoRecurringOffer();
        }
    });
    ListenToClick(zindoRecurringOfferClaimable.Get(), [self] {
        if (Shop* shop = self.Get()) {
            shop->ClaimZindoRecurringOffer();
        }
    });
    ListenToClick(zindoAdOffer.button.Get(), [self] {
        if (Shop* shop = self.Get()) {
            shop->ClickZindoAd();
        }
    });
    // Coin packs are paid from the wallet, so they need no binding with PaidItems; the click leads
    // straight to the conversion question.
    for (std::size_t i = 0; i < coinOffers.size(); ++i) {
        ListenToClick(coinOffers[i].button.Get(), [self, tier = static_cast<int>(i)] {
            if (Shop* shop = self.Get()) {
                shop->PurchaseCoinsTier(tier);
            }
        });
    }
    if (ShopCurrencyButton* button = VIPPack.Get()) {
        button->SetPurchasableOffer(VIP_OFFER_ID, VIP_OFFER_ID, Now());
    }
    ListenToClick(VIPPack.Get(), [self] {
        if (Shop* shop = self.Get()) {
            shop->PurchaseVIPOffer();
        }
    });
    for (std::size_t i = 0; i < vehiclePartsDailyDeals.size(); ++i) {
        ListenToClick(vehiclePartsDailyDeals[i].button.Get(), [self, tier = static_cast<int>(i)] {
            if (Shop* shop = self.Get()) {
                shop->PurchaseDailyDealsTier(tier);
            }
        });
    }
    // The two optional sections' buttons join the menu only while their sections show, so they listen too.
    std::vector<Engine::Weak<MenuButton>> tabs = menuButtons;
    for (const Engine::Weak<MenuButton>& optional : {dailyDealsButton, specialOffersButton}) {
        // Compared by the node they point at, so a tab that is already in the menu does not get a
        // second listener.
        if (std::none_of(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab.Get() == optional.Get(); })) {
            tabs.push_back(optional);
        }
    }
    for (const Engine::Weak<MenuButton>& tab : tabs) {
        MenuButton* button = tab.Get();
        Engine::Toggle* toggle = button != nullptr ? button->toggle.Get() : nullptr;
        if (toggle == nullptr) {
            continue;
        }
        (void)toggle->onValueChanged.Add([self, menuButton = tab](bool on) {
            Shop* shop = self.Get();
            // A toggle also reports being switched off. Without this test, leaving one tab would
            // scroll back to its section.
            if (!on || shop == nullptr) {
                return;
            }
            // The position is looked up at the time of the click rather than captured, because
            // UpdateMenuList adds and removes entries while the shop runs. A tab that is not
            // listed at that moment finds no match and does nothing.
            for (std::size_t k = 0; k < shop->menuButtons.size(); ++k) {
                if (shop->menuButtons[k].Get() == menuButton.Get() && k < shop->menuSections.size()) {
                    shop->ScrollToMenuSection(shop->menuSections[k].Get());
                    return;
                }
            }
        });
    }
    // The mechanic is loaded before the items are bound, since a delivery calls UnlockMechanic on
    // it and needs the saved state in place.
    recurringZindoMechanic.Load(zindoRecurringOffer.reward, &controller.saveData.recurringZindoOffer,
                                controller.Context().Clock());
    InitSpecialOffers(controller);

    if (PaidItems* paid = controller.Purchases()) {
        // The callback's result tells PaidItems whether the reward was granted. It is false when
        // the shop is gone or the tier does not exist.
        for (std::size_t i = 0; i < zindoOffers.size(); ++i) {
            paid->Bind(PackOfferId(static_cast<int>(i)), [self, tier = static_cast<int>(i)] {
                Shop* shop = self.Get();
                return shop != nullptr && shop->PurchaseZindoTier(tier);
            });
        }
        // Never sold while it runs: a second delivery could only wait for the current one to end.
        paid->Bind(
            ZINDO_RECURRING_OFFER_ID,
            [self] {
                Shop* shop = self.Get();
                return shop != nullptr && shop->PurchaseZindoRecurringOffer();
            },
            [self] {
                Shop* shop = self.Get();
                return shop != nullptr && !shop->recurringZindoMechanic.IsUnlocked();
            });
        paid->Bind(VIP_OFFER_ID, [self] {
            Shop* shop = self.Get();
            return shop != nullptr && shop->OnVIPPurchaseComplete(VIP_OFFER_ID);
        });
    }
    if (Engine::ScrollView* view = scrollView.Get()) {
        scrollLink = view->onValueChanged.Add([self](Engine::Vector2) {
            if (Shop* shop = self.Get()) {
                shop->OnScroll();
            }
        });
    }
}

void Shop::InitSpecialOffers(Game& controller) {
    SpecialOffersSystem* offers = controller.SpecialOffers();
    // Entries of offers that do not exist are dropped with their tiles.
    std::erase_if(specialOffers, [offers](ButtonOfferIAPPair& entry) {
        // Without an offers system no offer exists, so the list is emptied and the tiles are
        // destroyed. The mechanic is then not created, and Load hides the section instead.
        const bool exists = offers != nullptr && offers->OfferExists(entry.IAPId);
        if (ShopCurrencyButton* tile = entry.button.Get(); !exists && tile != nullptr) {
            tile->Destroy();
        }
        return !exists;
    });
    if (offers == nullptr) {
        return;
    }
    const Engine::Weak<Shop> self(this);
    for (ButtonOfferIAPPair& entry : specialOffers) {
        // The click holds the tile and not an offer. PurchaseSpecialOffer looks the offer up by
        // the tile's id when it is pressed.
        ListenToClick(entry.button.Get(), [self, tile = entry.button] {
            Shop* shop = self.Get();
            if (ShopCurrencyButton* shown = tile.Get(); shop != nullptr && shown != nullptr) {
                shop->PurchaseSpecialOffer(*shown);
            }
        });
    }
    MenuButton* offersTab = specialOffersButton.Get();
    // Created after the unknown offers have been erased, so the list passed in has entries for
    // existing offers alone.
    specialOffersMechanic = std::make_unique<SpecialOffersMechanic>(
        specialOffers, specialOffersScrollView, controller, *offers,
        [self] {
            const Shop* shop = self.Get();
            return shop != nullptr && shop->Shown();
        },
        specialOffersSection, Engine::Weak<Engine::Node>(offersTab), assets);
}

void Shop::PurchaseSpecialOffer(ShopCurrencyButton& button) {
    Game* controller = game.Get();
    SpecialOffersSystem* offers = controller != nullptr ? controller->SpecialOffers() : nullptr;
    SpecialOffer* offer = offers != nullptr ? offers->GetSpecialOfferById(button.OfferId()) : nullptr;
    // An unknown offer, or a click while the shop is not the active screen, is ignored.
    if (offer != nullptr && Shown()) {
        SpecialOfferTile::Click(*controller, *offer);
    }
}

void Shop::Show() {
    Screen::Show();
    Load();
}

// Refills the whole page and can be repeated at will: Show calls it on each opening, and
// ShowZindoShortDialog calls it without opening the shop.
void Shop::Load() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    const Engine::DateTime now = Now();
    if (specialOffersMechanic != nullptr) {
        specialOffersMechanic->Load();
    }
    // Pending deliveries are granted before the labels are filled, so a VIP pack delivered here
    // already reads as owned further down.
    PaidItems* paid = controller->Purchases();
    if (paid != nullptr) {
        // A delivery that could not take effect before (the allowance still running) gets another try.
        paid->GrantPending();
    }
    // Without a store the price is an empty string, so the tiles still load but show no price.
    auto price = [paid](const std::string& id) { return paid != nullptr ? paid->PriceLabel(id) : std::string(); };

    if (ShopCurrencyButton* vip = VIPPack.Get()) {
        vip->SetPurchasableOffer(VIP_OFFER_ID, VIP_OFFER_ID, now);
    }
    if (Engine::Text* label = VIPPackPriceLabel.Get()) {
        label->SetText(controller->saveData.isVIP ? "owned" : price(VIP_OFFER_ID));
    }
    // Points into the save data, so the next claim time is changed in place. Until the first Load
    // it is null, and the ad button's refresh and click both return early.
    zindoAdOfferData = &controller->saveData.zindoAdOfferData;
    for (std::size_t i = 0; i < zindoOffers.size(); ++i) {
        if (ShopCurrencyButton* button = zindoOffers[i].button.Get()) {
            const std::string id = PackOfferId(static_cast<int>(i));
            button->Load(zindoOffers[i].reward, id, id, Now());
            button->SetPrice(price(id));
        }
    }

    recurringZindoMechanic.Load(zindoRecurringOffer.reward, &controller->saveData.recurringZindoOffer,
                                controller->Context().Clock());
    const Currency& perClaim = zindoRecurringOffer.reward;
    if (ShopCurrencyButton* button = zindoRecurringOffer.button.Get()) {
        // The purchase tile shows the total of all claims. With a reward of 50 and 30 claims, for
        // example, it would show 1500, with 50/DAY and 30 D on the ribbon.
        button->Load(Currency(perClaim.Type, perClaim.Amount * RecurringZindoMechanic::MAX_CLAIMS),
                     ZINDO_RECURRING_OFFER_ID, ZINDO_RECURRING_OFFER_ID, Now());
        button->SetRibbonText("<color=#ffd900>" + std::to_string(perClaim.Amount) + "/DAY</color> " +
                              std::to_string(RecurringZindoMechanic::MAX_CLAIMS) + " D");
        button->SetPrice(price(ZINDO_RECURRING_OFFER_ID));
    }
    // These two tiles stand for a single day's claim, so they show the amount of one claim and not
    // the total.
    for (ShopCurrencyButton* button : {zindoRecurringOfferUnavailable.Get(), zindoRecurringOfferClaimable.Get()}) {
        if (button != nullptr) {
            button->Load(perClaim, ZINDO_RECURRING_OFFER_ID, ZINDO_RECURRING_OFFER_ID, Now());
        }
    }

    // The first pack sets the rate that the others are compared with, so its cost and reward must
    // not be zero, and neither may the cost of the other packs.
    if (!coinOffers.empty()) {
        const float r0 =
            static_cast<float>(coinOffers[0].reward.Amount) / static_cast<float>(coinOffers[0].cost.Amount);
        for (std::size_t i = 0; i < coinOffers.size(); ++i) {
            ShopCurrencyButton* button = coinOffers[i].button.Get();
            if (button == nullptr) {
                continue;
            }
            const std::string id = CoinOfferId(static_cast<int>(i));
            button->Load(coinOffers[i].reward, id, id, Now());
            button->SetPrice(AmountText(coinOffers[i].cost));
            const float ratio =
                static_cast<float>(coinOffers[i].reward.Amount) / static_cast<float>(coinOffers[i].cost.Amount);
            // Tells how much more a pack gives per unit of cost than the first one. If the first
            // gives 100 for 10 and another 1500 for 100, the rates are 10 and 15, and the ribbon
            // reads 50.00%. The first pack itself reads 0.00%.
            const float extra = (ratio / r0 - 1.0f) * 100.0f;
            char number[32];
            std::snprintf(number, sizeof number, "%.2f", static_cast<double>(extra));
            button->SetRibbonText(std::string(number) + "% <color=#ffd900>extra</color>");
        }
    }
    for (std::size_t i = 0; i < vehiclePartsDailyDeals.size(); ++i) {
        if (ShopCurrencyButton* button = vehiclePartsDailyDeals[i].button.Get()) {
            const std::string id = DealOfferId(static_cast<int>(i));
            button->SetPurchasableOffer(id, id, now);
        }
    }
    UpdateVehiclePartsDailyDealsButtons();
    // The section is hidden here when there is no mechanic to decide about it; otherwise its tab
    // could lead to an empty section.
    if (specialOffersMechanic != nullptr) {
        specialOffersMechanic->CheckSpecialOffersSectionVisibility();
    } else if (Engine::Node* offers = specialOffersSection.Get()) {
        offers->SetActive(false);
    }
    if (Engine::ScrollView* view = scrollView.Get()) {
        // Back to the left end of the page, keeping the vertical position as it is.
        view->SetContentPosition({0, view->ContentPosition().y});
    }
    // Tick runs first because it brings the tab list up to date. The call after it then marks the
    // first tab of the list as it now stands.
    Tick(now);
    OnMenuButtonClick(0);
}

// The order matters: the special offers mechanic goes first as it may show or hide its section,
// and UpdateMenuList at the end reads whether the sections are active.
void Shop::Tick(Engine::DateTime utcNow) {
    if (specialOffersMechanic != nullptr) {
        specialOffersMechanic->Tick(utcNow);
    }
    RefreshRecurringButtons();
    RefreshAdButton(utcNow);
    RefreshLabels();
    UpdateMenuList(specialOffersSection.Get(), specialOffersButton.Get());
    UpdateMenuList(dailyDealsSection.Get(), dailyDealsButton.Get());
}

// Three tiles share one place: the purchase tile while locked, the claim tile when a claim is due,
// and the unavailable tile in between. It has to run after each purchase or claim so that the tile
// matches the state.
void Shop::RefreshRecurringButtons() {
    const bool unlocked = recurringZindoMechanic.IsUnlocked();
    const bool claimable = recurringZindoMechanic.IsClaimable();
    if (ShopCurrencyButton* button = zindoRecurringOffer.button.Get()) {
        button->SetActive(!unlocked);
    }
    if (ShopCurrencyButton* button = zindoRecurringOfferClaimable.Get()) {
        button->SetActive(claimable);
    }
    if (ShopCurrencyButton* button = zindoRecurringOfferUnavailable.Get()) {
        // Only while it runs: a locked allowance shows its purchase button alone.
        button->SetActive(unlocked && !claimable);
    }
}

void Shop::RefreshAdButton(Engine::DateTime utcNow) {
    if (zindoAdOfferData == nullptr) {
        return;
    }
    const Engine::DateTime next = GameTime::ToUtc(zindoAdOfferData->nextClaimDateTime);
    // At the exact claim time the offer is no longer waiting. ClickZindoAd uses the same
    // comparison, so button and click agree on that moment.
    const bool waiting = next > Now();
    if (TimedRefreshOverlay* overlay = zindoAdOffer.refreshOverlay.Get()) {
        overlay->SetActive(waiting);
        if (waiting) {
            overlay->SetTimeText(TimeFormat::Clock(next - utcNow));
        }
    }
    if (ShopCurrencyButton* button = zindoAdOffer.button.Get()) {
        if (Engine::Button* face = button->button.Get()) {
            // While waiting, the button stays in place and just stops reacting; the overlay with
            // the remaining time shows why.
            face->SetInteractable(!waiting);
        }
        button->Load(zindoAdOffer.reward, AD_OFFER_ID, AD_OFFER_ID, Now());
    }
}

void Shop::RefreshLabels() {
    if (specialOffersMechanic != nullptr) {
        specialOffersMechanic->UpdateLabels();
    }
    if (Engine::Text* label = zindoRecurringOfferTimeLeftLabel.Get()) {
        label->SetText(TimeFormat::Clock(recurringZindoMechanic.TimeLeftUntilClaimable()));
    }
    if (Engine::Text* header = dailyDealsHeader.Get(); header != nullptr && dailyDealsMechanic != nullptr) {
        header->SetText("Daily deals <color=#45d144>" + TimeFormat::Clock(dailyDealsMechanic->TimeLeftUntilReset()) +
                        "</color>");
    }
}

// Adds or removes an optional section and its tab together, following whether the section is
// active. With two sections listed, a third one that becomes active gets index 2 in both lists,
// and hiding it removes index 2 from both. Calling it without a change does nothing, so Tick can
// run it each time.
void Shop::UpdateMenuList(Engine::Node* section, MenuButton* button) {
    if (section == nullptr) {
        return;
    }
    const auto listed = std::find_if(menuSections.begin(), menuSections.end(),
                                     [section](const auto& entry) { return entry.Get() == section; });
    if (section->ActiveSelf() && listed == menuSections.end()) {
        menuSections.emplace_back(section);
        // Added even when the button is null, because leaving it out would shift the later tabs
        // against their sections.
        menuButtons.emplace_back(button);
    } else if (!section->ActiveSelf() && listed != menuSections.end()) {
        // The index is taken before the erase, which makes the iterator invalid.
        const auto index = listed - menuSections.begin();
        menuSections.erase(listed);
        if (index < static_cast<std::ptrdiff_t>(menuButtons.size())) {
            menuButtons.erase(menuButtons.begin() + index);
        }
        if (button != nullptr) {
            // Once off the list, the tab is no longer reached by OnMenuButtonClick, so it would
            // keep its selected look if it were not cleared here.
            button->SetSelected(false);
        }
    }
}

// Grants a pack that has been paid for; it does not start a purchase. False means that nothing was
// granted, and the checks come before the first change so that no half of a reward is given.
bool Shop::PurchaseZindoTier(int tierIndex) {
    Game* controller = game.Get();
    ButtonRewardPair* pack = At(zindoOffers, tierIndex);
    if (controller == nullptr || pack == nullptr) {
        return false;
    }
    controller->saveData.purchaseOccured = true;
    controller->PlayerWallet().AddCurrency(pack->reward, Analytics::Source::Shop,
                                           "zindo_tier_" + std::to_string(tierIndex));
    onZindoOfferClaimed.Raise();
    if (ShopCurrencyButton* button = pack->button.Get()) {
        Analytics::LogOfferPurchase(*button);
    }
    // The pack may have been bought from the dialog about missing zindo. Its OK button clears the
    // whole stack, so that older question does not come back.
    DialogSystem::TextDialog("ZINDO", PURCHASE_THANKS, {ClearingOk()});
    return true;
}

bool Shop::PurchaseZindoRecurringOffer() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return false;
    }
    // A delivery while the allowance still runs is kept for when it has ended, never swallowed.
    const bool unlocked = recurringZindoMechanic.UnlockMechanic();
    // The purchase mark, the analytics entry and the thanks belong to a delivery that took effect.
    // One that has to wait leaves no trace here and is logged when it succeeds.
    if (unlocked) {
        controller->saveData.purchaseOccured = true;
        if (ShopCurrencyButton* button = zindoRecurringOffer.button.Get()) {
            Analytics::LogOfferPurchase(*button);
        }
        DialogSystem::TextDialog("ZINDO", PURCHASE_THANKS, {DialogSystem::OK_BUTTON});
    }
    // The grant itself does not need the page. A shop that is not shown is brought up to date by
    // its next Load.
    if (Shown()) {
        RefreshRecurringButtons();
        RefreshLabels();
    }
    return unlocked;
}

// Starts the payment and nothing else. The reward comes later through the callback bound in Init,
// so nothing may be added to the wallet here.
void Shop::BuyZindoTier(int tierIndex) {
    Game* controller = game.Get();
    if (controller != nullptr && controller->Purchases() != nullptr) {
        (void)controller->Purchases()->Buy(PackOfferId(tierIndex));
    }
}

void Shop::BuyZindoRecurringOffer() {
    Game* controller = game.Get();
    if (controller != nullptr && controller->Purchases() != nullptr) {
        (void)controller->Purchases()->Buy(ZINDO_RECURRING_OFFER_ID);
    }
}

void Shop::ClaimZindoRecurringOffer() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    // Checked again at the click, since the state may have changed since the button was last
    // refreshed. The refresh below runs in both cases and corrects a tile that was out of date.
    if (recurringZindoMechanic.IsUnlocked() && recurringZindoMechanic.IsClaimable()) {
        (void)recurringZindoMechanic.ClaimReward(controller->PlayerWallet());
    }
    RefreshRecurringButtons();
    RefreshLabels();
}

void Shop::ClickZindoAd() {
    Game* controller = game.Get();
    if (controller == nullptr || zindoAdOfferData == nullptr) {
        return;
    }
    if (GameTime::ToUtc(zindoAdOfferData->nextClaimDateTime) > Now()) {
        return;
    }
    // VIP players get the reward without watching an ad, but the waiting time checked above holds
    // for them as well.
    if (controller->saveData.isVIP) {
        ClaimZindoAdReward();
        return;
    }
    // The reward hangs on the callback of the ad. The handle is weak because the shop may be gone
    // by the time it runs.
    AdsManager::ShowRewardedVideoAd(AD_PLACEMENT, [self = Engine::Weak<Shop>(this)] {
        if (Shop* shop = self.Get()) {
            shop->ClaimZindoAdReward();
        }
    });
}

void Shop::ClaimZindoAdReward() {
    Game* controller = game.Get();
    if (controller == nullptr || zindoAdOfferData == nullptr) {
        return;
    }
    controller->PlayerWallet().AddCurrency(zindoAdOffer.reward, Analytics::Source::Shop, "zindo_ad_reward");
    onZindoOfferClaimed.Raise();
    // The new time is worked out from the previous claim time, the reset offset and the present.
    // It is set after the payout, and the waiting test then blocks the next click.
    zindoAdOfferData->nextClaimDateTime =
        DailyClaimTime::After(zindoAdOfferData->nextClaimDateTime, AD_ZINDO_OFFER_CLAIM_RESET_OFFSET, Now());
    const std::string text = controller->saveData.isVIP
                                 ? std::string("Thank you for your support!")
                                 : "You have recieved " + std::to_string(zindoAdOffer.reward.Amount) + " zindoes!";
    DialogSystem::TextDialog("ZINDO", text, {DialogSystem::OK_BUTTON});
    // Locks the button at once rather than at the next Tick.
    RefreshAdButton(Now());
}

void Shop::PurchaseCoinsTier(int tierIndex) {
    ButtonRewardCost* pack = At(coinOffers, tierIndex);
    if (pack == nullptr) {
        return;
    }
    const Engine::Weak<Shop> self(this);
    // Runs when the player confirms, so it keeps the tier number and finds the pack again instead
    // of holding a pointer into the list.
    auto convert = [self, tierIndex] {
        Shop* shop = self.Get();
        Game* controller = shop != nullptr ? shop->game.Get() : nullptr;
        ButtonRewardCost* offer = shop != nullptr ? At(shop->coinOffers, tierIndex) : nullptr;
        if (controller == nullptr || offer == nullptr) {
            return;
        }
        // The cost and the reward are booked under the same id, which lets the two sides of one
        // conversion be matched.
        const std::string contextId = "coins_tier_" + std::to_string(tierIndex);
        // A refused payment leaves this question open under the wallet's shortage dialog.
        if (!controller->PlayerWallet().SubstractCurrency(offer->cost, Analytics::Sink::Shop, contextId)) {
            return;
        }
        // Reached after the cost has been taken, so a player who cannot pay receives nothing.
        controller->PlayerWallet().AddCurrency(offer->reward, Analytics::Source::Shop, contextId);
        if (ShopCurrencyButton* button = offer->button.Get()) {
            Analytics::LogOfferPurchase(*button);
        }
        // The convert button has no closing step of its own, so a finished conversion has to close
        // the question here.
        DialogSystem::ClearStack();
    };
    DialogSystem::TextDialog(
        "Convert currency?",
        "Do you want to buy " + pack->reward.ToString() + " " + "for " + pack->cost.ToString() + "?",
        {DialogSystem::CANCEL_BUTTON,
         ConfirmButton("convert", ButtonColor::Yellow, std::move(convert), DialogButtonPostAction::None)});
}

void Shop::PurchaseVIPOffer() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    if (controller->saveData.isVIP) {
        DialogSystem::TextDialog("VIP", "You have already purchased VIP Pack.", {DialogSystem::OK_BUTTON});
        return;
    }
    if (PaidItems* paid = controller->Purchases()) {
        (void)paid->Buy(VIP_OFFER_ID);
    }
}

// Called for a delivered VIP pack, also from Load through pending deliveries. The grant happens in
// each case, but the thanks appear just when the shop is the active screen.
bool Shop::OnVIPPurchaseComplete(const std::string& item) {
    Game* controller = game.Get();
    if (controller == nullptr || item != VIP_OFFER_ID) {
        return false;
    }
    controller->GrantVip();
    if (Engine::Text* label = VIPPackPriceLabel.Get()) {
        // The price label was filled by an earlier Load, so it is corrected here without reloading
        // the page.
        label->SetText("owned");
    }
    if (ShopCurrencyButton* button = VIPPack.Get()) {
        Analytics::LogOfferPurchase(*button);
    }
    if (Shown()) {
        DialogSystem::TextDialog("VIP", "You have successfully purchased VIP Pack! Thanks for your support!",
                                 {DialogSystem::OK_BUTTON});
    }
    return true;
}

// Runs when new deals are generated, on each Load and after a deal is bought. Without deal data it
// changes nothing.
void Shop::UpdateVehiclePartsDailyDealsButtons() {
    Game* controller = game.Get();
    const VehiclePartDailyDealData* data = dailyDealsMechanic != nullptr ? dailyDealsMechanic->Data() : nullptr;
    if (controller == nullptr || data == nullptr) {
        return;
    }
    const bool on = InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::DailyDeals);
    bool anyShown = false;
    // The smaller of the number of tiles and the number of deals, so neither the tile list nor the
    // deal arrays are read past their end.
    const std::size_t slots =
        std::min<std::size_t>(vehiclePartsDailyDeals.size(), VehiclePartDailyDealData::DEAL_COUNT);
    for (std::size_t i = 0; i < slots; ++i) {
        ButtonRewardDuplicates& deal = vehiclePartsDailyDeals[i];
        ShopCurrencyButton* button = deal.button.Get();
        const bool shown = data->vehicleParts[i].has_value() && !data->purchased[i];
        if (button != nullptr) {
            button->SetActive(shown);
        }
        anyShown = anyShown || shown;
        if (data->vehicleParts[i].has_value() && !data->vehicleParts[i]->empty()) {
            VehiclePart* part =
                controller->GetPartForSpecificTruckByName(*data->vehicleParts[i], data->truckNames[i].value_or(""));
            if (part == nullptr) {
                ExtensionMethods::ThisObjectLogError(*this, "the part is null");
                return;
            }
            if (button != nullptr) {
                if (assets != nullptr) {
                    button->SetImage(assets->Sprites().Find(part->icon));
                }
                // A part cannot go above its duplicate cap, so the tile offers what still fits: a
                // deal of 5 with room for 3 shows 3 parts. If the cap is already passed the
                // difference is negative, and the text shows 0.
                const int amount = std::min(deal.duplicateAmount, VehiclePart::MAX_DUPLICATES - part->Duplicates());
                button->SetAmount(std::to_string(std::max(amount, 0)) + " parts");
                button->SetPrice(AmountText(deal.cost));
                if (data->truckNames[i].has_value() && !data->truckNames[i]->empty()) {
                    button->SetTruckLabel(*data->truckNames[i]);
                }
            }
        }
        if (button != nullptr) {
            button->SetNotification(on);
        }
    }
    // The section shows while at least one deal is left. The menu's list of tabs follows at the
    // next Tick, through UpdateMenuList.
    if (Engine::Node* section = dailyDealsSection.Get()) {
        section->SetActive(anyShown);
    }
    if (MenuButton* button = dailyDealsButton.Get()) {
        button->SetActive(anyShown);
    }
}

void Shop::PurchaseDailyDealsTier(int tierIndex) {
    Game* controller = game.Get();
    ButtonRewardDuplicates* deal = At(vehiclePartsDailyDeals, tierIndex);
    VehiclePartDailyDealData* data = dailyDealsMechanic != nullptr ? dailyDealsMechanic->Data() : nullptr;
    if (controller == nullptr || deal == nullptr || data == nullptr ||
        tierIndex >= VehiclePartDailyDealData::DEAL_COUNT) {
        return;
    }
    // The index is known to be in range here: At has refused negative and too large values, and
    // the check above keeps it below the deal count.
    const auto slot = static_cast<std::size_t>(tierIndex);
    if (data->purchased[slot]) {
        DialogSystem::TextDialog("Deal already used", "Sorry this daily deal has already been purchased!",
                                 {DialogSystem::OK_BUTTON});
        return;
    }
    VehiclePart* part = controller->GetPartForSpecificTruckByName(data->vehicleParts[slot].value_or(""),
                                                                  data->truckNames[slot].value_or(""));
    if (part == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "the part is null");
        return;
    }
    // Worked out again rather than read from the tile, because the part may have gained duplicates
    // since the tile was filled. The amount sold is then never more than what fits.
    const int amount = std::min(deal->duplicateAmount, VehiclePart::MAX_DUPLICATES - part->Duplicates());
    if (amount <= 0) {
        // The part reached the duplicate cap since the deal was drawn: nothing is left to sell.
        Engine::Log::Warning("[Shop] Deal " + std::to_string(tierIndex) + " has nothing left to sell");
        DialogSystem::TextDialog("Deal unavailable", "This part already holds all the duplicates it can.",
                                 {DialogSystem::OK_BUTTON});
        return;
    }
    const Engine::Weak<Shop> self(this);
    // The deal is marked as used inside the callback, so a purchase that is declined or cannot be
    // paid leaves it on offer.
    controller->PurchasePartDuplicates(*part, amount, deal->cost, [self, tierIndex] {
        Shop* shop = self.Get();
        if (shop == nullptr || shop->dailyDealsMechanic == nullptr || shop->dailyDealsMechanic->Data() == nullptr) {
            return;
        }
        shop->dailyDealsMechanic->Data()->purchased[static_cast<std::size_t>(tierIndex)] = true;
        // Logged once paid, so an offer looked at and declined is not counted as bought.
        if (ShopCurrencyButton* button =
                shop->vehiclePartsDailyDeals[static_cast<std::size_t>(tierIndex)].button.Get()) {
            Analytics::LogOfferPurchase(*button);
        }
        InGameNotificationSystem::SetNotification(NotifiableNodeType::DailyDeals, false, true);
        // Hides the tile just bought, and the section too if that was the last deal.
        shop->UpdateVehiclePartsDailyDealsButtons();
    });
}

// Marks a tab without scrolling. OnScroll passes -1 when it finds no section, and the marks then
// stay as they are.
void Shop::OnMenuButtonClick(int sectionIndex) {
    if (sectionIndex < 0) {
        return;
    }
    for (std::size_t i = 0; i < menuButtons.size(); ++i) {
        MenuButton* button = menuButtons[i].Get();
        if (button == nullptr) {
            continue;
        }
        const bool selected = static_cast<int>(i) == sectionIndex;
        button->SetSelected(selected);
        if (Engine::Toggle* toggle = button->toggle.Get()) {
            // Set without telling the listeners: the tab's listener scrolls to its section, so a
            // notification here would make scrolling the page by hand jump to the start of the
            // nearest section.
            toggle->SetIsOnWithoutNotify(selected);
        }
    }
}

void Shop::ScrollToMenuSection(Engine::Node* section) {
    Engine::ScrollView* view = scrollView.Get();
    if (view == nullptr || section == nullptr) {
        return;
    }
    const bool listed = std::any_of(menuSections.begin(), menuSections.end(),
                                    [section](const auto& entry) { return entry.Get() == section; });
    // A section that is not listed is not active on the page, so there is no place to scroll to.
    if (!listed) {
        return;
    }
    // A section may have just been shown or hidden, so the layout is brought up to date before
    // positions are read from it.
    view->ForceLayout();
    const Engine::FloatRect content = view->Content().WorldRect();
    const Engine::FloatRect target = section->WorldRect();
    // Turns world units into the content's own units. Content 960 wide that covers 1920 in the
    // world has scale 2, so a section 400 to the right in the world needs an offset of 200 and a
    // content position of -200. If either width is zero, 1 is used to avoid a division by zero.
    const float scale = view->Content().Rect().sizeDelta.x > 0 && content.width > 0
                            ? content.width / view->Content().Rect().sizeDelta.x
                            : 1.0f;
    // The section's left edge goes to the view's left edge, as far as the page reaches.
    const float offset = (target.x - content.x) / scale;
    view->SetContentPosition({-offset, view->ContentPosition().y});
}

// Marks the tab of the section whose centre lies closest to the centre of the view. With the view
// centre at 400 and two sections centred at 100 and 450 on the same height, the distances are 300
// and 50, so index 1 is marked.
void Shop::OnScroll() {
    Engine::ScrollView* view = scrollView.Get();
    if (view == nullptr) {
        return;
    }
    const Engine::FloatRect port = view->Viewport().WorldRect();
    const Engine::Vector2 centre{port.x + port.width / 2, port.y + port.height / 2};
    int nearest = -1;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < menuSections.size(); ++i) {
        const Engine::Node* section = menuSections[i].Get();
        if (section == nullptr) {
            continue;
        }
        const Engine::FloatRect rect = section->WorldRect();
        const float dx = rect.x + rect.width / 2 - centre.x;
        const float dy = rect.y + rect.height / 2 - centre.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The strict comparison lets the earlier section win when two are equally far away.
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    OnMenuButtonClick(nearest);
    // Offers are told the area of the whole canvas; the scroll view's own area stands in when
    // there is no canvas above the shop.
    Engine::FloatRect screen = port;
    if (const auto* canvas = FindInParents<Engine::Canvas>()) {
        screen = canvas->WorldRect();
    }
    for (ShopCurrencyButton* offer : view->Content().FindAllInChildren<ShopCurrencyButton>()) {
        offer->OnScrolled(screen);
    }
}

void Shop::ShowZindoShortDialog() {
    // Loaded first because the pack tiles are copied below, and the copies should carry current
    // prices even if the shop has not been opened yet.
    Load();
    std::vector<std::unique_ptr<Engine::Node>> content;
    if (Engine::Node* layout = zindoShortContent.Get()) {
        // The dialog gets a copy of the layout, so the original stays in the shop for the next
        // time.
        std::unique_ptr<Engine::Node> copy = layout->CloneTree();
        copy->SetActive(true);
        const Engine::Weak<Shop> self(this);
        // At most two packs are offered, placed in the slots named Pack0 and Pack1. A missing tile
        // or slot is passed over and the other is still shown.
        for (int i = 0; i < 2 && i < static_cast<int>(zindoOffers.size()); ++i) {
            const ShopCurrencyButton* pack = zindoOffers[static_cast<std::size_t>(i)].button.Get();
            Engine::Node* slot = copy->FindChild("Pack" + std::to_string(i));
            if (pack == nullptr || slot == nullptr) {
                continue;
            }
            ShopCurrencyButton& tile = Engine::Instantiate(*pack, *slot);
            tile.SetActive(true);
            tile.Rect().Stretch();
            // The copied tile is given its own click for the tier it was copied from, and that
            // leads to the same purchase path as the tile in the shop.
            ListenToClick(&tile, [self, i] {
                if (Shop* shop = self.Get()) {
                    shop->BuyZindoTier(i);
                }
            });
        }
        content.push_back(std::move(copy));
    }
    std::vector<ButtonData> buttons{DialogSystem::CANCEL_BUTTON};
    // The way to the shop is offered just when the player is somewhere else.
    if (!Shown()) {
        const Engine::Weak<Shop> self(this);
        buttons.push_back(ConfirmButton(
            "Go to shop", ButtonColor::Green,
            [self] {
                Shop* shop = self.Get();
                Game* controller = shop != nullptr ? shop->game.Get() : nullptr;
                if (controller == nullptr) {
                    return;
                }
                // The screen has to be shown before scrolling: showing it runs Load, which moves
                // the page back to its left end and would undo an earlier scroll.
                controller->ShowScreen<Shop>();
                shop->ScrollToMenuSection(shop->zindoOffersParent.Get());
            },
            DialogButtonPostAction::Clear));
    }
    DialogSystem::Dialog("Not enough zindo!", nullptr, std::move(content), buttons);
}

void Shop::Hide(bool storeState) {
    Screen::Hide(storeState);
}

void Shop::OnDisable() {
    Screen::OnDisable();
    // Before the game is initialised the notification is left alone. Afterwards, leaving the shop
    // switches off the daily deals mark.
    if (Game::Initialized) {
        InGameNotificationSystem::SetNotification(NotifiableNodeType::DailyDeals, false, true);
    }
}

} // namespace Kivvy
