/*
 * Builds keyframe curves and samples them at a time. The constructor and AddKey keep the keys
 * sorted by time, which the binary search in Evaluate relies on. Evaluate first folds the time
 * into the key range through Wrapped, then blends the two keys around it.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> sorted) : keys(std::move(sorted)) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(const std::vector<std::pair<float, float>>& points) {
    std::vector<Keyframe> keys;
    for (const auto& [time, value] : points) {
        keys.push_back({time, value, 0, 0});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const float span = keys[i + 1].time - keys[i].time;
        // Points (0, 0) and (2, 10) give slope 5 on both sides of the segment, which makes the
        // cubic a straight line. Points at the same time get 0 instead of a division by zero.
        const float slope = span > 0 ? (keys[i + 1].value - keys[i].value) / span : 0;
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
    return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // A key at an existing time goes after the ones already there, as in the constructor's stable
    // sort. The neighbours' slopes stay as they are.
    const auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    keys.insert(at, key);
}

float AnimationCurve::Wrapped(float time) const {
    const float start = StartTime();
    const float length = EndTime() - start;
    if (length <= 0) {
        return start;
    }
    const WrapMode mode = time < start ? preWrap : time > EndTime() ? postWrap : WrapMode::Clamp;
    if (mode == WrapMode::Clamp) {
        return std::clamp(time, start, EndTime());
    }
    // Folding over two lengths serves both modes, as PingPong repeats only after a lap there and a
    // lap back. fmod keeps the sign, so times before the start are shifted up: with keys from 0 to
    // 10, Loop takes -3 to 17 and then to 7.
    float local = std::fmod(time - start, 2 * length);
    if (local < 0) {
        local += 2 * length;
    }
    if (mode == WrapMode::Loop) {
        return start + std::fmod(local, length);
    }
    // The second lap runs backwards: with keys from 0 to 10, 13 becomes 7.
    return start + (local <= length ? local : 2 * length - local);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0;
    }
    if (keys.size() == 1) {
        return keys.front().value;
    }
    const float t = Wrapped(time);
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    if (t >= keys.back().time) {
        return keys.back().value;
    }
    // For t strictly between the first and last key, this finds the first key after t, so the key
    // before it exists too.
    const auto right =
        std::upper_bound(keys.begin(), keys.end(), t, [](float value, const Keyframe& k) { return value < k.time; });
    const Keyframe& b = *right;
    const Keyframe& a = *(right - 1);
    const float span = b.time - a.time;
    if (!(span > 0) || std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    // Slopes are per unit of time, so they are scaled by the span to fit s, which runs from 0 to
    // 1. EaseInOut(0, 0, 1, 10) at 0.25 gives h01 = 0.15625, so 1.5625.
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace Engine
