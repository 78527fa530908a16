/*
 * Draws repeatable values from one 32-bit seed that each draw advances first, so the order and
 * number of calls decide the results.
 */
#include "shell/RandomLCG.h"

#include "engine/core/Random.h"

namespace Kivvy {

RandomLCG::RandomLCG() : seed(RandomSeed()) {}

std::uint32_t RandomLCG::RandomSeed() {
    Engine::Random& global = Engine::Random::Global();
    const auto r1 = static_cast<std::uint32_t>(global.Range(0, 65536));
    const auto r2 = static_cast<std::uint32_t>(global.Range(0, 65536));
    return r1 << ((r2 & 31u) ^ 16u);
}

int RandomLCG::Range(int maxExclusive) {
    // Advances even when the bound is 0 or less, so later draws don't depend on it.
    Advance();
    if (maxExclusive <= 0) {
        return 0;
    }
    // Scales the seed as a fraction of 2^32: seed 0x80000000 with bound 10 gives 5. The 64-bit
    // product can't overflow.
    const std::uint64_t product = static_cast<std::uint64_t>(seed) * static_cast<std::uint64_t>(maxExclusive);
    return static_cast<int>(product >> 32);
}

bool RandomLCG::Boolean() {
    Advance();
    return (seed & 0x8000'0000u) == 0;
}

Engine::Color RandomLCG::ColorRGB() {
    Advance();
    const auto channel = [this](int shift) { return static_cast<float>((seed >> shift) & 0xFFu) / 255.0f; };
    return {channel(24), channel(16), channel(8), 1.0f};
}

} // namespace Kivvy
