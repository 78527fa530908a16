#pragma once

#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Engine {
class Assets;
}

namespace Kivvy {

class ShopCurrencyButton;
class SpecialOffer;

// One special offer in a popup: its tile with the time left, its button leading to the grant, and a close
// button. It closes by itself when the offer system takes the offer away (cooldown or purchase).
class SpecialOfferPopup final : public Screen {
public:
    explicit SpecialOfferPopup(std::string name = "SpecialOfferPopup") : Screen(std::move(name)) {}

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::INFO; }
    void Init(Game& game) override;
    // The offer at the top of the start-of-play stack.
    void LoadNextQueuedOffer();
    void Load(SpecialOffer& offer);
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;
    // Goes back as the back key does.
    void ClosePopup();

    SpecialOffer* Offer() const { return specialOffer; }

    Engine::Weak<ShopCurrencyButton> specialOfferButton;
    const Engine::Assets* assets = nullptr;

private:
    void Initialize();

    SpecialOffer* specialOffer = nullptr; // the offer system's, which outlives every screen of the scene
    Engine::ScopedConnection removedLink;
    Engine::ScopedConnection clickLink;
};

} // namespace Kivvy
