#pragma once

#include <cstdint>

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
};

// Draws nothing; for scene tests that only check state.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vector2Int size = {1280, 720}) : size(size) {}
    Vector2Int OutputSize() const override { return size; }
    void Clear(Color) override {}
    void FillRect(IntRect, Color) override { ++drawCalls; }
    void DrawTexture(const Texture&, IntRect, IntRect, Color, Flip) override { ++drawCalls; }
    std::int64_t DrawCalls() const { return drawCalls; }

private:
    Vector2Int size;
    std::int64_t drawCalls = 0;
};

} // namespace Engine
