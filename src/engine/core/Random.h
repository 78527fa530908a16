#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Engine {

// A seeded generator with the same sequence on every platform (no standard distributions, whose results
// differ between libraries).
class Random {
public:
    explicit Random(std::uint64_t seed = 0x4B1D'5EED'2026ULL) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    std::uint32_t NextU32() { return static_cast<std::uint32_t>(NextU64() >> 32); }

    // [minInclusive, maxExclusive); a max at or below the min gives the min.
    int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // [0, 1].
    float Value();
    // [0, 1) in double precision.
    double NextDouble();

    template <class T>
    const T* Pick(std::span<const T> items) {
        if (items.empty()) {
            return nullptr;
        }
        return &items[static_cast<std::size_t>(Range(0, static_cast<int>(items.size())))];
    }
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t n = items.size(); n > 1; --n) {
            const auto k = static_cast<std::size_t>(Range(0, static_cast<int>(n)));
            std::swap(items[k], items[n - 1]);
        }
    }

    // The process-wide generator the game calls "the engine's random generator".
    static Random& Global();

private:
    std::uint64_t state[4] = {};
};

} // namespace Engine
