#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Geometry.h"

namespace Engine {

class Texture;

enum class Flip : std::uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

inline Flip operator^(Flip a, Flip b) {
    return static_cast<Flip>(static_cast<std::uint8_t>(a) ^ static_cast<std::uint8_t>(b));
}
inline bool HasFlip(Flip value, Flip part) {
    return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(part)) != 0;
}

// A corner of a drawn triangle: screen pixels from the top-left, and its colour; colours blend across the
// triangle.
struct Vertex {
    Vector2 position;
    Color color;
};

// Where the scene draws. Screen rectangles are whole pixels from the top-left corner; scaling is always
// nearest-neighbour, so one art pixel stays a sharp square.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Vector2Int OutputSize() const = 0;
    virtual void Clear(Color color) = 0;
    virtual void FillRect(IntRect screen, Color color) = 0;
    // Draws the source part of the texture into the screen rectangle, its pixels multiplied by the tint.
    virtual void DrawTexture(const Texture& texture, IntRect source, IntRect screen, Color tint, Flip flip) = 0;
    // Many rectangles of one colour at once (the runs of a thin line).
    virtual void FillRects(std::span<const IntRect> screen, Color color) {
        for (const IntRect& rect : screen) {
            FillRect(rect, color);
        }
    }
    // Solid triangles, three vertices each (wide lines are drawn as strips of them).
    virtual void DrawTriangles(std::span<const Vertex> vertices) { (void)vertices; }

    // Everything drawn until the matching PopClip is cut to the rectangle; nested clips intersect.
    void PushClip(IntRect screen);
    void PopClip();
    // The rectangle drawing is cut to now, if any.
    const IntRect* CurrentClip() const { return clips.empty() ? nullptr : &clips.back(); }

protected:
    // Takes the current clip (none: the whole output) into effect.
    virtual void ApplyClip(const IntRect* clip) { (void)clip; }

private:
    std::vector<IntRect> clips;
};

// The overlap of two rectangles; empty (zero size) when they do not meet.
IntRect Intersect(IntRect a, IntRect b);

// Draws nothing; for scene tests that only check state.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vector2Int size = {1280, 720}) : size(size) {}
    Vector2Int OutputSize() const override { return size; }
    void Clear(Color) override {}
    void FillRect(IntRect, Color) override { ++drawCalls; }
    void DrawTexture(const Texture&, IntRect, IntRect, Color, Flip) override { ++drawCalls; }
    void DrawTriangles(std::span<const Vertex>) override { ++drawCalls; }
    void FillRects(std::span<const IntRect>, Color) override { ++drawCalls; }
    std::int64_t DrawCalls() const { return drawCalls; }

private:
    Vector2Int size;
    std::int64_t drawCalls = 0;
};

} // namespace Engine
