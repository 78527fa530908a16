#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace Engine {

// Draws on an SDL_Renderer: a window's, or the software renderer of an off-screen surface. Textures are
// uploaded on first use and again when they change; mirrored draws use mirrored uploads. In software, art
// drawn at a whole-number scale uses an upload made at that scale, and opaque parts are copied without
// blending, so most draws take SDL's plain-copy paths instead of its per-pixel scaling blend.
class SdlRenderer final : public Renderer {
public:
    // The SDL renderer must outlive this object.
    explicit SdlRenderer(SDL_Renderer& renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vector2Int OutputSize() const override;
    void Clear(Color color) override;
    void FillRect(IntRect screen, Color color) override;
    void DrawTexture(const Texture& texture, IntRect source, IntRect screen, Color tint, Flip flip) override;
    void DrawTriangles(std::span<const Vertex> vertices) override;
    void FillRects(std::span<const IntRect> screen, Color color) override;

    SDL_Renderer& Native() const { return renderer; }
    std::size_t UploadCount() const { return uploads.size(); }

protected:
    void ApplyClip(const IntRect* clip) override;

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::weak_ptr<const bool> life;
        int width = 0;
        int height = 0;
    };
    SDL_Texture* Prepare(const Texture& texture, Flip flip, int scale);
    bool ClippedAway() const;
    bool IsOpaque(const Texture& texture, IntRect source);
    void ForgetDeadTextures();

    SDL_Renderer& renderer;
    std::unordered_map<std::uint64_t, Upload> uploads; // by texture id, scale and flip
    std::vector<SDL_Vertex> geometry;                  // kept to avoid an allocation per line
    std::vector<SDL_Rect> rects;
    std::unordered_map<std::uint64_t, bool> opaqueParts; // by texture, version and part
    int framesSinceSweep = 0;
    bool software = false;
};

} // namespace Engine
