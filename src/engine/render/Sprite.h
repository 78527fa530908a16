#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Geometry.h"

namespace Engine {

class Texture;
class SpriteSheet;

// Nine-slice borders in art pixels.
struct SpriteBorder {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool Empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

// A named spot of a frame ("wheel", "hitch"), in frame pixels from its top-left corner.
struct SpritePoint {
    std::string name;
    Vector2Int position;
};

// One frame of a sprite sheet: a part of the sheet's texture.
struct Sprite {
    std::string name; // "sheet/frame"
    const Texture* texture = nullptr;
    const SpriteSheet* sheet = nullptr;
    IntRect source; // in the texture, y down
    SpriteBorder border;
    Vector2 pivot{0.5f, 0.5f};
    int index = -1; // the frame's number in its sheet, when it has one
    std::vector<SpritePoint> points; // in file order

    int Width() const { return source.width; }
    int Height() const { return source.height; }
    // Every point of the name, in file order.
    std::vector<Vector2Int> PointsNamed(std::string_view pointName) const {
        std::vector<Vector2Int> found;
        for (const SpritePoint& point : points) {
            if (point.name == pointName) {
                found.push_back(point.position);
            }
        }
        return found;
    }
    Vector2 Size() const { return {static_cast<float>(source.width), static_cast<float>(source.height)}; }
};

} // namespace Engine
