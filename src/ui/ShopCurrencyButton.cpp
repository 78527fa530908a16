/*
 * Holds one offer's ids and start time, writes to the labels of its tile and reports impressions.
 * The setters work through weak handles that whoever builds the tile assigns, and skip a part that
 * is not there. Construction and copying both hook LogImpression to onScreenEnter, so the ids
 * should be in place before the tile comes on screen.
 */
#include "ui/ShopCurrencyButton.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "services/Analytics.h"
#include "shell/Currency.h"
#include "shell/GameTime.h"

namespace Kivvy {

ShopCurrencyButton::ShopCurrencyButton(std::string name) : ScreenDelegates(std::move(name)) {
    ListenForImpressions();
}

// impressionLink is left out on purpose: its handler captures the original's this, so the copy
// makes its own link. The copied handles still point at the original's parts until
// RemapClonedReferences runs.
ShopCurrencyButton::ShopCurrencyButton(const ShopCurrencyButton& other)
    : ScreenDelegates(other), IPurchasableOffer(other), amountLabel(other.amountLabel), truckLabel(other.truckLabel),
      priceLabel(other.priceLabel), ribbonLabel(other.ribbonLabel), offerTime(other.offerTime),
      iconImage(other.iconImage), button(other.button), notification(other.notification), offerId(other.offerId),
      iapId(other.iapId), dateTimeEnabled(other.dateTimeEnabled) {
    ListenForImpressions();
}

void ShopCurrencyButton::ListenForImpressions() {
    impressionLink = onScreenEnter.Add([this] { LogImpression(); });
}

std::unique_ptr<Engine::Node> ShopCurrencyButton::CloneSelf() const {
    return std::unique_ptr<Engine::Node>(new ShopCurrencyButton(*this));
}

// A new Weak member has to be added here and in the copy constructor, or a clone would lose it or
// write to the original's part.
void ShopCurrencyButton::RemapClonedReferences(const Engine::CloneMap& map) {
    map.Remap(amountLabel);
    map.Remap(truckLabel);
    map.Remap(priceLabel);
    map.Remap(ribbonLabel);
    map.Remap(offerTime);
    map.Remap(iconImage);
    map.Remap(button);
    map.Remap(notification);
}

void ShopCurrencyButton::Load(const Currency& reward, const std::string& iap, const std::string& id,
                              Engine::DateTime now) {
    // The icon comes as text in front of the number, so both fit in one label.
    Load(reward.GetTextIcon() + std::to_string(reward.Amount), iap, id, now);
}

void ShopCurrencyButton::Load(const std::string& amountText, const std::string& iap, const std::string& id,
                              Engine::DateTime now) {
    SetAmount(amountText);
    SetPurchasableOffer(iap, id, now);
}

void ShopCurrencyButton::SetPurchasableOffer(const std::string& iap, const std::string& id, Engine::DateTime enabled) {
    iapId = iap;
    offerId = id;
    dateTimeEnabled = enabled;
}

void ShopCurrencyButton::SetAmount(const std::string& text) {
    if (Engine::Text* label = amountLabel.Get()) {
        label->SetText(text);
    }
}

void ShopCurrencyButton::SetPrice(const std::string& text) {
    if (Engine::Text* label = priceLabel.Get()) {
        label->SetText(text);
    }
}

void ShopCurrencyButton::SetRibbonText(const std::string& text) {
    Engine::Text* label = ribbonLabel.Get();
    if (label == nullptr) {
        return;
    }
    // Hides the whole ribbon through the label's parent, or just the label if it has no parent. An
    // empty text leaves the old words in the hidden label.
    Engine::Node* ribbon = label->Parent() != nullptr ? label->Parent() : label;
    ribbon->SetActive(!text.empty());
    if (!text.empty()) {
        label->SetText(text);
    }
}

void ShopCurrencyButton::SetTimeLeft(const std::string& text) {
    if (Engine::Text* label = offerTime.Get()) {
        label->SetText(text);
    }
}

void ShopCurrencyButton::SetImage(const Engine::Sprite* sprite) {
    Engine::Image* image = iconImage.Get();
    // A null sprite keeps the current picture. The icon's visibility is not touched.
    if (image != nullptr && sprite != nullptr) {
        image->SetSprite(sprite);
    }
}

void ShopCurrencyButton::SetTruckLabel(const std::string& text) {
    if (Engine::Text* label = truckLabel.Get()) {
        label->SetText(text);
    }
}

void ShopCurrencyButton::SetNotification(bool on) {
    if (Engine::Node* dot = notification.Get()) {
        dot->SetActive(on);
    }
}

void ShopCurrencyButton::LogImpression() {
    // Either id is enough to log; the warning is for tiles with neither.
    if (offerId.empty() && iapId.empty()) {
        Engine::Log::Warning("[ShopCurrencyButton] Cannot log impression for NULL offer");
        return;
    }
    Analytics::LogOfferImpression(*this);
}

} // namespace Kivvy
