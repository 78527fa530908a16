#pragma once

#include "engine/core/Math.h"

namespace Engine {

struct Vector2Int {
    int x = 0;
    int y = 0;
    friend bool operator==(Vector2Int a, Vector2Int b) = default;
};

// A rectangle with its minimum corner at (x, y). Interface space has y pointing up.
struct FloatRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

// Whole pixels: screen rectangles (y down from the top-left) and texture source rectangles.
struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

} // namespace Engine
