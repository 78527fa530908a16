#pragma once

#include "engine/core/Math.h"

namespace Engine {
struct Sprite;
}

namespace Kivvy {

enum class ArrowHeading { Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft };

// The arrow at the map's border that points to a destination off screen: one picture per heading.
struct ArrowSpriteCollection {
    struct Pick {
        ArrowHeading heading = ArrowHeading::Right;
        Engine::Vector2 pivot{1, 0.5f};
    };

    // The heading by the angle from the positive x axis, in 45 degree sectors centred on the eight headings
    // (a boundary belongs to the sector after it); a zero direction points right.
    static Pick ForDirection(Engine::Vector2 direction);
    // Where on the border of its area the arrow sits: each axis clamped to [-1, 1] and mapped onto [0, 1]. A
    // zero direction sits on the right edge's middle, like its arrow.
    static Engine::Vector2 BorderAnchor(Engine::Vector2 direction);
    // The unit vector of the offset; zero when the offset is 1e-5 long or less.
    static Engine::Vector2 Direction(Engine::Vector2 offset);

    const Engine::Sprite* Get(ArrowHeading heading) const;

    const Engine::Sprite* UpArrowSprite = nullptr;
    const Engine::Sprite* UpRightArrowSprite = nullptr;
    const Engine::Sprite* RightArrowSprite = nullptr;
    const Engine::Sprite* DownRightArrowSprite = nullptr;
    const Engine::Sprite* DownArrowSprite = nullptr;
    const Engine::Sprite* DownLeftArrowSprite = nullptr;
    const Engine::Sprite* LeftArrowSprite = nullptr;
    const Engine::Sprite* UpLeftArrowSprite = nullptr;
};

} // namespace Kivvy
