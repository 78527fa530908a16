/*
 * Keeps a pixel buffer together with the identity that renderers' caches follow. Construction and
 * copying take a new id, while assignment and Resize keep the id and move the version on, so a
 * cached upload is refreshed rather than orphaned.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace Engine {
namespace {
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace

Texture::Texture() : id(NextTextureId()), life(std::make_shared<const bool>(true)) {}

Texture::Texture(int width, int height, std::uint32_t fill) : Texture() {
    Resize(width, height, fill);
}

Texture::Texture(const Texture& other)
    : id(NextTextureId()), width(other.width), height(other.height), pixels(other.pixels),
      life(std::make_shared<const bool>(true)) {}

Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        width = other.width;
        height = other.height;
        pixels = other.pixels;
        ++version;
    }
    return *this;
}

// The new object takes over the id and lifetime token, so existing uploads stay valid for it. The
// source gets fresh ones and remains usable as an empty texture.
Texture::Texture(Texture&& other) noexcept
    : id(other.id), version(other.version), width(other.width), height(other.height), pixels(std::move(other.pixels)),
      life(std::move(other.life)) {
    other.id = NextTextureId();
    other.width = other.height = 0;
    other.life = std::make_shared<const bool>(true);
}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        pixels = std::move(other.pixels);
        // A moved-from vector has unspecified contents; clearing it keeps its length in step with
        // the zero size.
        other.pixels.clear();
        ++version;
    }
    return *this;
}

void Texture::Resize(int newWidth, int newHeight, std::uint32_t fill) {
    width = std::max(0, newWidth);
    height = std::max(0, newHeight);
    pixels.assign(static_cast<std::size_t>(width) * height, fill);
    ++version;
}

} // namespace Engine
