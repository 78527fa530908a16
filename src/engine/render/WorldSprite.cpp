/*
 * Draws one sprite around a node's position, sized in world units and placed by its pivot.
 */
#include "engine/render/WorldSprite.h"

#include "engine/render/DrawContext.h"
#include "engine/render/Sprite.h"

namespace Engine {

WorldSprite::WorldSprite(std::string name, const Sprite* sprite) : Node(std::move(name)), sprite(sprite) {
    Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
}

void WorldSprite::SetSorting(SortingLayer layer, int order) {
    SetDrawLayer(DrawLayer{layer, order, true});
}

FloatRect WorldSprite::SpriteRect() const {
    if (sprite == nullptr) {
        return {};
    }
    // A 16 x 16 sprite at 8 pixels per unit is 2 x 2 units; a pivot of (0.5, 0.5) puts its corner
    // at (-1, -1).
    const Vector2 size = sprite->Size() / pixelsPerUnit;
    return {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
}

void WorldSprite::Draw(DrawContext& context) const {
    if (sprite == nullptr || sprite->texture == nullptr || color.a <= 0) {
        return;
    }
    // ToScreen receives a pointer to this copy, so the stored flip stays untouched.
    Flip mirrored = flip;
    const IntRect screen = context.ToScreen(SpriteRect(), &mirrored);
    context.renderer.DrawTexture(*sprite->texture, sprite->source, screen, color, mirrored);
}

} // namespace Engine
