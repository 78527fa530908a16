#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/RecurringZindoMechanic.h"
#include "economy/ShopContent.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "shell/Currency.h"
#include "ui/Screen.h"
#include "ui/SpecialOffersMechanic.h"

namespace Engine {
class Assets;
class ScrollView;
class Text;
} // namespace Engine

namespace Kivvy {

class DailyDealsMechanic;
class MenuButton;
class ShopCurrencyButton;
class TimedRefreshOverlay;
class ZindoAdOfferData;

// The shop: a horizontally scrolling page of sections (Zindo packs, the recurring allowance, the daily free
// Zindo, coin packs, the VIP pack, the daily part deals) with a side menu that follows the scroll. Paid items
// go through the store and reach the game only through their grants here.
class Shop final : public Screen {
public:
    static constexpr const char* ZINDO_RECURRING_OFFER_ID = "zindo_offer_recurring";
    static constexpr const char* VIP_OFFER_ID = "vip_pack";
    static constexpr const char* AD_OFFER_ID = "zindo_ad_offer";
    static constexpr const char* AD_PLACEMENT = "shop_zindo_ad_reward";
    static inline const Engine::TimeSpan AD_ZINDO_OFFER_CLAIM_RESET_OFFSET = Engine::TimeSpan::FromHours(14);
    // A pack granted, the daily free Zindo claimed or an allowance claim made; the daily tasks count it.
    static inline Engine::Event<> onZindoOfferClaimed;

    struct ButtonRewardPair {
        Engine::Weak<ShopCurrencyButton> button;
        Currency reward{CurrencyType::Zindo, 0};
        Engine::Weak<TimedRefreshOverlay> refreshOverlay;
    };
    struct ButtonRewardCost : ButtonRewardPair {
        Currency cost{CurrencyType::Zindo, 0};
    };
    struct ButtonRewardDuplicates : ButtonRewardCost {
        int duplicateAmount = 0;
    };

    explicit Shop(std::string name = "Shop");
    ~Shop() override;

    // The shop the wallet's shortage dialog uses; none before one is initialised.
    static Shop* Current();
    static std::string PackOfferId(int index) { return "zindo_offer_" + std::to_string(index); }
    static std::string CoinOfferId(int index) { return "coin_offer_" + std::to_string(index); }
    static std::string DealOfferId(int index) { return "vehicle_part_daily_deal_" + std::to_string(index); }

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    void Init(Game& game) override;
    void Load() override;
    // Shown, then filled.
    void Show() override;
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;
    std::string ToString() const override { return "SHOP"; }

    // Grants of the paid items; true once the item took effect.
    bool PurchaseZindoTier(int tierIndex);
    bool PurchaseZindoRecurringOffer();
    bool OnVIPPurchaseComplete(const std::string& item);
    // Clicks.
    void BuyZindoTier(int tierIndex);
    void BuyZindoRecurringOffer();
    void ClaimZindoRecurringOffer();
    void ClickZindoAd();
    void ClaimZindoAdReward();
    void PurchaseCoinsTier(int tierIndex);
    void PurchaseVIPOffer();
    void PurchaseDailyDealsTier(int tierIndex);
    // The carousel entry's click: a paid offer goes to the store, the free one is claimed.
    void PurchaseSpecialOffer(ShopCurrencyButton& button);
    void OnMenuButtonClick(int sectionIndex);
    void ScrollToMenuSection(Engine::Node* section);

    void ShowZindoShortDialog();
    void UpdateVehiclePartsDailyDealsButtons();
    // Selects the menu entry of the section nearest the view's centre and tracks the offers' impressions.
    void OnScroll();

    // Authored offers, set when the shop is built.
    std::vector<ButtonRewardPair> zindoOffers;
    ButtonRewardPair zindoAdOffer;
    ButtonRewardPair zindoRecurringOffer;
    Engine::Weak<ShopCurrencyButton> zindoRecurringOfferUnavailable;
    Engine::Weak<ShopCurrencyButton> zindoRecurringOfferClaimable;
    Engine::Weak<Engine::Text> zindoRecurringOfferTimeLeftLabel;
    Engine::Weak<Engine::Node> zindoOffersParent;
    std::vector<ButtonRewardCost> coinOffers;
    std::vector<Engine::Weak<MenuButton>> menuButtons;
    Engine::Weak<MenuButton> specialOffersButton;
    Engine::Weak<MenuButton> dailyDealsButton;
    std::vector<Engine::Weak<Engine::Node>> menuSections;
    Engine::Weak<Engine::Node> specialOffersSection; // the carousel's section, shown while it has offers
    std::vector<ButtonOfferIAPPair> specialOffers;   // the carousel's entries, in authored order
    Engine::Weak<Engine::ScrollView> specialOffersScrollView;
    Engine::Weak<Engine::Node> dailyDealsSection;
    Engine::Weak<ShopCurrencyButton> VIPPack;
    Engine::Weak<Engine::Text> VIPPackPriceLabel;
    std::vector<ButtonRewardDuplicates> vehiclePartsDailyDeals;
    Engine::Weak<Engine::Text> dailyDealsHeader;
    Engine::Weak<Engine::ScrollView> scrollView;
    Engine::Weak<Engine::Node> zindoShortContent; // the shortage dialog's template, with a slot per pack copy
    const Engine::Assets* assets = nullptr;       // part icons; none: icons are left as they are

    RecurringZindoMechanic recurringZindoMechanic;
    std::unique_ptr<SpecialOffersMechanic> specialOffersMechanic; // made at Init when offers exist
    DailyDealsMechanic* dailyDealsMechanic = nullptr;
    ZindoAdOfferData* zindoAdOfferData = nullptr;

protected:
    void OnDisable() override;

private:
    // The game's clock; the device's without a controller.
    Engine::DateTime Now() const;
    void InitSpecialOffers(Game& controller);
    void RefreshRecurringButtons();
    void RefreshLabels();
    void RefreshAdButton(Engine::DateTime utcNow);
    void UpdateMenuList(Engine::Node* section, MenuButton* button);
    bool Shown() const;
    static void ListenToClick(ShopCurrencyButton* button, std::function<void()> action);

    Engine::ScopedConnection dealsLink;
    Engine::ScopedConnection scrollLink;
};

} // namespace Kivvy
