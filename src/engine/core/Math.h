#pragma once

#include <cmath>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Geometry.h"

namespace Engine {

// Single precision throughout: positions, directions and colours are 32-bit floats in the game's rules. The
// plane's vector is the scene's own.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrMagnitude()); }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Component by component; scales a local point.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// A drawn poly-line's geometry: its points, either in world coordinates or local to the line's placement
// (a position and a scale, no rotation).
struct Polyline {
    std::vector<Vector3> points;
    bool useWorldSpace = true;
    Vector3 position;
    Vector3 scale{1, 1, 1};

    Vector3 ToWorld(Vector3 point) const { return useWorldSpace ? point : position + Vector3::Scale(point, scale); }
};

} // namespace Engine
