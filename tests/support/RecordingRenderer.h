/*
 * Records each rectangle and texture draw as an entry in one list, so a test can check order,
 * places and tints without reading pixels. Clear empties that list, so after a frame that begins
 * with a clear it holds only that frame's calls.
 */
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace KivvyTest {

// Keeps every draw call, in order, for tests of what is drawn where.
class RecordingRenderer final : public Engine::Renderer {
public:
    struct Call {
        const Engine::Texture* texture = nullptr; // none for rectangles
        Engine::IntRect source;
        Engine::IntRect screen;
        Engine::Color color;
        Engine::Flip flip = Engine::Flip::None;
    };

    explicit RecordingRenderer(Engine::Vector2Int size = {1280, 720}) : size(size) {}
    Engine::Vector2Int OutputSize() const override { return size; }
    void Clear(Engine::Color) override { calls.clear(); }
    void FillRect(Engine::IntRect screen, Engine::Color color) override {
        calls.push_back({nullptr, {}, screen, color, Engine::Flip::None});
    }
    void DrawTexture(const Engine::Texture& texture, Engine::IntRect source, Engine::IntRect screen, Engine::Color tint,
                     Engine::Flip flip) override {
        // Only the texture's address is kept, so the texture must still be alive when a test looks
        // through it.
        calls.push_back({&texture, source, screen, tint, flip});
    }

    std::vector<Call> calls;

private:
    Engine::Vector2Int size;
};

} // namespace KivvyTest
