/*
 * Finds shortest road distances from one city with Dijkstra's algorithm on a heap. An improved
 * city is pushed again instead of being updated in place, and outdated heap entries are dropped
 * when they surface. The output tables belong to the caller and grow as higher city indices turn
 * up, while the frontier bookkeeping lives only for one run.
 */
#include "world/RouteSearch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <utility>

#include "world/CityData.h"
#include "world/CityEdge.h"

namespace Kivvy {
namespace {

constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();
constexpr std::int32_t NOT_IN_FRONTIER = -1;

// A snapshot taken at push time. It is current only while the city still has this slot and this
// distance.
struct FrontierEntry {
    float distance;
    std::int32_t slot;
    CityData* city;
};

// Smallest distance first, then the lowest slot: the city a slot-order scan would meet first.
struct ComesLater {
    // std::priority_queue puts the greatest element on top, so the comparison is reversed: the
    // larger distance or slot counts as smaller.
    bool operator()(const FrontierEntry& a, const FrontierEntry& b) const {
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
        return a.slot > b.slot;
    }
};

// Overwrites every element but never shrinks the table, so a size of 0 means keeping the present
// length.
template <class T> void Reset(std::vector<T>& table, std::size_t size, T value) {
    table.assign(std::max(table.size(), size), value);
}

// Growing the table invalidates references handed out earlier for the same table. The index must
// not be negative, which is why cities with a negative index are filtered out before they get
// here.
template <class T> T& At(std::vector<T>& table, int index, T fill) {
    const auto at = static_cast<std::size_t>(index);
    if (at >= table.size()) {
        table.resize(at + 1, fill);
    }
    return table[at];
}

} // namespace

void RouteSearch::Run(CityData& origin, RoadMap roads, const Output& output) {
    std::vector<float>& distance = *output.distance;
    Reset(distance, 0, INFINITE_DISTANCE);
    if (output.previousLeg != nullptr) {
        Reset<CityData*>(*output.previousLeg, 0, nullptr);
    }
    if (output.discovered != nullptr) {
        output.discovered->clear();
    }
    if (origin.index < 0) {
        return;
    }

    // Slot bookkeeping of the frontier set.
    // Sized from the last run's tables, which span the graph once it has been searched.
    const std::size_t sizeHint = distance.size();
    // Holds char rather than bool because At returns a T&, which std::vector<bool> cannot provide.
    std::vector<char> seen(sizeHint, 0); // by city index: the city has a distance
    std::vector<std::int32_t> frontierSlot(sizeHint, NOT_IN_FRONTIER);
    std::vector<std::int32_t> vacatedSlots;
    std::int32_t nextSlot = 0;
    std::vector<FrontierEntry> heapStorage;
    heapStorage.reserve(sizeHint);
    std::priority_queue<FrontierEntry, std::vector<FrontierEntry>, ComesLater> heap(ComesLater{},
                                                                                    std::move(heapStorage));

    // A city already in the frontier keeps its slot when its distance improves, so only the
    // distance tells its old heap entry from the new one.
    auto addToFrontier = [&](CityData& city, float cityDistance) {
        std::int32_t& slot = At(frontierSlot, city.index, NOT_IN_FRONTIER);
        if (slot == NOT_IN_FRONTIER) {
            if (!vacatedSlots.empty()) {
                slot = vacatedSlots.back();
                vacatedSlots.pop_back();
            } else {
                slot = nextSlot++;
            }
        }
        heap.push(FrontierEntry{cityDistance, slot, &city});
    };

    At(distance, origin.index, INFINITE_DISTANCE) = 0.0f;
    At<char>(seen, origin.index, 0) = 1;
    addToFrontier(origin, 0.0f);

    while (!heap.empty()) {
        const FrontierEntry top = heap.top();
        heap.pop();
        std::int32_t& slot = frontierSlot[static_cast<std::size_t>(top.city->index)];
        // Entries left behind by a later improvement, or by a city already taken, are skipped.
        if (slot != top.slot || distance[static_cast<std::size_t>(top.city->index)] != top.distance) {
            continue;
        }
        // The slot is given back before the roads are walked, so the first new neighbour takes it.
        // From the origin in slot 0, the first neighbour gets slot 0 and the second slot 1. The
        // slot reference must not be used after this block, because addToFrontier may resize its
        // table.
        vacatedSlots.push_back(slot);
        slot = NOT_IN_FRONTIER;

        CityData& current = *top.city;
        for (const CityEdgeMap::Entry& road : current.*roads) {
            CityData& neighbour = *road.city;
            if (neighbour.index < 0) {
                continue;
            }
            const float candidate = top.distance + road.edge->length;
            float& known = At(distance, neighbour.index, INFINITE_DISTANCE);
            char& wasSeen = At<char>(seen, neighbour.index, 0);
            // The separate seen flag lets a city be discovered even when its distance is infinite,
            // which a comparison alone would miss. An equal distance changes nothing, so the
            // earlier predecessor stays.
            if (!wasSeen || known > candidate) {
                if (!wasSeen && output.discovered != nullptr) {
                    output.discovered->push_back(&neighbour);
                }
                wasSeen = 1;
                known = candidate;
                if (output.previousLeg != nullptr) {
                    At<CityData*>(*output.previousLeg, neighbour.index, nullptr) = &current;
                }
                addToFrontier(neighbour, candidate);
            }
        }
    }
    // The origin had to stand at 0 during the search so that roads leading back to it brought no
    // improvement. Only now can it be marked absent.
    distance[static_cast<std::size_t>(origin.index)] = INFINITE_DISTANCE;
}

} // namespace Kivvy
