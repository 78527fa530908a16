/*
 * Works out how an arrow at the border points to a destination. Direction turns an offset into a
 * unit vector, or into an exact zero; ForDirection and BorderAnchor test for that zero and both
 * answer it with the right edge's middle. Get then maps the chosen heading to its picture.
 */
#include "world/ArrowSpriteCollection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kivvy {
namespace {

constexpr float MIN_LENGTH = 1e-5f;

// One axis of the border anchor: along/|across|, clamped; a zero across puts it at the clamp.
float AnchorAxis(float along, float across) {
    const float acrossLength = std::abs(across);
    if (acrossLength == 0.0f) {
        return along > 0 ? 1.0f : along < 0 ? 0.0f : 0.5f;
    }
    // Along 1 and across 2 give 0.5, which maps to 0.75; along 3 and across 1 are clamped to 1,
    // the far edge.
    return (std::clamp(along / acrossLength, -1.0f, 1.0f) + 1.0f) / 2.0f;
}

} // namespace

Engine::Vector2 ArrowSpriteCollection::Direction(Engine::Vector2 offset) {
    const float length = std::hypot(offset.x, offset.y);
    // Written as a negation so that a NaN length also ends up as zero.
    if (!(length > MIN_LENGTH)) {
        return {0, 0};
    }
    return {offset.x / length, offset.y / length};
}

ArrowSpriteCollection::Pick ArrowSpriteCollection::ForDirection(Engine::Vector2 direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) {
        return {ArrowHeading::Right, {1, 0.5f}};
    }
    // The absolute y folds the lower half onto the upper, so one set of limits from 0 to 180
    // serves both, and the sign picks the side: {0, -1} gives 90 and not up, so Down.
    const float degrees = std::atan2(std::abs(direction.y), direction.x) * 180.0f / std::numbers::pi_v<float>;
    const bool up = direction.y > 0;
    if (degrees < 22.5f) {
        return {ArrowHeading::Right, {1, 0.5f}};
    }
    if (degrees < 67.5f) {
        return up ? Pick{ArrowHeading::UpRight, {1, 1}} : Pick{ArrowHeading::DownRight, {1, 0}};
    }
    if (degrees < 112.5f) {
        return up ? Pick{ArrowHeading::Up, {0.5f, 1}} : Pick{ArrowHeading::Down, {0.5f, 0}};
    }
    if (degrees < 157.5f) {
        return up ? Pick{ArrowHeading::UpLeft, {0, 1}} : Pick{ArrowHeading::DownLeft, {0, 0}};
    }
    return {ArrowHeading::Left, {0, 0.5f}};
}

Engine::Vector2 ArrowSpriteCollection::BorderAnchor(Engine::Vector2 direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) {
        return {1, 0.5f};
    }
    // The longer axis reaches an edge, which keeps the point on the border: {0.6, 0.8} gives
    // {0.875, 1}, on the top edge.
    return {AnchorAxis(direction.x, direction.y), AnchorAxis(direction.y, direction.x)};
}

const Engine::Sprite* ArrowSpriteCollection::Get(ArrowHeading heading) const {
    switch (heading) {
    case ArrowHeading::Up:
        return UpArrowSprite;
    case ArrowHeading::UpRight:
        return UpRightArrowSprite;
    case ArrowHeading::Right:
        return RightArrowSprite;
    case ArrowHeading::DownRight:
        return DownRightArrowSprite;
    case ArrowHeading::Down:
        return DownArrowSprite;
    case ArrowHeading::DownLeft:
        return DownLeftArrowSprite;
    case ArrowHeading::Left:
        return LeftArrowSprite;
    case ArrowHeading::UpLeft:
        return UpLeftArrowSprite;
    }
    // Only a value outside the enumeration gets here.
    return nullptr;
}

} // namespace Kivvy
