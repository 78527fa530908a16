#pragma once

namespace Kivvy {

// What one edge of piecewise motion came to: drive at constant speed until the tank is empty, stand still for a
// refuel, and so on. Any number of refuel cycles is solved in closed form, so a long absence costs one call.
struct CrookedFunctionResult {
    float driven = 0.0f; // miles of the edge driven
    int refuels = 0;     // refuels completed
    bool finished = false;
};

// tMax: seconds available, left holding the time not used. sInit: fuel in miles of this edge, left holding the fuel
// left. v: miles per second. sMax: a full tank in miles of this edge. sFinal: miles to the end of the edge.
// tRefuel: seconds to fill an empty tank. When time and distance end exactly together the edge is not finished.
CrookedFunctionResult CrookedFunctionSolver(float& tMax, float& sInit, float v, float sMax, float sFinal,
                                            float tRefuel);

} // namespace Kivvy
