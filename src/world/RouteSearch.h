#pragma once

#include <vector>

namespace Kivvy {

class CityData;
class CityEdgeMap;

// Shortest paths from one city over one of the per-city road maps (all roads or unlocked roads).
//
// Equal distances are resolved exactly as a linear scan of the frontier would resolve them: the frontier is a
// set whose entries are walked in slot order, where a city added after a removal takes the most recently
// vacated slot; among the cities at the smallest distance the one in the lowest slot is taken, and a
// neighbour's predecessor changes only on a strictly shorter path. The search keeps the slot numbers of that
// set and uses a heap ordered by (distance, slot), which takes the same city at every step.
class RouteSearch {
public:
    using RoadMap = CityEdgeMap CityData::*;

    struct Output {
        std::vector<float>* distance = nullptr;        // by city index, +infinity when absent; required
        std::vector<CityData*>* previousLeg = nullptr; // by city index; optional
        std::vector<CityData*>* discovered = nullptr;  // cities in the order they first got a distance; optional
    };

    // Fills the outputs afresh; the origin's own distance is left absent.
    static void Run(CityData& origin, RoadMap roads, const Output& output);
};

} // namespace Kivvy
