/*
 * Maps linear progress to eased progress with one formula per curve. Evaluate clamps its input and
 * answers 1 itself at the end, so the formulas only handle values below 1 and their rounding
 * cannot spoil the final value.
 */
#include "engine/anim/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {
namespace {
// Sets how far the Back curves overshoot: InBack dips to about -0.1 near t = 0.42.
constexpr float BACK = 1.70158f;

// Four parabolas, each meeting the next at height 1. The first ends at t = 1 / d, where 7.5625 /
// 2.75² is 1; the added constants are the low points of the later, shallower bounces.
float Bounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t >= 1) {
        return 1;
    }
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        // Both halves give 0.5 at the middle, so the curve has no jump.
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine:
        return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
        return std::sin(t * pi / 2);
    case Ease::InOutSine:
        return (1 - std::cos(t * pi)) / 2;
    case Ease::InBack:
        return t * t * ((BACK + 1) * t - BACK);
    // This is InBack mirrored, 1 - InBack(1 - t), so it passes 1 before settling.
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + u * u * ((BACK + 1) * u + BACK);
    }
    case Ease::OutBounce:
        return Bounce(t);
    }
    return t;
}

} // namespace Engine
