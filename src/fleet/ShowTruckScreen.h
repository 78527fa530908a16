#pragma once

#include "shell/Game.h"

namespace Kivvy {

class Truck;

// Shows the screen of type T and loads it with the truck; nothing when the controller or the truck is gone.
// The truck screens open one another this way.
template <class T> void ShowTruckScreen(Game* controller, Truck* truck) {
    if (controller == nullptr || truck == nullptr) {
        return;
    }
    if (T* screen = controller->ShowScreen<T>()) {
        screen->Load(*truck);
    }
}

} // namespace Kivvy
