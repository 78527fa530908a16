#pragma once

#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

namespace Kivvy {

class Game;
class SpecialOffer;

// The start-of-play popup: once per run the offer on top of a stack of visible offers (the one spawned last,
// or at start the last visible one in the offer system's order) opens in the offer popup.
class SpecialOffersPopupSystem {
public:
    explicit SpecialOffersPopupSystem(Game& game);
    SpecialOffersPopupSystem(const SpecialOffersPopupSystem&) = delete;
    SpecialOffersPopupSystem& operator=(const SpecialOffersPopupSystem&) = delete;

    // Nothing when already shown in this run or while a tutorial runs.
    void ShowSessionPopupOnce();
    // The top offer that has not run out, or onNoMoreOffersToShow when none is left.
    void ShowSpecialOfferPopup();
    void ShowSpecialOfferPopupForSpecificOffer(SpecialOffer& offer);
    SpecialOffer* PopStackElement();
    // Keeps the order of the others.
    void RemoveSpecialOfferFromStack(const SpecialOffer& offer);
    static bool HasRunOut(const SpecialOffer& offer, Engine::DateTime utcNow);

    bool SessionPopupShown() const { return sessionPopupShown; }
    const std::vector<SpecialOffer*>& Stack() const { return specialOffersInitialPopups; }

    // The popup was due but no offer could be shown.
    Engine::Event<> onNoMoreOffersToShow;

private:
    Game& game;
    std::vector<SpecialOffer*> specialOffersInitialPopups; // the top is the last
    bool sessionPopupShown = false;
    Engine::ScopedConnection spawnedLink;
    Engine::ScopedConnection removedLink;
};

} // namespace Kivvy
