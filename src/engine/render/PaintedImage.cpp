/*
 * Shows a sprite coloured by a paint material, keeping the composed pixels until their inputs
 * change. Draw goes through Composed, which compares the sprite, material and version with those
 * of the last composition and runs the compositor only on a difference.
 */
#include "engine/render/PaintedImage.h"

#include "engine/render/DrawContext.h"
#include "engine/render/PaintMaterial.h"

namespace Engine {

PaintedImage::PaintedImage(std::string name, const Sprite* sprite) : Node(std::move(name)), sprite(sprite) {}

void PaintedImage::SetNativeSize() {
    if (sprite != nullptr) {
        SetSize(sprite->Size());
    }
}

// The clone shares the borrowed material but not the composed pixels, which it makes for itself on
// first use.
std::unique_ptr<Node> PaintedImage::CloneSelf() const {
    auto clone = std::make_unique<PaintedImage>(Name(), sprite);
    clone->material = material;
    clone->color = color;
    return clone;
}

const Texture& PaintedImage::Composed() const {
    if (sprite == nullptr) {
        composed.Resize(0, 0);
        // Forgetting the sprite makes a later return to the same one compose again, as the pixels
        // are gone.
        composedSprite = nullptr;
        return composed;
    }
    const std::uint64_t version = material != nullptr ? material->Version() : 0;
    if (sprite != composedSprite || material != composedMaterial || version != composedVersion) {
        // Without a material the regions take the default white, shaded by their greys.
        static const PaintMaterial unpainted;
        ComposePaintedSprite(*sprite, material != nullptr ? *material : unpainted, composed);
        composedSprite = sprite;
        composedMaterial = material;
        composedVersion = version;
    }
    return composed;
}

void PaintedImage::Draw(DrawContext& context) const {
    // Checked before Composed, so an invisible image costs no composition.
    if (color.a <= 0 || sprite == nullptr) {
        return;
    }
    const Texture& pixels = Composed();
    if (pixels.Empty()) {
        return;
    }
    Flip mirrored = Flip::None;
    const IntRect screen = context.ToScreen(context.localRect, &mirrored);
    context.renderer.DrawTexture(pixels, {0, 0, pixels.Width(), pixels.Height()}, screen, color, mirrored);
}

LayoutSizes PaintedImage::ContentLayoutSizes(Axis axis) const {
    if (sprite == nullptr) {
        return {};
    }
    return {0, sprite->Size()[axis], 0};
}

} // namespace Engine
