/*
 * Keeps a stack of offers waiting to be presented and opens the offer popup for the top one or for
 * a given offer. The stack starts with the visible offers that still have time, grows as offers
 * spawn and loses those the offer system removes. Opening the top offer takes two steps: the
 * screen is shown here, then the popup itself takes the offer through PopStackElement.
 */
#include "ui/SpecialOffersPopupSystem.h"

#include <algorithm>

#include "economy/SpecialOffersSystem.h"
#include "shell/Game.h"
#include "ui/SpecialOfferPopup.h"

namespace Kivvy {

SpecialOffersPopupSystem::SpecialOffersPopupSystem(Game& game) : game(game) {
    SpecialOffersSystem* offers = game.SpecialOffers();
    if (offers == nullptr) {
        return;
    }
    const Engine::DateTime now = game.UtcNow();
    for (SpecialOffer* offer : offers->SpecialOffers()) {
        if (offer->OfferCurrentState == SpecialOfferState::visible && !HasRunOut(*offer, now)) {
            specialOffersInitialPopups.push_back(offer);
        }
    }
    spawnedLink = offers->onSpecialOfferSpawned.Add([this](SpecialOffer& offer) {
        // An offer already stacked keeps its place, since a second entry could present it twice.
        if (std::find(specialOffersInitialPopups.begin(), specialOffersInitialPopups.end(), &offer) ==
            specialOffersInitialPopups.end()) {
            specialOffersInitialPopups.push_back(&offer);
        }
    });
    removedLink = offers->onSpecialOfferRemoved.Add(
        [this](SpecialOffer& offer, SpecialOfferState) { RemoveSpecialOfferFromStack(offer); });
}

bool SpecialOffersPopupSystem::HasRunOut(const SpecialOffer& offer, Engine::DateTime utcNow) {
    // Exactly zero time left already counts as run out.
    return offer.TimeLeft(utcNow) <= Engine::TimeSpan::Zero();
}

void SpecialOffersPopupSystem::ShowSessionPopupOnce() {
    if (sessionPopupShown || game.TutorialRunning()) {
        return;
    }
    // Set after the tutorial check, so a call during a tutorial does not use up the one showing.
    // It stays set even if no offer can be shown.
    sessionPopupShown = true;
    ShowSpecialOfferPopup();
}

void SpecialOffersPopupSystem::ShowSpecialOfferPopup() {
    if (game.TutorialRunning()) {
        return;
    }
    const Engine::DateTime now = game.UtcNow();
    // Only expired offers at the top are dropped; one lying under a live offer stays until it
    // reaches the top.
    while (!specialOffersInitialPopups.empty() && HasRunOut(*specialOffersInitialPopups.back(), now)) {
        specialOffersInitialPopups.pop_back();
    }
    if (!specialOffersInitialPopups.empty()) {
        if (SpecialOfferPopup* popup = game.ShowScreen<SpecialOfferPopup>()) {
            // The offer is popped only once the popup exists, so if ShowScreen returns null it
            // stays stacked and the event below is raised.
            popup->LoadNextQueuedOffer();
            return;
        }
    }
    onNoMoreOffersToShow.Raise();
}

void SpecialOffersPopupSystem::ShowSpecialOfferPopupForSpecificOffer(SpecialOffer& offer) {
    if (SpecialOfferPopup* popup = game.ShowScreen<SpecialOfferPopup>()) {
        popup->Load(offer);
    }
}

SpecialOffer* SpecialOffersPopupSystem::PopStackElement() {
    if (specialOffersInitialPopups.empty()) {
        return nullptr;
    }
    SpecialOffer* top = specialOffersInitialPopups.back();
    specialOffersInitialPopups.pop_back();
    return top;
}

void SpecialOffersPopupSystem::RemoveSpecialOfferFromStack(const SpecialOffer& offer) {
    std::erase(specialOffersInitialPopups, &offer);
}

} // namespace Kivvy
