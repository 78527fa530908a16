#pragma once

#include <cstdint>

namespace Engine {

// How a tween moves between its ends: every curve starts at 0 and ends at exactly 1.
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutBounce,
};

// The eased progress at t from 0 to 1 (t is clamped).
float Evaluate(Ease ease, float t);

} // namespace Engine
