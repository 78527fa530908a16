/*
 * Draws a node's rectangle as a flat colour, a stretched sprite, a nine-piece sliced sprite or a
 * partly filled bar. Draw settles the area first, shrinking it if the aspect is to be kept, then
 * passes it to DrawSliced or DrawFilled or draws it whole. Textures go through the context's
 * ToScreen, which snaps the rectangle and adds the flips of a negative scale to the image's own.
 * Areas have y up while sprite rows run downward, so the vertical steps treat the two in opposite
 * order.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawContext.h"
#include "engine/render/Sprite.h"

namespace Engine {

Image::Image(std::string name, const Sprite* sprite) : Node(std::move(name)), sprite(sprite) {}

void Image::SetFillAmount(float value) {
    // DrawFilled relies on this range: above 1 it would take more pixels than the sprite has.
    fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void Image::SetFillMethod(FillMethod method, bool fromEnd) {
    fillMethod = method;
    fillFromEnd = fromEnd;
}

void Image::SetNativeSize() {
    if (sprite != nullptr) {
        SetSize(sprite->Size());
    }
}

LayoutSizes Image::ContentLayoutSizes(Axis axis) const {
    if (sprite == nullptr) {
        return {};
    }
    const float preferred = sprite->Size()[axis];
    float minimum = 0;
    if (type == ImageType::Sliced) {
        // A sliced picture can shrink until just its borders are left: borders of 4 and 4 give a
        // minimum of 8.
        minimum = axis == Axis::Horizontal ? sprite->border.left + sprite->border.right
                                           : sprite->border.bottom + sprite->border.top;
    }
    return {minimum, preferred, 0};
}

void Image::Draw(DrawContext& context) const {
    if (color.a <= 0) {
        return;
    }
    FloatRect area = context.localRect;
    if (sprite == nullptr || sprite->texture == nullptr) {
        context.renderer.FillRect(context.ToScreen(area), color);
        return;
    }
    if (preserveAspect && sprite->Width() > 0 && sprite->Height() > 0 && area.width > 0 && area.height > 0) {
        // The smaller ratio fits both ways: a 20x20 sprite in a 100x50 area scales by 2.5 to 50x50
        // and moves 25 right to stay centred.
        const float fit = std::min(area.width / sprite->Width(), area.height / sprite->Height());
        const Vector2 size{sprite->Width() * fit, sprite->Height() * fit};
        area = {area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x, size.y};
    }
    // With no borders there is nothing to slice, so a sliced image is then drawn stretched like a
    // plain one.
    if (type == ImageType::Sliced && !sprite->border.Empty()) {
        DrawSliced(context, area);
        return;
    }
    if (type == ImageType::Filled) {
        DrawFilled(context, area);
        return;
    }
    // Starts from the image's own flip because ToScreen combines by exclusive or: a horizontal
    // flip under a negative x scale cancels out.
    Flip mirrored = flip;
    const IntRect screen = context.ToScreen(area, &mirrored);
    context.renderer.DrawTexture(*sprite->texture, sprite->source, screen, color, mirrored);
}

void Image::DrawSliced(DrawContext& context, FloatRect area) const {
    const SpriteBorder& border = sprite->border;
    const IntRect& source = sprite->source;
    // Borders shrink together when the rect is smaller than both of them.
    const float fitX = std::min(1.0f, area.width / std::max(1, border.left + border.right));
    const float fitY = std::min(1.0f, area.height / std::max(1, border.bottom + border.top));
    // Borders of 4 and 4 in a width of 6 scale by 0.75 to 3 and 3; the middle column is then empty
    // and skipped. The source borders below keep their full size, so the corners are squeezed
    // rather than cut.
    const float left = std::floor(border.left * fitX);
    const float right = std::floor(border.right * fitX);
    const float bottom = std::floor(border.bottom * fitY);
    const float top = std::floor(border.top * fitY);
    // Columns and rows of the destination (y up) and of the source (y down, so the top row comes first).
    const float xs[4] = {area.x, area.x + left, area.x + area.width - right, area.x + area.width};
    const float ys[4] = {area.y, area.y + bottom, area.y + area.height - top, area.y + area.height};
    const int sx[4] = {source.x, source.x + border.left, source.x + source.width - border.right,
                       source.x + source.width};
    // Runs from the bottom edge up to match ys. For 16 rows from 0 with borders of 4 it is 16, 12,
    // 4, 0, so row 0 takes the 4 source rows from 12.
    const int sy[4] = {source.y + source.height, source.y + source.height - border.bottom, source.y + border.top,
                       source.y};
    const bool mirrorX = HasFlip(flip, Flip::Horizontal);
    const bool mirrorY = HasFlip(flip, Flip::Vertical);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            FloatRect piece{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            const IntRect part{sx[column], sy[row + 1], sx[column + 1] - sx[column], sy[row] - sy[row + 1]};
            if (piece.width <= 0 || piece.height <= 0 || part.Empty()) {
                continue;
            }
            // An explicit flip mirrors the pieces' places inside the rect as well as their pixels.
            if (mirrorX) {
                // In an area from 0 to 30, a left piece 4 wide moves from 0 to 26.
                piece.x = area.x + (area.x + area.width) - (piece.x + piece.width);
            }
            if (mirrorY) {
                piece.y = area.y + (area.y + area.height) - (piece.y + piece.height);
            }
            Flip mirrored = flip;
            const IntRect screen = context.ToScreen(piece, &mirrored);
            context.renderer.DrawTexture(*sprite->texture, part, screen, color, mirrored);
        }
    }
}

void Image::DrawFilled(DrawContext& context, FloatRect area) const {
    IntRect source = sprite->source;
    const bool horizontal = fillMethod == FillMethod::Horizontal;
    const int full = horizontal ? source.width : source.height;
    // Whole art pixels only: a bar grows one pixel at a time.
    const int shown = static_cast<int>(std::floor(full * fillAmount + 1e-4f));
    // Also keeps a sprite of no size from reaching the division below. The small addition above
    // saves a pixel when the product lands a hair under a whole number.
    if (shown <= 0) {
        return;
    }
    const float fraction = static_cast<float>(shown) / full;
    if (horizontal) {
        const float width = area.width * fraction;
        // Source and area are cut by the same share, so pixels keep their scale: with 5 of 20
        // columns shown in a width of 40, filling from the end skips 15 columns and 30 units.
        if (fillFromEnd) {
            source.x += full - shown;
            area.x += area.width - width;
        }
        source.width = shown;
        area.width = width;
    } else {
        // Vertical fills grow from the bottom, which is the end of the source rows.
        const float height = area.height * fraction;
        // From the top, the area moves up and the source already starts at its top row. From the
        // bottom, the area stays and the upper source rows are skipped: 6 of them when 4 of 10
        // show.
        if (fillFromEnd) {
            area.y += area.height - height;
        } else {
            source.y += full - shown;
        }
        source.height = shown;
        area.height = height;
    }
    Flip mirrored = flip;
    const IntRect screen = context.ToScreen(area, &mirrored);
    context.renderer.DrawTexture(*sprite->texture, source, screen, color, mirrored);
}

} // namespace Engine
