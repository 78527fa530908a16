/*
 * Stores roads in a flat list searched from the front, with vacated positions kept on a stack for
 * reuse.
 */
#include "world/CityEdgeMap.h"

namespace Kivvy {

// If the slots hold A, B, C and A then B are removed, the next new city takes B's slot and the one
// after it A's.
void CityEdgeMap::Set(CityData& city, CityEdge& edge) {
    for (Entry& entry : slots) {
        if (entry.city == &city) {
            entry.edge = &edge;
            return;
        }
    }
    if (!freeSlots.empty()) {
        const std::uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        slots[slot] = Entry{&city, &edge};
        return;
    }
    slots.push_back(Entry{&city, &edge});
}

bool CityEdgeMap::Remove(const CityData& city) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].city == &city) {
            // Blanked rather than erased, so later entries keep their positions.
            slots[i] = Entry{};
            freeSlots.push_back(static_cast<std::uint32_t>(i));
            return true;
        }
    }
    return false;
}

CityEdge* CityEdgeMap::Find(const CityData& city) const {
    for (const Entry& entry : slots) {
        if (entry.city == &city) {
            return entry.edge;
        }
    }
    return nullptr;
}

void CityEdgeMap::Clear() {
    slots.clear();
    freeSlots.clear();
}

} // namespace Kivvy
