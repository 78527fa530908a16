/*
 * Shows a single special offer in a popup screen and keeps a raw pointer to it in step with the
 * offer system. Both ways in, the queue and a specific offer, set that pointer and then go through
 * Initialize, which fills the tile and connects its click. Tick refreshes the time left while an
 * offer is held, and hiding or closing drops both the click link and the offer.
 */
#include "ui/SpecialOfferPopup.h"

#include "economy/SpecialOffersSystem.h"
#include "engine/ui/Button.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/SpecialOfferTile.h"
#include "ui/SpecialOffersPopupSystem.h"

namespace Kivvy {

void SpecialOfferPopup::Init(Game& controller) {
    Screen::Init(controller);
    if (SpecialOffersSystem* offers = controller.SpecialOffers()) {
        removedLink = offers->onSpecialOfferRemoved.Add([this](SpecialOffer& offer, SpecialOfferState) {
            // The removal of another offer, or of this one while the popup is inactive, must not
            // trigger a back step.
            if (&offer != specialOffer || !ActiveSelf()) {
                return;
            }
            ClosePopup();
        });
    }
}

void SpecialOfferPopup::LoadNextQueuedOffer() {
    Game* controller = game.Get();
    SpecialOffersPopupSystem* popups = controller != nullptr ? controller->SpecialOffersPopups() : nullptr;
    specialOffer = popups != nullptr ? popups->PopStackElement() : nullptr;
    Initialize();
}

void SpecialOfferPopup::Load(SpecialOffer& offer) {
    specialOffer = &offer;
    Game* controller = game.Get();
    if (SpecialOffersPopupSystem* popups = controller != nullptr ? controller->SpecialOffersPopups() : nullptr) {
        // An offer opened directly also leaves the queue, so its waiting entry does not bring it
        // up a second time.
        popups->RemoveSpecialOfferFromStack(offer);
    }
    Initialize();
}

void SpecialOfferPopup::Initialize() {
    ExtensionMethods::ThisObjectLog(*this, "Init Offer");
    // Dropped before the checks below, so a popup left without an offer or a tile keeps no handler
    // from an earlier load.
    clickLink.Disconnect();
    Game* controller = game.Get();
    ShopCurrencyButton* tile = specialOfferButton.Get();
    if (controller == nullptr || specialOffer == nullptr || tile == nullptr) {
        return;
    }
    SpecialOfferTile::Load(*tile, *specialOffer, *controller, assets);
    if (Engine::Button* face = tile->button.Get()) {
        clickLink = face->onClick.Add([this] {
            Game* shownGame = game.Get();
            if (shownGame != nullptr && specialOffer != nullptr) {
                SpecialOfferTile::Click(*shownGame, *specialOffer);
            }
        });
    }
}

void SpecialOfferPopup::Tick(Engine::DateTime utcNow) {
    Screen::Tick(utcNow);
    ShopCurrencyButton* tile = specialOfferButton.Get();
    if (tile != nullptr && specialOffer != nullptr) {
        tile->SetTimeLeft(SpecialOfferTile::TimeText(specialOffer->TimeLeft(utcNow)));
    }
}

void SpecialOfferPopup::Hide(bool storeState) {
    Screen::Hide(storeState);
    clickLink.Disconnect();
    specialOffer = nullptr;
}

void SpecialOfferPopup::ClosePopup() {
    // The offer is dropped first: the click that led here may still be running.
    clickLink.Disconnect();
    specialOffer = nullptr;
    // The back step is taken only as the active screen. Otherwise the base Hide is enough, since
    // the link and the offer are already dropped above.
    if (Game* controller = game.Get(); controller != nullptr && controller->activeScreen.Get() == this) {
        OnBackButtonClick();
    } else {
        Screen::Hide(false);
    }
}

} // namespace Kivvy
