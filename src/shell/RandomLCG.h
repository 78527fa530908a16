#pragma once

#include <cassert>
#include <cstdint>
#include <ranges>

#include "engine/core/Math.h"

namespace Kivvy {

// A small seeded generator (seed = seed * 134775813 + 1 per draw, modulo 2^32) for a little person's looks:
// the same seed gives the same person.
class RandomLCG {
public:
    // Seeded by RandomSeed().
    RandomLCG();
    explicit RandomLCG(std::uint32_t seed) : seed(seed) {}

    // r1 << ((r2 & 31) ^ 16) from two draws r1, r2 in [0, 65536) of the engine's global generator.
    static std::uint32_t RandomSeed();

    // [0, maxExclusive); 0 for a bound of 0 or less.
    int Range(int maxExclusive);
    // True when bit 31 of the advanced seed is clear.
    bool Boolean();
    // Red, green and blue from bits 24-31, 16-23 and 8-15 of the advanced seed; opaque.
    Engine::Color ColorRGB();

    // The element at Range(count). Callers pass authored, non-empty lists; an empty one gives the default.
    template <class List> auto Element(const List& items) {
        using Value = std::ranges::range_value_t<const List>;
        const int count = static_cast<int>(std::ranges::size(items));
        assert(count > 0);
        if (count <= 0) {
            return Value{};
        }
        return Value(std::ranges::begin(items)[Range(count)]);
    }

    std::uint32_t seed = 0;

private:
    void Advance() { seed = seed * 134775813u + 1u; }
};

} // namespace Kivvy
