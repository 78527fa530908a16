#pragma once

#include <string>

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

// One frame of a sprite sheet: a part of the sheet's texture.
struct Sprite {
    std::string name; // "sheet/frame"
    const Texture* texture = nullptr;
    const SpriteSheet* sheet = nullptr;
    IntRect source; // in the texture, y down
    SpriteBorder border;
    Vector2 pivot{0.5f, 0.5f};
    int index = -1; // the frame's number in its sheet, when it has one

    int Width() const { return source.width; }
    int Height() const { return source.height; }
    Vector2 Size() const { return {static_cast<float>(source.width), static_cast<float>(source.height)}; }
};

} // namespace Engine
