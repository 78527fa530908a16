#pragma once

#include <functional>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Node;
}

namespace Kivvy {

class SpecialOffer;
class SpecialOffersPopupSystem;
class SpecialOffersSystem;

// The bottom menu's offer button: shown while any offer is visible (and no tutorial hides it); a click opens
// one of the visible offers, the next click the next one, and the offer it opens moves on by itself every
// timeToSwitch seconds.
class SpecialOffersTimeSwitcher {
public:
    SpecialOffersTimeSwitcher(float timeToSwitch, SpecialOffersSystem& specialOffersSystem,
                              SpecialOffersPopupSystem& specialOffersPopupSystem,
                              Engine::Weak<Engine::Node> specialOfferObject, std::function<bool()> isHidden,
                              Engine::DateTime utcNow);
    SpecialOffersTimeSwitcher(const SpecialOffersTimeSwitcher&) = delete;
    SpecialOffersTimeSwitcher& operator=(const SpecialOffersTimeSwitcher&) = delete;

    void Tick(Engine::DateTime utcNow);
    void UpdateView();
    void OnOfferClicked();

    int CurrentOfferIndex() const { return currentOfferIndex; }
    const std::vector<SpecialOffer*>& Offers() const { return currentlyVisibleSpecialOffers; }

private:
    void RefreshButton();
    void Wrap();

    float timeToSwitch; // seconds
    SpecialOffersSystem& specialOffersSystem;
    SpecialOffersPopupSystem& specialOffersPopupSystem;
    Engine::Weak<Engine::Node> specialOfferObject;
    std::function<bool()> isHidden;
    std::vector<SpecialOffer*> currentlyVisibleSpecialOffers;
    int currentOfferIndex = 0;
    Engine::DateTime timeToNextOffer;
    Engine::ScopedConnection spawnedLink;
    Engine::ScopedConnection removedLink;
};

} // namespace Kivvy
