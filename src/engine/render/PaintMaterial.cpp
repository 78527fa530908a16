/*
 * Holds the colours and overlay of a paintable body and bakes them into a texture on the CPU.
 * Properties are addressed by name, and a successful set moves the material's version, by which
 * holders of a baked picture can tell that it is stale. ComposePaintedSprite asks the material for
 * its three blended colours once, then walks the sprite's frame pixel by pixel and recolours those
 * that the sheet assigns to a region.
 */
#include "engine/render/PaintMaterial.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

constexpr float FULL_SHADE = 230.0f; // the grey level that stands for the paint colour itself

// Turns 0..1 into a rounded byte, 0.5 into 128. The clamp matters because a grey of 255 gives a
// shade of about 1.11, which could otherwise spill into the next channel.
std::uint32_t Channel(float value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

// Counting starts at 1, so 0 is free to mean "no material", as PaintedImage uses it.
std::uint64_t PaintMaterial::NextVersion() {
    static std::uint64_t last = 0; // main thread only, like all drawing
    return ++last;
}

std::optional<int> PaintMaterial::RegionOf(std::string_view property) {
    for (int region = 1; region <= REGIONS; ++region) {
        if (property == ColorProperty(region)) {
            return region;
        }
    }
    return std::nullopt;
}

bool PaintMaterial::SetColor(std::string_view property, Color color) {
    const std::optional<int> region = RegionOf(property);
    if (!region) {
        return false;
    }
    paint[static_cast<std::size_t>(*region - 1)] = color;
    // The version moves even when the colour is the same as before.
    MarkChanged();
    return true;
}

std::optional<Color> PaintMaterial::GetColor(std::string_view property) const {
    const std::optional<int> region = RegionOf(property);
    if (!region) {
        return std::nullopt;
    }
    return paint[static_cast<std::size_t>(*region - 1)];
}

bool PaintMaterial::SetTexture(std::string_view property, const Texture* texture) {
    if (property != OVERLAY_TEXTURE) {
        return false;
    }
    // Null is accepted and takes the overlay away.
    overlay = texture;
    MarkChanged();
    return true;
}

const Texture* PaintMaterial::GetTexture(std::string_view property) const {
    return property == OVERLAY_TEXTURE ? overlay : nullptr;
}

Color PaintMaterial::RegionColor(int region) const {
    if (region < 1 || region > REGIONS) {
        return Color::White();
    }
    const Color& over = paint[static_cast<std::size_t>(region - 1)];
    const Color& under = own[static_cast<std::size_t>(region - 1)];
    const float a = std::clamp(over.a, 0.0f, 1.0f);
    // The paint's alpha serves only as the blend weight, so both ends are made opaque: paint 1
    // over own 0 at alpha 0.25 gives 0.25.
    return Color::Lerp(under.WithAlpha(1), over.WithAlpha(1), a);
}

void ComposePaintedSprite(const Sprite& sprite, const PaintMaterial& material, Texture& out) {
    const IntRect& source = sprite.source;
    // A texture that already has the frame's size is reused, so repainting needs no resize.
    if (out.Width() != source.width || out.Height() != source.height) {
        out.Resize(source.width, source.height, 0);
    }
    const std::span<std::uint32_t> pixels = out.EditPixels();
    if (sprite.texture == nullptr) {
        // The texture may still hold an earlier picture, so it is cleared.
        std::fill(pixels.begin(), pixels.end(), 0u);
        return;
    }
    const Texture& from = *sprite.texture;
    const Texture* overlay = material.Overlay();
    const bool tiled = overlay != nullptr && !overlay->Empty();
    const std::array<Color, 3> colors{material.RegionColor(1), material.RegionColor(2), material.RegionColor(3)};
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const int sx = source.x + x;
            const int sy = source.y + y;
            // Parts of the frame that lie outside the texture become transparent.
            std::uint32_t pixel =
                sx < from.Width() && sy < from.Height() && sx >= 0 && sy >= 0 ? from.Pixel(sx, sy) : 0u;
            const int region = sprite.sheet != nullptr ? sprite.sheet->PaintRegionAt(sx, sy) : 0;
            if (region > 0) {
                // The lowest byte, blue, stands for the grey level, as region pixels are expected
                // to be grey: 115 gives a shade of 0.5.
                const float shade = static_cast<float>(pixel & 255u) / FULL_SHADE;
                Color color = colors[static_cast<std::size_t>(region - 1)];
                if (tiled) {
                    // The remainder repeats the overlay: with a width of 16, x 18 reads column 2.
                    const Color decal = Color::FromArgb(overlay->Pixel(x % overlay->Width(), y % overlay->Height()));
                    color = Color::Lerp(color, decal.WithAlpha(1), decal.a);
                }
                // The sprite's own alpha is kept, so painting does not alter the outline.
                pixel = (pixel & 0xFF000000u) | Channel(color.r * shade) << 16 | Channel(color.g * shade) << 8 |
                        Channel(color.b * shade);
            }
            pixels[static_cast<std::size_t>(y) * source.width + x] = pixel;
        }
    }
}

} // namespace Engine
