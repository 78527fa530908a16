#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Renderer.h"

namespace Engine {

// A renderer that keeps the frame's draw calls instead of drawing them, so a frame that would draw exactly what
// the last one drew can be left out (an idle game then draws nothing), and a changed one replayed onto the real
// renderer. Textures are compared by identity and version, so a changed picture counts as a change. The
// textures a frame names must live until it is replayed.
class DrawList final : public Renderer {
public:
    explicit DrawList(Vector2Int outputSize = {1280, 720}) : size(outputSize) {}

    void SetOutputSize(Vector2Int value) { size = value; }
    Vector2Int OutputSize() const override { return size; }
    // Starts a new frame; the one recorded so far becomes the last frame.
    void Begin();
    // Whether the frame recorded since Begin differs from the last one.
    bool ChangedSinceLast() const;
    void Replay(Renderer& target) const;
    std::size_t CommandCount() const { return current.commands.size(); }

    void Clear(Color color) override;
    void FillRect(IntRect screen, Color color) override;
    void FillRects(std::span<const IntRect> screen, Color color) override;
    void DrawTexture(const Texture& texture, IntRect source, IntRect screen, Color tint, Flip flip) override;
    void DrawTriangles(std::span<const Vertex> vertices) override;

protected:
    void ApplyClip(const IntRect* clip) override;

private:
    enum class Kind : std::uint8_t { Clear, Rect, Rects, Texture, Triangles, Clip, NoClip };
    struct Command {
        Kind kind = Kind::Rect;
        Flip flip = Flip::None;
        const Texture* texture = nullptr;
        std::uint64_t textureId = 0;
        std::uint64_t textureVersion = 0;
        IntRect source;
        IntRect screen;
        Color color;
        std::uint32_t first = 0; // into the rect or vertex pool
        std::uint32_t count = 0;

        bool operator==(const Command& other) const;
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<IntRect> rects;
        std::vector<Vertex> vertices;
        void Clear() {
            commands.clear();
            rects.clear();
            vertices.clear();
        }
    };

    Vector2Int size;
    Frame current;
    Frame last;
    bool lastValid = false;
};

} // namespace Engine
