/*
 * Samples a colour gradient from two independent lists of keys, one for colour and one for alpha.
 * The constructor sorts both lists, since Sample walks them in order of time, and Evaluate joins
 * the two results.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>

namespace Engine {
namespace {

// The value of sorted keys at a time: blended, or the first key at or after the time when fixed.
template <class Key, class Value, class Read, class Mix>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value fallback, Read read, Mix mix) {
    // A gradient without keys comes out as white with alpha 1.
    if (keys.empty()) {
        return fallback;
    }
    if (time <= keys.front().time) {
        return read(keys.front());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after the time closes the segment. Two keys at one time make a hard
        // step: the first applies at that time, the second begins the next segment.
        if (time <= keys[i].time) {
            // With fixed keys at 0, 0.5 and 1, time 0.3 takes the key at 0.5.
            if (mode == GradientMode::Fixed) {
                return read(keys[i]);
            }
            const float span = keys[i].time - keys[i - 1].time;
            // Between keys at 0.2 and 0.6, time 0.3 gives 0.25.
            const float t = span > 0 ? (time - keys[i - 1].time) / span : 1;
            return mix(read(keys[i - 1]), read(keys[i]), t);
        }
    }
    return read(keys.back());
}

} // namespace

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, GradientMode mode)
    : colorKeys(std::move(colors)), alphaKeys(std::move(alphas)), mode(mode) {
    std::stable_sort(colorKeys.begin(), colorKeys.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                     [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

Gradient Gradient::Between(Color from, Color to) {
    // Alpha needs keys of its own, because Evaluate replaces the alpha of the colour keys.
    return Gradient({{from, 0}, {to, 1}}, {{from.a, 0}, {to.a, 1}});
}

Color Gradient::Evaluate(float time) const {
    const Color rgb = Sample(
        colorKeys, time, mode, Color::White(), [](const ColorKey& key) { return key.color; },
        [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
    const float alpha = Sample(
        alphaKeys, time, mode, 1.0f, [](const AlphaKey& key) { return key.alpha; },
        [](float a, float b, float t) { return a + (b - a) * t; });
    return rgb.WithAlpha(alpha);
}

} // namespace Engine
