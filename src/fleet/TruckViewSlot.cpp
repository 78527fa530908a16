/*
 * Moves a truck's display object into a screen's slot and back to a home node. Taking reparents
 * the view, lays it out on the slot and turns the truck to face left, wherever the view stood
 * before. Giving back is conditional on the view still being under the given slot, so screens may
 * release late without pulling it from a newer one.
 */
#include "fleet/TruckViewSlot.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "fleet/Truck.h"
#include "fleet/TruckView.h"

namespace Kivvy {

void TruckViewSlot::Take(Truck* truck, Engine::Node* holder) {
    TruckView* view = truck != nullptr ? truck->View() : nullptr;
    if (view == nullptr || holder == nullptr) {
        return;
    }
    view->SetParent(*holder, Engine::ReparentMode::KeepLocalLayout);
    // The truck with its trailer stands centred: the trailer trails to the right of a truck facing left.
    float trailerWidth = 0;
    if (truck->equippedTrailer != nullptr) {
        if (const VehicleView* trailer = view->TrailerView(*truck->equippedTrailer)) {
            trailerWidth = trailer->Size().x;
        }
    }
    view->Rect().anchorMin = view->Rect().anchorMax = {0.5f, 0};
    // Half the trailer's width shifts the truck left: a width of 301 gives x = -150, and no
    // trailer gives 0. Rounding down keeps the offset on whole units.
    view->Rect().anchoredPosition = {-std::floor(trailerWidth / 2), 0};
    truck->SetTruckOrientation(true);
    truck->SetViewActive(true);
}

void TruckViewSlot::GiveBack(Truck* truck, const Engine::Node* slot, Engine::Node* home) {
    TruckView* view = truck != nullptr ? truck->View() : nullptr;
    // The parent check lets a late release do nothing once another slot holds the view.
    if (view == nullptr || slot == nullptr || home == nullptr || view->Parent() != slot) {
        return;
    }
    view->SetParent(*home, Engine::ReparentMode::KeepLocalLayout);
}

} // namespace Kivvy
