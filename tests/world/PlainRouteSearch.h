#pragma once

// A plain transcription of the game's route search, kept as the reference the fast search must match: the
// frontier is a set scanned linearly for its smallest distance, and the set and the tables are the
// slot-ordered collections whose walking order decides ties.

#include <cstddef>
#include <limits>
#include <vector>

#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/CityEdgeMap.h"

namespace KivvyTest {

// A table keyed by city, walked in slot order; an entry added after a removal takes the most recently vacated
// slot. Lookups go through the city's index so the reference stays quick enough for many worlds.
template <class V> class SlotOrderedTable {
public:
    bool Has(const Kivvy::CityData* key) const { return Find(key) != nullptr; }
    const V* Find(const Kivvy::CityData* key) const {
        const int slot = SlotOf(key);
        return slot < 0 ? nullptr : &slots[static_cast<std::size_t>(slot)].value;
    }
    void Set(Kivvy::CityData* key, const V& value) {
        const int existing = SlotOf(key);
        if (existing >= 0) {
            slots[static_cast<std::size_t>(existing)].value = value;
            return;
        }
        std::size_t slot = slots.size();
        if (!vacated.empty()) {
            slot = vacated.back();
            vacated.pop_back();
            slots[slot] = Slot{key, value, true};
        } else {
            slots.push_back(Slot{key, value, true});
        }
        const auto index = static_cast<std::size_t>(key->index);
        if (index >= slotOfCity.size()) {
            slotOfCity.resize(index + 1, -1);
        }
        slotOfCity[index] = static_cast<int>(slot);
    }
    void Remove(const Kivvy::CityData* key) {
        const int slot = SlotOf(key);
        if (slot >= 0) {
            slots[static_cast<std::size_t>(slot)].used = false;
            vacated.push_back(static_cast<std::size_t>(slot));
            slotOfCity[static_cast<std::size_t>(key->index)] = -1;
        }
    }
    bool Empty() const { return slots.size() == vacated.size(); }
    // Walks the keys in slot order.
    template <class F> void ForEachKey(F&& visit) const {
        for (const auto& slot : slots) {
            if (slot.used) {
                visit(slot.key);
            }
        }
    }
    std::vector<Kivvy::CityData*> Keys() const {
        std::vector<Kivvy::CityData*> keys;
        ForEachKey([&keys](Kivvy::CityData* key) { keys.push_back(key); });
        return keys;
    }

private:
    struct Slot {
        Kivvy::CityData* key = nullptr;
        V value{};
        bool used = false;
    };
    int SlotOf(const Kivvy::CityData* key) const {
        const auto index = static_cast<std::size_t>(key->index);
        return index < slotOfCity.size() ? slotOfCity[index] : -1;
    }
    std::vector<Slot> slots;
    std::vector<std::size_t> vacated;
    std::vector<int> slotOfCity; // by city index; -1 when absent
};

struct PlainRoutes {
    SlotOrderedTable<float> distance;
    SlotOrderedTable<Kivvy::CityData*> previousLeg;
    std::vector<Kivvy::CityData*> reachable; // the distance table's keys in its order

    float DistanceTo(const Kivvy::CityData& city) const {
        const float* value = distance.Find(&city);
        return value == nullptr ? std::numeric_limits<float>::infinity() : *value;
    }
    Kivvy::CityData* PreviousOf(const Kivvy::CityData& city) const {
        Kivvy::CityData* const* value = previousLeg.Find(&city);
        return value == nullptr ? nullptr : *value;
    }
};

inline PlainRoutes PlainSearch(Kivvy::CityData& origin, Kivvy::CityEdgeMap Kivvy::CityData::*roads) {
    PlainRoutes routes;
    SlotOrderedTable<float>& distance = routes.distance;
    SlotOrderedTable<Kivvy::CityData*>& previous = routes.previousLeg;
    SlotOrderedTable<bool> frontier;
    distance.Set(&origin, 0.0f);
    frontier.Set(&origin, true);
    while (!frontier.Empty()) {
        Kivvy::CityData* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        frontier.ForEachKey([&](Kivvy::CityData* city) {
            const float d = *distance.Find(city);
            if (bestDistance > d) {
                bestDistance = d;
                best = city;
            }
        });
        if (best == nullptr) {
            break;
        }
        frontier.Remove(best);
        for (const Kivvy::CityEdgeMap::Entry& road : best->*roads) {
            const float d = bestDistance + road.edge->length;
            const float* known = distance.Find(road.city);
            if (known == nullptr || *known > d) {
                distance.Set(road.city, d);
                previous.Set(road.city, best);
                if (!frontier.Has(road.city)) {
                    frontier.Set(road.city, true);
                }
            }
        }
    }
    distance.Remove(&origin);
    routes.reachable = distance.Keys();
    return routes;
}

// The unlocked-roads search: nothing at all from a locked city.
inline PlainRoutes PlainUnlockedSearch(Kivvy::CityData& origin) {
    if (!origin.unlocked) {
        return {};
    }
    return PlainSearch(origin, &Kivvy::CityData::unlockedEdges);
}

} // namespace KivvyTest
