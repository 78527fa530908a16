#include "fleet/TruckViewSlot.h"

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
    view->Rect().anchorMin = view->Rect().anchorMax = {0.5f, 0};
    view->Rect().anchoredPosition = {0, 0};
    truck->SetTruckOrientation(true);
    truck->SetViewActive(true);
}

void TruckViewSlot::GiveBack(Truck* truck, const Engine::Node* slot, Engine::Node* home) {
    TruckView* view = truck != nullptr ? truck->View() : nullptr;
    if (view == nullptr || slot == nullptr || home == nullptr || view->Parent() != slot) {
        return;
    }
    view->SetParent(*home, Engine::ReparentMode::KeepLocalLayout);
}

} // namespace Kivvy
