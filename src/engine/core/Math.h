#pragma once

#include <cmath>
#include <vector>

#include "engine/core/Color.h"

namespace Engine {

// Single precision throughout: positions, directions and colours are 32-bit floats in the game's rules.
enum class Axis { Horizontal = 0, Vertical = 1 };

struct Vector2 {
    float x = 0;
    float y = 0;

    float& operator[](Axis axis) { return axis == Axis::Horizontal ? x : y; }
    float operator[](Axis axis) const { return axis == Axis::Horizontal ? x : y; }

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    // Component-wise, as scales and anchors combine.
    friend Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(Vector2 other) { return *this = *this + other; }
    Vector2& operator-=(Vector2 other) { return *this = *this - other; }
    friend bool operator==(Vector2 a, Vector2 b) = default;

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SqrMagnitude()); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
};

inline Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return a + (b - a) * t;
}

struct Vector2Int {
    int x = 0;
    int y = 0;
    friend bool operator==(Vector2Int a, Vector2Int b) = default;
};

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
