#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace Engine {

class Texture;
struct Sprite;

// What a painted body is drawn with: a colour per paint region ("_Color1" to "_Color3") and an optional overlay
// texture ("_OverlayTexture") laid over the painted pixels. A region's colour covers the region's own colour by
// its alpha, so a fully transparent paint shows the body as authored.
class PaintMaterial {
public:
    static constexpr int REGIONS = 3;
    static constexpr std::string_view OVERLAY_TEXTURE = "_OverlayTexture";

    PaintMaterial() = default;
    // The regions' own colours, which also start as their paint.
    explicit PaintMaterial(const std::array<Color, REGIONS>& ownColors) : own(ownColors), paint(ownColors) {}
    // A copy is a material of its own, with a version of its own.
    PaintMaterial(const PaintMaterial& other) : own(other.own), paint(other.paint), overlay(other.overlay) {}
    PaintMaterial& operator=(const PaintMaterial& other) {
        own = other.own;
        paint = other.paint;
        overlay = other.overlay;
        MarkChanged();
        return *this;
    }

    // "_Color1" for region 1, and so on.
    static std::string ColorProperty(int region) { return "_Color" + std::to_string(region); }

    // False, and nothing changed, for a property the material does not have.
    bool SetColor(std::string_view property, Color color);
    std::optional<Color> GetColor(std::string_view property) const;
    bool SetTexture(std::string_view property, const Texture* texture);
    const Texture* GetTexture(std::string_view property) const;

    // The colour region 1 to 3 is drawn in: the paint over the region's own colour.
    Color RegionColor(int region) const;
    const Texture* Overlay() const { return overlay; }

    // Moves on every change, so drawings made from the material know when to be made again.
    // Unique across materials, so a drawing never mistakes one material for another at the same address.
    std::uint64_t Version() const { return version; }
    void MarkChanged() { version = NextVersion(); }

private:
    static std::optional<int> RegionOf(std::string_view property);
    static std::uint64_t NextVersion();

    std::array<Color, REGIONS> own{Color::White(), Color::White(), Color::White()};
    std::array<Color, REGIONS> paint{Color::White(), Color::White(), Color::White()};
    const Texture* overlay = nullptr; // borrowed; the texture outlives the material's use
    std::uint64_t version = NextVersion();
};

// The CPU compositor of painted bodies: the sprite's frame into `out` (resized to the frame), its paint-region
// pixels coloured by the material. A region pixel's grey level is its shade: 230 is the colour itself, darker
// greys shade it, lighter ones lighten it. The overlay is tiled from the frame's top-left corner and laid over
// the painted pixels only, by its alpha and with their shade. Pixels outside the regions are copied as they are.
void ComposePaintedSprite(const Sprite& sprite, const PaintMaterial& material, Texture& out);

} // namespace Engine
