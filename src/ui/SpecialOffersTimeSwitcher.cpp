/*
 * Chooses which visible offer a button opens and shows or hides that button. The list of visible
 * offers is taken from the offer system at construction, kept up to date by its spawn and removal
 * events, and read again in UpdateView. Tick and clicks both advance an index into this list, and
 * Wrap returns it to 0 once it passes the end.
 */
#include "ui/SpecialOffersTimeSwitcher.h"

#include <algorithm>
#include <utility>

#include "economy/SpecialOffersSystem.h"
#include "engine/scene/Node.h"
#include "ui/SpecialOffersPopupSystem.h"

namespace Kivvy {

SpecialOffersTimeSwitcher::SpecialOffersTimeSwitcher(float timeToSwitch, SpecialOffersSystem& specialOffersSystem,
                                                     SpecialOffersPopupSystem& specialOffersPopupSystem,
                                                     Engine::Weak<Engine::Node> specialOfferObject,
                                                     std::function<bool()> isHidden, Engine::DateTime utcNow)
    : timeToSwitch(timeToSwitch), specialOffersSystem(specialOffersSystem),
      specialOffersPopupSystem(specialOffersPopupSystem), specialOfferObject(std::move(specialOfferObject)),
      isHidden(std::move(isHidden)), currentlyVisibleSpecialOffers(specialOffersSystem.CurrentlyVisibleSpecialOffers()),
      timeToNextOffer(utcNow) {
    spawnedLink = specialOffersSystem.onSpecialOfferSpawned.Add([this](SpecialOffer& offer) {
        if (std::find(currentlyVisibleSpecialOffers.begin(), currentlyVisibleSpecialOffers.end(), &offer) ==
            currentlyVisibleSpecialOffers.end()) {
            currentlyVisibleSpecialOffers.push_back(&offer);
        }
        RefreshButton();
        Wrap();
    });
    removedLink = specialOffersSystem.onSpecialOfferRemoved.Add([this](SpecialOffer& offer, SpecialOfferState) {
        std::erase(currentlyVisibleSpecialOffers, &offer);
        RefreshButton();
        Wrap();
    });
    RefreshButton();
}

void SpecialOffersTimeSwitcher::RefreshButton() {
    if (Engine::Node* button = specialOfferObject.Get()) {
        // An empty isHidden counts as not hidden. The answer is asked for only here, so a change
        // in it reaches the button at the next offer event or UpdateView.
        button->SetActive(!currentlyVisibleSpecialOffers.empty() && !(isHidden && isHidden()));
    }
}

void SpecialOffersTimeSwitcher::Wrap() {
    // For an empty list the index also becomes 0, which is not a valid position, so the list must
    // be checked before it is indexed.
    if (currentOfferIndex >= static_cast<int>(currentlyVisibleSpecialOffers.size())) {
        currentOfferIndex = 0;
    }
}

void SpecialOffersTimeSwitcher::UpdateView() {
    // The offer is remembered by pointer because its position may differ in the new list: with
    // index 1 in {A, B}, a new list {C, A, B} moves the index to 2. If the offer is gone, the
    // index restarts at 0.
    const SpecialOffer* remembered = currentOfferIndex < static_cast<int>(currentlyVisibleSpecialOffers.size())
                                         ? currentlyVisibleSpecialOffers[static_cast<std::size_t>(currentOfferIndex)]
                                         : nullptr;
    currentlyVisibleSpecialOffers = specialOffersSystem.CurrentlyVisibleSpecialOffers();
    const auto found =
        std::find(currentlyVisibleSpecialOffers.begin(), currentlyVisibleSpecialOffers.end(), remembered);
    currentOfferIndex = remembered != nullptr && found != currentlyVisibleSpecialOffers.end()
                            ? static_cast<int>(found - currentlyVisibleSpecialOffers.begin())
                            : 0;
    RefreshButton();
}

void SpecialOffersTimeSwitcher::Tick(Engine::DateTime utcNow) {
    // timeToNextOffer holds the start of the current wait. With timeToSwitch at 5 and a start at
    // 100 seconds, the first tick at 105 or later moves on by one; the new wait counts from that
    // tick, so a long gap does not cause several moves.
    if ((utcNow - timeToNextOffer).TotalSeconds() >= static_cast<double>(timeToSwitch)) {
        ++currentOfferIndex;
        Wrap();
        timeToNextOffer = utcNow;
    }
}

void SpecialOffersTimeSwitcher::OnOfferClicked() {
    if (currentlyVisibleSpecialOffers.empty()) {
        return;
    }
    Wrap();
    SpecialOffer* offer = currentlyVisibleSpecialOffers[static_cast<std::size_t>(currentOfferIndex)];
    specialOffersPopupSystem.ShowSpecialOfferPopupForSpecificOffer(*offer);
    // The next click opens the following offer. The timer's wait is not restarted, and the final
    // Wrap also covers a list that shrank during the call above.
    ++currentOfferIndex;
    Wrap();
}

} // namespace Kivvy
