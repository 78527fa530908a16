/*
 * Turns a click on a city dot into the deployment of one truck, or into the unlock dialog when the
 * city is locked. Load must supply the truck first; it is held weakly, so a click after the truck
 * is gone only logs a warning. After a deployment the markers are refreshed and a confirmation
 * leads on to the city's screen.
 */
#include "world/StartingCitySelectorMap.h"

#include "fleet/Truck.h"
#include "shell/ExtensionMethods.h"
#include "ui/ButtonData.h"
#include "ui/DialogSystem.h"
#include "world/CityData.h"
#include "world/Map.h"
#include "world/MapData.h"

namespace Kivvy {

void StartingCitySelectorMap::Load(Truck& deployed) {
    truck = Engine::Weak<Truck>(&deployed);
    WorldMap::Load();
}

void StartingCitySelectorMap::OnMapDotClick(MapDot& dot) {
    if (dot.city == nullptr) {
        return;
    }
    if (!dot.Unlocked()) {
        ShowUnlockCityDialog(dot);
        return;
    }
    Truck* deployed = truck.Get();
    if (deployed == nullptr) {
        ExtensionMethods::ThisObjectLogWarning(*this, "No vehicle to deploy in " + dot.city->name);
        return;
    }
    // Leaves its current city's list, stands in the clicked one as its route's first entry, joins its list.
    deployed->MoveToCity(*dot.city);
    if (Map* shown = GetMap()) {
        shown->InitializeTruckMarkers(); // the dots' truck counts under the dialog
    }

    // The callback may run after this screen is gone, so it holds the screen weakly and does
    // nothing more than clear the dialogs in that case. It copies the city pointer, so it does not
    // depend on the dot.
    ButtonData ok{false,
                  "OK",
                  ButtonColor::Gray,
                  [self = Engine::Weak<StartingCitySelectorMap>(this), city = dot.city] {
                      DialogSystem::ClearStack();
                      if (StartingCitySelectorMap* shown = self.Get()) {
                          shown->ShowCity(*city, nullptr);
                      }
                  },
                  {0, 0},
                  DialogButtonType::Confirm,
                  DialogButtonPostAction::Close};
    DialogSystem::CenteredTextDialog("VEHICLE DEPLOYED", deployDialogHeader, DeployedText(dot.city->name),
                                     {std::move(ok)});
}

} // namespace Kivvy
