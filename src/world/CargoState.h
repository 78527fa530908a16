#pragma once

namespace Kivvy {

// The state of a job's card on the job screen.
enum class CargoState : int {
    Selected = 0,    // loaded on the truck
    Unselected = 1,  // waiting, free to load
    Layover = 2,     // left waiting in this city on the way
    Unavailable = 3, // no truck, or no free holder for its kind
};

} // namespace Kivvy
