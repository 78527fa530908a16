#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine::Json {

// A map that keeps its keys in insertion order, the order in which the save writes them. A removed entry leaves
// its slot free and the next new key takes the most recently freed slot, so a key that replaces another (a
// renamed truck uid) keeps the old key's place. Values live in their own allocations and never move.
template <class K, class V> class OrderedMap {
public:
    using Entry = std::pair<const K, V>;

    template <bool IsConst> class Iterator {
    public:
        using Slots =
            std::conditional_t<IsConst, const std::vector<std::unique_ptr<Entry>>, std::vector<std::unique_ptr<Entry>>>;
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<IsConst, const Entry&, Entry&>;
        using pointer = std::conditional_t<IsConst, const Entry*, Entry*>;

        Iterator() = default;
        Iterator(Slots* slots, std::size_t at) : slots(slots), at(at) { SkipFree(); }
        reference operator*() const { return *(*slots)[at]; }
        pointer operator->() const { return (*slots)[at].get(); }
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
            while (slots != nullptr && at < slots->size() && (*slots)[at] == nullptr) {
                ++at;
            }
        }
        Slots* slots = nullptr;
        std::size_t at = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<std::pair<K, V>> entries) {
        for (const auto& [key, value] : entries) {
            Set(key, value);
        }
    }
    OrderedMap(const OrderedMap& other) { CopyFrom(other); }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() { return iterator(&slots, 0); }
    iterator end() { return iterator(&slots, slots.size()); }
    const_iterator begin() const { return const_iterator(&slots, 0); }
    const_iterator end() const { return const_iterator(&slots, slots.size()); }

    std::size_t Size() const { return index.size(); }
    bool Empty() const { return index.empty(); }
    bool Contains(const K& key) const { return index.find(key) != index.end(); }

    V* Find(const K& key) {
        const auto found = index.find(key);
        return found == index.end() ? nullptr : &slots[found->second]->second;
    }
    const V* Find(const K& key) const {
        const auto found = index.find(key);
        return found == index.end() ? nullptr : &slots[found->second]->second;
    }

    // The value under the key, added with its default when missing.
    V& operator[](const K& key) {
        if (V* existing = Find(key)) {
            return *existing;
        }
        return Put(std::make_unique<Entry>(key, V{}));
    }
    // Replaces the value of an existing key in its place, or adds the key.
    V& Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        return Put(std::make_unique<Entry>(key, std::move(value)));
    }
    // Installs a whole entry: an existing key gets the new entry in its place, a new key a slot. Readers fill an
    // entry first and install it after, so the value keeps the address it was filled at.
    V& Put(std::unique_ptr<Entry> entry) {
        const auto found = index.find(entry->first);
        if (found != index.end()) {
            slots[found->second] = std::move(entry);
            return slots[found->second]->second;
        }
        std::size_t at = slots.size();
        if (!freeSlots.empty()) {
            at = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slots.emplace_back();
        }
        index.emplace(entry->first, at);
        slots[at] = std::move(entry);
        return slots[at]->second;
    }
    bool Erase(const K& key) {
        const auto found = index.find(key);
        if (found == index.end()) {
            return false;
        }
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

    bool operator==(const OrderedMap& other) const {
        if (Size() != other.Size()) {
            return false;
        }
        auto mine = begin();
        for (auto theirs = other.begin(); theirs != other.end(); ++theirs, ++mine) {
            if (!(mine->first == theirs->first) || !(mine->second == theirs->second)) {
                return false;
            }
        }
        return true;
    }

private:
    void CopyFrom(const OrderedMap& other) {
        for (const auto& [key, value] : other) {
            Put(std::make_unique<Entry>(key, value));
        }
    }

    std::vector<std::unique_ptr<Entry>> slots;
    std::vector<std::size_t> freeSlots;
    std::unordered_map<K, std::size_t> index;
};

} // namespace Engine::Json
