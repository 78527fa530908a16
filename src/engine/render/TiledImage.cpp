/*
 * Fills a rect with side-by-side copies of a sprite, shifted left by an offset. Update advances
 * the offset by speed, SetOffset wraps it into one tile, and Draw starts partway into the first
 * tile.
 */
#include "engine/render/TiledImage.h"

#include <cmath>

#include "engine/render/DrawContext.h"
#include "engine/render/Sprite.h"

namespace Engine {

TiledImage::TiledImage(std::string name, const Sprite* sprite) : Node(std::move(name)), sprite(sprite) {}

void TiledImage::SetOffset(float value) {
    const float tile = sprite != nullptr ? static_cast<float>(sprite->Width()) : 0;
    // Floor also wraps negative values: with a tile of 16, -3 becomes -3 + 16 = 13 and 35 becomes
    // 3.
    offset = tile > 0 ? value - std::floor(value / tile) * tile : 0;
}

void TiledImage::SetSpeed(float pixelsPerSecond, TimeKind time) {
    speed = pixelsPerSecond;
    timeKind = time;
}

void TiledImage::Update() {
    if (speed == 0) {
        return;
    }
    SetOffset(offset + speed * Clock().DeltaTimeOf(timeKind));
}

void TiledImage::Draw(DrawContext& context) const {
    if (sprite == nullptr || sprite->texture == nullptr || color.a <= 0 || sprite->Width() <= 0) {
        return;
    }
    const FloatRect area = context.localRect;
    const int tileWidth = sprite->Width();
    const float height = std::min(area.height, static_cast<float>(sprite->Height()));
    const int shown = static_cast<int>(height);
    // Whole art pixels, so every tile lands on the grid.
    const int shift = static_cast<int>(std::floor(offset));
    float x = area.x;
    const float right = area.x + area.width;
    // SetSprite leaves the offset alone, so it may exceed a narrower new tile.
    int column = shift % tileWidth;
    while (x < right) {
        // With tile 16, shift 13 and a rect 40 wide, the pieces are 3, 16, 16 and 5.
        const int width = std::min(tileWidth - column, static_cast<int>(std::ceil(right - x)));
        IntRect source = sprite->source;
        source.x += column;
        source.width = width;
        // A rect shorter than the sprite cuts off the sprite's top rows.
        source.y += sprite->Height() - shown;
        source.height = shown;
        const IntRect screen = context.ToScreen(FloatRect{x, area.y, static_cast<float>(width), height});
        context.renderer.DrawTexture(*sprite->texture, source, screen, color, Flip::None);
        x += static_cast<float>(width);
        column = 0;
    }
}

} // namespace Engine
