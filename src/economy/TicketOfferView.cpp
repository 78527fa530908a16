/*
 * Fills a ticket pack's widgets from an offer and turns a press of its button into a purchase
 * request. Bind stores the product and amount that BuyTickets later sends, and it reads priceLabel
 * on the spot, so that has to be set first for the store's price to show. Unbind zeroes the
 * amount, which turns later presses into no-ops.
 */
#include "economy/TicketOfferView.h"

#include "economy/LuckyWheelPayload.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "shell/GameTime.h"

namespace Kivvy {

TicketOfferView::TicketOfferView(std::string name) : Node(std::move(name)) {}

void TicketOfferView::Bind(const TicketOffer& offer,
                           const std::vector<HorizontalLuckyWheelView::KeyIconPair>& keyIconPairs) {
    productId = offer.ProductId;
    amount = offer.Amount;
    if (Engine::Text* count = countText.Get()) {
        count->SetText(std::to_string(amount));
    }
    if (Engine::Text* price = priceText.Get()) {
        const std::string label = priceLabel ? priceLabel(productId) : "";
        price->SetText(label.empty() ? "BUY" : label); // a store without prices still sells
    }
    const HorizontalLuckyWheelView::KeyIconPair* found = nullptr;
    for (const auto& pair : keyIconPairs) {
        if (pair.Key == offer.Icon) {
            found = &pair;
            break;
        }
    }
    // An unknown key is only logged, so the image keeps the sprite it had.
    if (found == nullptr) {
        Engine::Log::Error("TicketOfferView: no icon for key '" + offer.Icon + "'.");
    } else if (Engine::Image* image = countImage.Get()) {
        image->SetSprite(found->Icon);
    }
    // Bind can run again for another offer; the check keeps a single handler, so one press asks
    // once.
    if (Engine::Button* pressed = button.Get(); pressed != nullptr && !click.Connected()) {
        click = pressed->onClick.Add([this] { BuyTickets(); });
    }
}

void TicketOfferView::Unbind() {
    productId.clear();
    amount = 0;
}

void TicketOfferView::BuyTickets() {
    if (amount <= 0) {
        return;
    }
    BuyClicked.Raise(productId, amount);
    if (buy) {
        buy(productId);
    }
}

Engine::DateTime TicketOfferView::DateTimeEnabled() const {
    return GameTime::UtcNow(clock);
}

} // namespace Kivvy
