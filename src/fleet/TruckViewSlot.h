#pragma once

namespace Engine {
class Node;
}

namespace Kivvy {

class Truck;

// Moves a truck's one display object between the screens that show it: a screen takes it into a slot of its own
// and gives it back to a home (the controller's hidden container, or where it was taken from) when it lets go.
class TruckViewSlot {
public:
    // The view stands on the holder's bottom centre, facing left, shown. Nothing without a truck, view or holder.
    static void Take(Truck* truck, Engine::Node* holder);
    // Back home, unless another slot has taken it meanwhile. Nothing when any of them is missing.
    static void GiveBack(Truck* truck, const Engine::Node* slot, Engine::Node* home);
};

} // namespace Kivvy
