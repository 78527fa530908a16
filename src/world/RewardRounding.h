#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Kivvy {

// Float-to-int32 conversions of job rewards. The rules compute rewards in single precision; a value past the
// 32-bit range is held at its end instead of wrapping.

inline std::int32_t SaturatingInt32(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^31 is exact in single precision; INT32_MAX is not.
    if (value >= 2147483648.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// Nearest integer, halves to the even neighbour.
inline std::int32_t RoundHalfToEvenInt32(float value) {
    if (!std::isfinite(value)) {
        return SaturatingInt32(value);
    }
    float rounded = std::floor(value);
    const float fraction = value - rounded; // exact in single precision
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(rounded, 2.0f) != 0.0f)) {
        rounded += 1.0f;
    }
    return SaturatingInt32(rounded);
}

} // namespace Kivvy
