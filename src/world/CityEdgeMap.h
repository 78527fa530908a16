#pragma once

#include <cstdint>
#include <vector>

namespace Kivvy {

class CityData;
struct CityEdge;

// The roads of a city keyed by the neighbour they lead to. Route ties are decided by the order in which this
// map is walked, so that order is kept exactly: entries are walked in slot order; a new entry takes the most
// recently vacated slot, else a new slot at the end; setting an existing key keeps its slot.
class CityEdgeMap {
public:
    struct Entry {
        CityData* city = nullptr; // nullptr marks a vacated slot
        CityEdge* edge = nullptr;
    };

    class Iterator {
    public:
        Iterator(const Entry* at, const Entry* end) : at(at), end(end) { Skip(); }
        const Entry& operator*() const { return *at; }
        const Entry* operator->() const { return at; }
        Iterator& operator++() {
            ++at;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        void Skip() {
            while (at != end && at->city == nullptr) {
                ++at;
            }
        }
        const Entry* at;
        const Entry* end;
    };

    // Adds the road under the neighbour, or replaces the road already there in its slot.
    void Set(CityData& city, CityEdge& edge);
    // False when the neighbour has no entry.
    bool Remove(const CityData& city);
    CityEdge* Find(const CityData& city) const;
    bool Contains(const CityData& city) const { return Find(city) != nullptr; }
    std::size_t Count() const { return slots.size() - freeSlots.size(); }
    bool Empty() const { return Count() == 0; }
    // Forgets every entry and every vacated slot, so the next entry starts at the first slot again.
    void Clear();

    Iterator begin() const { return Iterator(slots.data(), slots.data() + slots.size()); }
    Iterator end() const { return Iterator(slots.data() + slots.size(), slots.data() + slots.size()); }

private:
    std::vector<Entry> slots;
    std::vector<std::uint32_t> freeSlots; // vacated slots, most recent last
};

} // namespace Kivvy
