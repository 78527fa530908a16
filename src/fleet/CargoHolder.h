#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>

#include "engine/scene/Geometry.h"
#include "engine/scene/Weak.h"
#include "world/CargoHandle.h"
#include "world/CargoType.h"

namespace Engine {
class Node;
}

namespace Kivvy {

// One cargo slot of a vehicle: it accepts one kind and holds at most one job. The job system owns the job, so
// the slot holds it weakly; a destroyed job leaves the slot empty.
struct CargoHolder {
    bool Empty() const { return cargo.Get() == nullptr; }

    CargoType cargoType = CargoType::Crate;
    Engine::Weak<Engine::Node> cargoHolder; // the on-screen anchor of the job's object; may be none
    CargoHandle cargo;
    // Authored: where its cargo stands on the vehicle's picture (the column under the cargo's middle and the row
    // it rests on, from the picture's top-left); the vehicle's view puts the anchor there.
    std::optional<Engine::Vector2Int> anchorPixel;
};

// The slots a vehicle's cargo operations walk, in order: its own, then those of the vehicle it tows.
template <class Holder> class BasicCargoHolderList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CargoHolder;
        using difference_type = std::ptrdiff_t;
        using reference = Holder&;
        using pointer = Holder*;

        Iterator() = default;
        Iterator(const BasicCargoHolderList* list, std::size_t at) : list(list), at(at) {}
        Holder& operator*() const { return (*list)[at]; }
        Holder* operator->() const { return &(*list)[at]; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at;
            return before;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        const BasicCargoHolderList* list = nullptr;
        std::size_t at = 0;
    };

    BasicCargoHolderList() = default;
    BasicCargoHolderList(std::span<Holder> own, std::span<Holder> towed) : own(own), towed(towed) {}

    std::size_t size() const { return own.size() + towed.size(); }
    bool empty() const { return size() == 0; }
    Holder& operator[](std::size_t index) const { return index < own.size() ? own[index] : towed[index - own.size()]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

private:
    std::span<Holder> own;
    std::span<Holder> towed;
};

using CargoHolderList = BasicCargoHolderList<CargoHolder>;
using ConstCargoHolderList = BasicCargoHolderList<const CargoHolder>;

} // namespace Kivvy
