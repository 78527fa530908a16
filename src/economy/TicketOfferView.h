#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/HorizontalLuckyWheelView.h"
#include "economy/IPurchasableOffer.h"
#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
class Image;
class Text;
class WallClock;
} // namespace Engine

namespace Kivvy {

struct TicketOffer;

// One ticket pack of the wheel's pack panel. Its button asks for the pack; the grant arrives later through the
// store and the controller.
class TicketOfferView : public Engine::Node, public IPurchasableOffer {
public:
    // A press of a pack's button, with the tickets the pack showed then.
    static inline Engine::Event<const std::string&, int> BuyClicked;

    explicit TicketOfferView(std::string name = "TicketOffer");

    void Bind(const TicketOffer& offer, const std::vector<HorizontalLuckyWheelView::KeyIconPair>& keyIconPairs);
    void Unbind();
    // Raises BuyClicked, then asks for the pack; nothing for an empty pack.
    void BuyTickets();

    const std::string& ProductId() const { return productId; }
    int Amount() const { return amount; }

    std::string OfferId() const override { return productId; }
    std::string IAPId() const override { return productId; }
    Engine::DateTime DateTimeEnabled() const override;

    Engine::Weak<Engine::Text> countText;
    Engine::Weak<Engine::Image> countImage;
    Engine::Weak<Engine::Text> priceText;
    Engine::Weak<Engine::Button> button;
    const Engine::WallClock* clock = nullptr;
    // Asks the store for the pack; set by the controller.
    std::function<void(const std::string& productId)> buy;
    // The store's price text of a pack; set by the controller.
    std::function<std::string(const std::string& productId)> priceLabel;

private:
    std::string productId;
    int amount = 0;
    Engine::ScopedConnection click;
};

} // namespace Kivvy
