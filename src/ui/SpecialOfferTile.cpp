/*
 * Turns a special offer into the texts and picture of a shop tile and decides what a click on that
 * tile does. Load writes the fields and the first time label, and the label is refreshed later
 * through TimeText. The free offer is recognised by its id for both the price and the click: it is
 * claimed through the offer system, while the others go to the paid items.
 */
#include "ui/SpecialOfferTile.h"

#include "economy/PaidItems.h"
#include "economy/SpecialOffersSystem.h"
#include "engine/render/Assets.h"
#include "shell/Game.h"
#include "shell/TimeFormat.h"
#include "ui/DialogSystem.h"
#include "ui/ShopCurrencyButton.h"

namespace Kivvy {

void SpecialOfferTile::Load(ShopCurrencyButton& tile, SpecialOffer& offer, const Game& game,
                            const Engine::Assets* assets) {
    const Engine::DateTime now = game.UtcNow();
    tile.Load(std::string(), offer.offerId, offer.offerId, now);
    tile.SetAmount(offer.offerTitle);
    tile.SetRibbonText(offer.ribbonText);
    if (assets != nullptr && !offer.iconImage.empty()) {
        tile.SetImage(assets->Sprites().Find(offer.iconImage));
    }
    tile.SetTruckLabel(RewardsText(offer));
    const PaidItems* paid = game.Purchases();
    // Without the paid items, a paid offer gets an empty price label.
    tile.SetPrice(offer.offerId == SpecialOffersSystem::FREE_OFFER_ID ? std::string(FREE_PRICE)
                  : paid != nullptr                                   ? paid->PriceLabel(offer.offerId)
                                                                      : std::string());
    offer.SetDateTimeEnabled(tile.DateTimeEnabled());
    tile.SetTimeLeft(TimeText(offer.TimeLeft(now)));
}

std::string SpecialOfferTile::TimeText(Engine::TimeSpan timeLeft) {
    return "Special Offer Ends In: <color=#00ff11>" + TimeFormat::Clock(timeLeft) + " </color>";
}

std::string SpecialOfferTile::RewardsText(const SpecialOffer& offer) {
    std::string text;
    for (const Currency& reward : offer.rewards) {
        // The separator is left out while the text is empty, so a vehicle alone gives just its
        // name, while two currencies and a vehicle are joined as "first  second + name".
        text += (text.empty() ? "" : "  ") + reward.GetTextIcon() + std::to_string(reward.Amount);
    }
    if (offer.HasVehicleReward()) {
        text += (text.empty() ? "" : " + ") + offer.vehicleReward;
    }
    return text;
}

void SpecialOfferTile::Click(Game& game, SpecialOffer& offer) {
    SpecialOffersSystem* offers = game.SpecialOffers();
    if (offers == nullptr) {
        return;
    }
    if (offer.offerId == SpecialOffersSystem::FREE_OFFER_ID) {
        offers->PurchaseSpecialOffer(&offer, {});
        return;
    }
    // The free offer has returned above, so this ownership check covers paid offers only.
    if (!offers->CanBePurchased(offer)) {
        DialogSystem::TextDialog("SPECIAL", "You already own the " + offer.vehicleReward + " of this offer.",
                                 {DialogSystem::OK_BUTTON});
        return;
    }
    if (PaidItems* paid = game.Purchases()) {
        (void)paid->Buy(offer.offerId);
    }
}

} // namespace Kivvy
