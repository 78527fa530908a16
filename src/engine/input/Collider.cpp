/*
 * Tests whether a point in the node's own units falls inside its circle or turned box, edges
 * included. The setters choose which shape HitTest uses.
 */
#include "engine/input/Collider.h"

#include <cmath>
#include <numbers>

namespace Engine {

Collider::Collider(std::string name) : Node(std::move(name)) {
    Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
}

void Collider::SetBox(Vector2 size, float rotation) {
    shape = Shape::Box;
    boxSize = size;
    rotationDegrees = rotation;
}

void Collider::SetCircle(float value) {
    shape = Shape::Circle;
    radius = value;
}

bool Collider::HitTest(Vector2 local) const {
    if (shape == Shape::Circle) {
        // Comparing squares avoids a square root.
        return local.SqrMagnitude() <= radius * radius;
    }
    // Into the box's own axes: turn the point back by the box's angle.
    const float radians = -rotationDegrees * std::numbers::pi_v<float> / 180;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // For a 4 by 1 box turned 90 degrees, (0, 1.5) becomes about (1.5, 0), a hit.
    const Vector2 turned{local.x * c - local.y * s, local.x * s + local.y * c};
    return std::abs(turned.x) <= boxSize.x / 2 && std::abs(turned.y) <= boxSize.y / 2;
}

} // namespace Engine
