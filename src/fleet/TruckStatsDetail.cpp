/*
 * Lends a truck's view to a panel through TruckViewSlot and remembers its parent for the return.
 */
#include "fleet/TruckStatsDetail.h"

#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckView.h"
#include "fleet/TruckViewSlot.h"

namespace Kivvy {

void TruckStatsDetail::Init(Truck& shown) {
    // Returns the earlier view first, even when the same truck is shown again.
    Release();
    truck = Engine::Weak<Truck>(&shown);
    TruckView* view = shown.View();
    // Read before Take, which moves the view under truckHolder.
    previousParent = Engine::Weak<Engine::Node>(view != nullptr ? view->Parent() : nullptr);
    TruckViewSlot::Take(&shown, truckHolder.Get());
    shown.ModifyStats();
    if (Engine::Text* label = statsLabel.Get()) {
        label->SetText(TruckDetail::StatsText(shown));
    }
}

void TruckStatsDetail::Release() {
    TruckViewSlot::GiveBack(truck.Get(), truckHolder.Get(), previousParent.Get());
    truck = {};
    previousParent = {};
}

} // namespace Kivvy
