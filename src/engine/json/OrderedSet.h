/*
 * Stores distinct values in a vector of optional slots, with a hash index from each value to its
 * slot for quick lookup. Iteration walks the slots and skips empty ones, while adding and erasing
 * keep the slots, the list of free slots and the index in step. Each slot is either filled and
 * indexed or empty and listed as free. Adding a, b and c, erasing b and then adding d therefore
 * iterates as a, d, c.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Engine::Json {

// A set of distinct values in insertion order, with the same slot reuse after removal as OrderedMap.
template <class T> class OrderedSet {
public:
    // Gives read-only access, since changing a value in place would leave the index with the old
    // one. It holds a position, not an element address, and compares only positions, so both sides
    // must come from the same set.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;

        Iterator() = default;
        Iterator(const std::vector<std::optional<T>>* slots, std::size_t at) : slots(slots), at(at) { SkipFree(); }
        const T& operator*() const { return *(*slots)[at]; }
        const T* operator->() const { return &*(*slots)[at]; }
        Iterator& operator++() {
            ++at;
            SkipFree();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        void SkipFree() {
            // Stops at the slot count when no filled slot remains, so begin() equals end() even if
            // all slots are free.
            while (slots != nullptr && at < slots->size() && !(*slots)[at].has_value()) {
                ++at;
            }
        }
        const std::vector<std::optional<T>>* slots = nullptr;
        std::size_t at = 0;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;

    OrderedSet() = default;
    // Repeated values are dropped and the first occurrence keeps its place.
    OrderedSet(std::initializer_list<T> values) {
        for (const T& value : values) {
            Add(value);
        }
    }

    Iterator begin() const { return Iterator(&slots, 0); }
    Iterator end() const { return Iterator(&slots, slots.size()); }

    // Counts the index, because the slot vector also includes the freed slots.
    std::size_t Size() const { return index.size(); }
    bool Empty() const { return index.empty(); }
    bool Contains(const T& value) const { return index.find(value) != index.end(); }

    // False when the value was there already.
    bool Add(const T& value) {
        if (Contains(value)) {
            return false;
        }
        std::size_t at = slots.size();
        // The most recently freed slot is taken first; the vector grows only when none is free.
        if (!freeSlots.empty()) {
            at = freeSlots.back();
            freeSlots.pop_back();
            slots[at] = value;
        } else {
            slots.emplace_back(value);
        }
        index.emplace(value, at);
        return true;
    }
    bool Erase(const T& value) {
        const auto found = index.find(value);
        if (found == index.end()) {
            return false;
        }
        // The lookup is already done and the index entry is erased through its iterator, so the
        // argument may refer to the very element being destroyed here.
        slots[found->second].reset();
        freeSlots.push_back(found->second);
        index.erase(found);
        return true;
    }
    void Clear() {
        slots.clear();
        freeSlots.clear();
        index.clear();
    }

    // Order matters, so {1, 2} differs from {2, 1}, but free slots do not. Equal sizes guarantee
    // that both iterators run out together.
    bool operator==(const OrderedSet& other) const {
        if (Size() != other.Size()) {
            return false;
        }
        auto mine = begin();
        for (auto theirs = other.begin(); theirs != other.end(); ++theirs, ++mine) {
            if (!(*mine == *theirs)) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<std::optional<T>> slots;
    std::vector<std::size_t> freeSlots;
    std::unordered_map<T, std::size_t> index;
};

} // namespace Engine::Json
