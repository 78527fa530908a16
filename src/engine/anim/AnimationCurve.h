#pragma once

#include <vector>

namespace Engine {

enum class WrapMode : unsigned char {
    Clamp,   // flat before the first key and after the last
    Loop,    // the keys repeat
    PingPong // the keys repeat, every other time backwards
};

// A float curve through keyframes, each with an in and an out slope: cubic (Hermite) between keys, so authored
// curves ease in and out. An infinite slope holds the left key's value up to the next key (a step).
class AnimationCurve {
public:
    struct Keyframe {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    // Keys are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight lines between the points: every slope is its segment's.
    static AnimationCurve Linear(const std::vector<std::pair<float, float>>& points);
    // From (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys; }
    void AddKey(Keyframe key);
    float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;

private:
    float Wrapped(float time) const;

    std::vector<Keyframe> keys;
};

} // namespace Engine
