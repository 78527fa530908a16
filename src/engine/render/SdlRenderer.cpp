/*
 * Draws through SDL's 2D renderer and keeps a cache of SDL textures made from the engine's own
 * pixels. A texture draw settles whether blending is needed, fetches or builds an upload for the
 * wanted flip and scale, then copies the matching part to the screen. An upload is refreshed at
 * its next use after the texture's version changes, and Clear counts towards the sweep that frees
 * uploads whose texture has gone. The draw calls set their own blend mode, so none depends on what
 * the call before left behind.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {
// Counted in calls of Clear.
constexpr int SWEEP_FRAMES = 300;
// Prepare has six bits of its key for the scale, so this must stay below 64.
constexpr int MAX_PRESCALE = 8;
constexpr std::size_t MAX_OPAQUE_PARTS = 8192;

// Whether every pixel of a part of a texture is opaque; a part that is can be copied without blending.
bool Opaque(const Texture& texture, IntRect source) {
    for (int y = source.y; y < source.y + source.height; ++y) {
        for (int x = source.x; x < source.x + source.width; ++x) {
            if ((texture.Pixel(x, y) >> 24) != 255) {
                return false;
            }
        }
    }
    return true;
}

// Clamping first keeps the cast in range, and the added 0.5 rounds to nearest: 0.5 gives 127.5 +
// 0.5 = 128.
std::uint8_t Byte(float component) {
    return static_cast<std::uint8_t>(component <= 0 ? 0 : component >= 1 ? 255 : component * 255.0f + 0.5f);
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer& renderer) : renderer(renderer) {
    SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Frees the uploads but not the SDL renderer, which must still exist at this point.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, upload] : uploads) {
        SDL_DestroyTexture(upload.texture);
    }
}

Vector2Int SdlRenderer::OutputSize() const {
    Vector2Int size;
    SDL_GetRendererOutputSize(&renderer, &size.x, &size.y);
    return size;
}

void SdlRenderer::Clear(Color color) {
    if (++framesSinceSweep >= SWEEP_FRAMES) {
        framesSinceSweep = 0;
        ForgetDeadTextures();
    }
    SDL_SetRenderDrawColor(&renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderClear(&renderer);
}

void SdlRenderer::ApplyClip(const IntRect* clip) {
    if (clip == nullptr) {
        SDL_RenderSetClipRect(&renderer, nullptr);
        return;
    }
    const SDL_Rect rect{clip->x, clip->y, clip->width, clip->height};
    SDL_RenderSetClipRect(&renderer, &rect);
}

// True when nested clips do not meet and Intersect has left a zero size; the draw calls then stop
// before they scan or upload anything.
bool SdlRenderer::ClippedAway() const {
    const IntRect* clip = CurrentClip();
    return clip != nullptr && clip->Empty();
}

void SdlRenderer::DrawTriangles(std::span<const Vertex> vertices) {
    if (vertices.size() < 3 || ClippedAway()) {
        return;
    }
    geometry.clear();
    bool opaque = true;
    for (const Vertex& vertex : vertices) {
        // One translucent vertex makes the whole batch blend, as the mode covers the single call
        // below.
        opaque = opaque && vertex.color.a >= 1;
        geometry.push_back(SDL_Vertex{
            SDL_FPoint{vertex.position.x, vertex.position.y},
            SDL_Color{Byte(vertex.color.r), Byte(vertex.color.g), Byte(vertex.color.b), Byte(vertex.color.a)},
            SDL_FPoint{0, 0}});
    }
    SDL_SetRenderDrawBlendMode(&renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Vertices that make no full triangle are cut off: 7 give 7 / 3 * 3 = 6.
    const int count = static_cast<int>(geometry.size() / 3 * 3);
    SDL_RenderGeometry(&renderer, nullptr, geometry.data(), count, nullptr, 0);
}

void SdlRenderer::FillRects(std::span<const IntRect> screen, Color color) {
    if (screen.empty() || color.a <= 0 || ClippedAway()) {
        return;
    }
    rects.clear();
    for (const IntRect& rect : screen) {
        if (!rect.Empty()) {
            rects.push_back(SDL_Rect{rect.x, rect.y, rect.width, rect.height});
        }
    }
    SDL_SetRenderDrawBlendMode(&renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(&renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderFillRects(&renderer, rects.data(), static_cast<int>(rects.size()));
}

void SdlRenderer::FillRect(IntRect screen, Color color) {
    if (screen.Empty() || color.a <= 0 || ClippedAway()) {
        return;
    }
    // An opaque fill needs no blending, which in software is the difference between a copy and a blend.
    const bool opaque = color.a >= 1;
    SDL_SetRenderDrawBlendMode(&renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(&renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    const SDL_Rect rect{screen.x, screen.y, screen.width, screen.height};
    SDL_RenderFillRect(&renderer, &rect);
}

void SdlRenderer::ForgetDeadTextures() {
    for (auto it = uploads.begin(); it != uploads.end();) {
        if (it->second.life.expired()) {
            // The SDL texture must go before its entry, which holds the pointer to it. erase
            // returns the next iterator, as the old one is no longer valid.
            SDL_DestroyTexture(it->second.texture);
            it = uploads.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderer::Prepare(const Texture& texture, Flip flip, int scale) {
    // Flip takes bits 0 and 1, the scale bits 2 to 7 and the id the rest: id 5 at scale 2, flipped
    // horizontally, is 1280 + 8 + 1 = 1289.
    const std::uint64_t key =
        texture.Id() << 8 | static_cast<std::uint64_t>(scale) << 2 | static_cast<std::uint64_t>(flip);
    Upload& upload = uploads[key];
    if (upload.texture != nullptr && upload.version == texture.Version()) {
        return upload.texture;
    }
    const int width = texture.Width() * scale;
    const int height = texture.Height() * scale;
    // An SDL texture keeps the size it was made with, so a changed size needs a new one; otherwise
    // only the pixels are replaced.
    if (upload.texture == nullptr || upload.width != width || upload.height != height) {
        if (upload.texture != nullptr) {
            SDL_DestroyTexture(upload.texture);
        }
        upload.texture =
            SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (upload.texture == nullptr) {
            Log::Error(std::string("[SdlRenderer] Cannot create a texture: ") + SDL_GetError());
            // This ends the life of the entry that upload refers to, so it must not be used
            // afterwards. The next draw tries again.
            uploads.erase(key);
            return nullptr;
        }
        upload.width = width;
        upload.height = height;
    }
    upload.version = texture.Version();
    upload.life = texture.Lifetime();
    const std::span<const std::uint32_t> pixels = texture.Pixels();
    if (flip == Flip::None && scale == 1) {
        SDL_UpdateTexture(upload.texture, nullptr, pixels.data(), width * 4);
        return upload.texture;
    }
    const int sourceWidth = texture.Width();
    const int sourceHeight = texture.Height();
    std::vector<std::uint32_t> made(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int row = y / scale;
        const int fromY = HasFlip(flip, Flip::Vertical) ? sourceHeight - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            // Each source pixel becomes a square of scale by scale. With a source width of 4,
            // scale 2 and a horizontal flip, x = 5 is column 2 and reads from 4 - 1 - 2 = 1.
            const int column = x / scale;
            const int fromX = HasFlip(flip, Flip::Horizontal) ? sourceWidth - 1 - column : column;
            made[static_cast<std::size_t>(y) * width + x] =
                pixels[static_cast<std::size_t>(fromY) * sourceWidth + fromX];
        }
    }
    SDL_UpdateTexture(upload.texture, nullptr, made.data(), width * 4);
    return upload.texture;
}

bool SdlRenderer::IsOpaque(const Texture& texture, IntRect source) {
    // Scanning a part every frame costs more than the copy it saves; a part is scanned once per version.
    if (opaqueParts.size() > MAX_OPAQUE_PARTS) {
        opaqueParts.clear();
    }
    // The version is part of the key, so changed pixels are scanned anew; older answers stay until
    // the map is emptied.
    std::uint64_t key = texture.Id() * 0x9E3779B97F4A7C15ull ^ texture.Version();
    for (const int value : {source.x, source.y, source.width, source.height}) {
        key = (key ^ static_cast<std::uint32_t>(value)) * 0x100000001B3ull;
    }
    const auto found = opaqueParts.find(key);
    if (found != opaqueParts.end()) {
        return found->second;
    }
    const bool opaque = Opaque(texture, source);
    opaqueParts.emplace(key, opaque);
    return opaque;
}

void SdlRenderer::DrawTexture(const Texture& texture, IntRect source, IntRect screen, Color tint, Flip flip) {
    if (screen.Empty() || source.Empty() || texture.Empty() || tint.a <= 0 || ClippedAway()) {
        return;
    }
    const bool white = tint.r >= 1 && tint.g >= 1 && tint.b >= 1;
    // A translucent tint needs blending whatever the pixels are, so the scan is skipped for it.
    const bool opaque = tint.a >= 1 && IsOpaque(texture, source);
    // A whole-number scale of untinted art: draw from an upload at that scale, one pixel to one pixel.
    int scale = 1;
    if (software && white && screen.width % source.width == 0) {
        // An 8 by 8 part drawn at 24 by 24 gives factor 3; at 24 by 20, or with a factor above 8,
        // the scale stays 1 and SDL does the stretching.
        const int factor = screen.width / source.width;
        if (factor >= 2 && factor <= MAX_PRESCALE && screen.height == source.height * factor) {
            scale = factor;
        }
    }
    SDL_Texture* uploaded = Prepare(texture, flip, scale);
    if (uploaded == nullptr) {
        return;
    }
    if (HasFlip(flip, Flip::Horizontal)) {
        // The upload is mirrored as a whole, so the part lies at the mirrored place: in a texture
        // 16 wide, x = 2 with width 5 becomes 16 - 2 - 5 = 9.
        source.x = texture.Width() - source.x - source.width;
    }
    if (HasFlip(flip, Flip::Vertical)) {
        source.y = texture.Height() - source.y - source.height;
    }
    // SDL keeps these settings with the texture, and an upload is shared between draws, so each
    // draw must set them or it would inherit the last tint.
    SDL_SetTextureBlendMode(uploaded, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(uploaded, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(uploaded, Byte(tint.a));
    const SDL_Rect from{source.x * scale, source.y * scale, source.width * scale, source.height * scale};
    const SDL_Rect to{screen.x, screen.y, screen.width, screen.height};
    SDL_RenderCopy(&renderer, uploaded, &from, &to);
}

} // namespace Engine
