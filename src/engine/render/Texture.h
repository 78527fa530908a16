#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

// Pixels kept in memory as 0xAARRGGBB, top row first. A renderer uploads them on first use and again after
// each change (the version moves), so pictures can be drawn by any renderer and composed on the CPU.
class Texture {
public:
    Texture();
    Texture(int width, int height, std::uint32_t fill = 0);
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    ~Texture() = default;

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void SetPixel(int x, int y, std::uint32_t argb) {
        pixels[static_cast<std::size_t>(y) * width + x] = argb;
        ++version;
    }
    std::span<const std::uint32_t> Pixels() const { return pixels; }
    // Direct writes; the version moves now, so call this before writing.
    std::span<std::uint32_t> EditPixels() {
        ++version;
        return pixels;
    }
    void Resize(int newWidth, int newHeight, std::uint32_t fill = 0);

    // Identity for renderers' caches; a copy is a new identity.
    std::uint64_t Id() const { return id; }
    std::uint64_t Version() const { return version; }
    // Reads as expired once this texture is gone, so caches can let go of its uploads.
    std::weak_ptr<const bool> Lifetime() const { return life; }

private:
    std::uint64_t id;
    std::uint64_t version = 1;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::shared_ptr<const bool> life;
};

} // namespace Engine
