#pragma once

#include <vector>

#include "engine/core/Color.h"

namespace Engine {

enum class GradientMode : unsigned char {
    Blend, // colours mix between keys
    Fixed  // each key's colour holds from the previous key up to it
};

// A colour along 0 to 1: colour keys give red, green and blue, alpha keys give alpha, each blended (or held)
// between its keys and flat beyond the first and last.
class Gradient {
public:
    struct ColorKey {
        Color color;
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };

    Gradient() = default;
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, GradientMode mode = GradientMode::Blend);
    // From one colour to another, alpha included.
    static Gradient Between(Color from, Color to);

    Color Evaluate(float time) const;
    const std::vector<ColorKey>& ColorKeys() const { return colorKeys; }
    const std::vector<AlphaKey>& AlphaKeys() const { return alphaKeys; }
    GradientMode Mode() const { return mode; }

private:
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;
};

} // namespace Engine
