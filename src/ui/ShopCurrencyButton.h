#pragma once

#include <string>

#include "economy/IPurchasableOffer.h"
#include "engine/core/DateTime.h"
#include "engine/scene/Weak.h"
#include "ui/ScreenDelegates.h"

namespace Engine {
class Button;
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Currency;

// A shop offer tile: its amount, price, ribbon and timer labels, an icon, its button and badge dot. It is the
// offer analytics sees, and logs an impression each time a scroll brings it fully on screen.
class ShopCurrencyButton final : public ScreenDelegates, public IPurchasableOffer {
public:
    explicit ShopCurrencyButton(std::string name = "ShopCurrencyButton");

    // The amount label shows the reward's icon and amount; the offer is enabled now.
    // `now` is when the offer became available to analytics.
    void Load(const Currency& reward, const std::string& iap, const std::string& offerId, Engine::DateTime now);
    void Load(const std::string& amountText, const std::string& iap, const std::string& offerId,
              Engine::DateTime now);
    void SetPurchasableOffer(const std::string& iap, const std::string& offerId, Engine::DateTime enabled);
    void SetAmount(const std::string& text);
    void SetPrice(const std::string& text);
    // Empty hides the ribbon.
    void SetRibbonText(const std::string& text);
    void SetTimeLeft(const std::string& text);
    void SetImage(const Engine::Sprite* sprite);
    void SetTruckLabel(const std::string& text);
    void SetNotification(bool on);
    void LogImpression();

    std::string OfferId() const override { return offerId; }
    std::string IAPId() const override { return iapId; }
    Engine::DateTime DateTimeEnabled() const override { return dateTimeEnabled; }

    Engine::Weak<Engine::Text> amountLabel;
    Engine::Weak<Engine::Text> truckLabel;
    Engine::Weak<Engine::Text> priceLabel;
    Engine::Weak<Engine::Text> ribbonLabel;
    Engine::Weak<Engine::Text> offerTime;
    Engine::Weak<Engine::Image> iconImage;
    Engine::Weak<Engine::Button> button;
    Engine::Weak<Engine::Node> notification;

protected:
    ShopCurrencyButton(const ShopCurrencyButton& other);
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override;

private:
    void ListenForImpressions();

    std::string offerId;
    std::string iapId;
    Engine::DateTime dateTimeEnabled;
    Engine::ScopedConnection impressionLink;
};

} // namespace Kivvy
