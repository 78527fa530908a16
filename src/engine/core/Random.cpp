/*
 * Expands one 64-bit seed into four words of state and draws integers, floats and doubles from
 * that single stream. Every draw that reaches NextU64 advances the state, so a seed repeats its
 * results only when the calls come in the same order. Callers of Global share one instance, and
 * their draws interleave.
 */
#include "engine/core/Random.h"

namespace Engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances seed by reference, so each word differs; an all-zero state would yield
    // zeros forever.
    for (std::uint64_t& word : state) {
        word = SplitMix(seed);
    }
}

// xoshiro256**
std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns before drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened before subtracting, so that extreme bounds cannot overflow int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift on 32 random bits; spans here are far below 2^32.
    const std::uint64_t value = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    // Range(10, 16) has span 6; a draw of 2^31 gives value 3, hence 13.
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(value));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

// A float holds 24 bits exactly, and dividing by 2^24 - 1 lets the largest draw reach 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

double Random::NextDouble() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

Random& Random::Global() {
    static Random global;
    return global;
}

} // namespace Engine
