/*
 * Turns tagged text into a texture in stages and caches each one: the parsed text, a layout for
 * the wrap width, an unwrapped layout for measuring, and the baked pixels. Setters drop the stages
 * they affect, and LayoutFor rebuilds layouts on demand for drawing, measuring and link lookup.
 * Draw and LinkAt place the block through the same BlockRect, so links are found where the letters
 * appear. The caches are mutable, so const calls fill them.
 */
#include "engine/render/Text.h"

#include <cmath>

#include "engine/render/Assets.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Font.h"
#include "engine/scene/Scene.h"

namespace Engine {

Text::Text(std::string name, std::string text) : Node(std::move(name)), text(std::move(text)) {}

// A clone shares no caches: its baked texture is its own.
Text::Text(const Text& other)
    : Node(other), text(other.text), color(other.color), horizontal(other.horizontal), vertical(other.vertical),
      wrapping(other.wrapping), font(other.font), textSprites(other.textSprites), raycastTarget(other.raycastTarget) {}

// The parsed text survives, as it depends on the text alone; SetText drops it itself.
void Text::Changed() {
    layout.reset();
    unwrapped.reset();
    bakedCurrent = false;
}

void Text::SetText(std::string value) {
    if (value == text) {
        return;
    }
    text = std::move(value);
    parsed.reset();
    Changed();
}

void Text::SetColor(Color value) {
    // Alpha is applied when drawing; only the colour is in the baked pixels.
    if (value.r != color.r || value.g != color.g || value.b != color.b) {
        // The layouts stay valid, since the colour is first used when baking.
        bakedCurrent = false;
    }
    color = value;
}

void Text::SetAlignment(HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment) {
    // Horizontal alignment is an input of the layout, so changing it rebuilds. Vertical alignment
    // only moves the finished block in BlockRect and costs nothing.
    if (horizontalAlignment != horizontal) {
        horizontal = horizontalAlignment;
        Changed();
    }
    vertical = verticalAlignment;
}

void Text::SetWrapping(TextWrapping value) {
    if (value != wrapping) {
        wrapping = value;
        Changed();
    }
}

void Text::SetFont(const Font* value) {
    // The font is not owned and must outlive its use here. Null returns to the scene's font, and
    // setting the same font again still forces a rebuild.
    font = value;
    Changed();
}

void Text::SetTextSprites(const SpriteSheet* value) {
    textSprites = value;
    Changed();
}

// Null when the text has no font of its own and no scene with assets; it then measures as 0 and
// draws nothing.
const Font* Text::GetFont() const {
    if (font != nullptr) {
        return font;
    }
    const Scene* scene = GetScene();
    return scene != nullptr && scene->GetAssets() != nullptr ? &scene->GetAssets()->DefaultFont() : nullptr;
}

const SpriteSheet* Text::GetTextSprites() const {
    if (textSprites != nullptr) {
        return textSprites;
    }
    const Scene* scene = GetScene();
    return scene != nullptr && scene->GetAssets() != nullptr ? scene->GetAssets()->TextSprites() : nullptr;
}

const RichText& Text::Parsed() const {
    if (!parsed) {
        parsed = ParseRichText(text);
    }
    return *parsed;
}

int Text::WrapWidth() const {
    if (wrapping == TextWrapping::NoWrap) {
        return -1;
    }
    // The small addition absorbs float error from layout: a width of 99.9996 counts as 100, not
    // 99, which could wrap the last word. The -1 above stands for no wrapping.
    return std::max(0, static_cast<int>(std::floor(Size().x + 0.001f)));
}

// The result points into a cache. It holds until a setter drops that layout, the font changes, or
// a wrapped layout is asked for at another width.
const TextLayout* Text::LayoutFor(int maxWidth) const {
    const Font* current = GetFont();
    if (current == nullptr) {
        return nullptr;
    }
    // Compared on each call because the scene's font can change without any setter of this node
    // running, for example when the node joins another scene.
    if (current != layoutFont) {
        layout.reset();
        unwrapped.reset();
        bakedCurrent = false;
        layoutFont = current;
    }
    TextLayoutOptions options;
    options.alignment = horizontal;
    options.sprites = GetTextSprites();
    const Scene* scene = GetScene();
    if (scene != nullptr && scene->GetAssets() != nullptr) {
        options.missingSprite = &scene->GetAssets()->Sprites().Placeholder();
    }
    // The unwrapped layout has its own cache, so measuring the preferred width does not throw away
    // the wrapped layout and the pixels baked from it.
    if (maxWidth < 0) {
        if (!unwrapped) {
            unwrapped = TextLayout::Build(Parsed(), *current, options);
        }
        return &*unwrapped;
    }
    if (!layout || layoutWidth != maxWidth) {
        options.maxWidth = maxWidth;
        layout = TextLayout::Build(Parsed(), *current, options);
        layoutWidth = maxWidth;
        // Another width can break the lines elsewhere, so the baked pixels no longer match.
        bakedCurrent = false;
    }
    return &*layout;
}

float Text::PreferredWidth() const {
    const TextLayout* measured = LayoutFor(-1);
    return measured != nullptr ? static_cast<float>(measured->Width()) : 0;
}

float Text::PreferredHeight() const {
    const TextLayout* measured = LayoutFor(WrapWidth());
    return measured != nullptr ? static_cast<float>(measured->Height()) : 0;
}

int Text::LineCount() const {
    const TextLayout* measured = LayoutFor(WrapWidth());
    return measured != nullptr ? measured->LineCount() : 0;
}

LayoutSizes Text::ContentLayoutSizes(Axis axis) const {
    // The height depends on the node's current width when wrapping, so the width has to be settled
    // before the vertical axis is asked for.
    return {0, axis == Axis::Horizontal ? PreferredWidth() : PreferredHeight(), 0};
}

FloatRect Text::BlockRect(const TextLayout& block, FloatRect area) const {
    const float alignX = horizontal == HorizontalAlignment::Left     ? 0.0f
                         : horizontal == HorizontalAlignment::Center ? 0.5f
                                                                     : 1.0f;
    // The floor keeps the offset whole: a block 50 wide in an area of 101 moves by 25, not 25.5. A
    // block wider than the area gets a negative offset when centred and sticks out on both sides.
    const float x = area.x + std::floor((area.width - block.Width()) * alignX);
    float fromTop = 0;
    if (vertical == VerticalAlignment::Middle) {
        // Centre the letters, from the top of the first line to the baseline of the last, so capitals sit in the
        // middle of a button.
        const Font* current = GetFont();
        // The room under the last baseline. With line height 12 and ascent 9 it is 3, so one line
        // in an area 20 high starts floor((20 - 9) / 2) = 5 below the top instead of 4.
        const int below = current != nullptr ? current->LineHeight() - current->Ascent() : 0;
        fromTop = std::floor((area.height - (block.Height() - below)) / 2);
    } else if (vertical == VerticalAlignment::Bottom) {
        fromTop = area.height - block.Height();
    }
    // Local y points up, while fromTop counts down from the upper edge.
    const float top = area.y + area.height - fromTop;
    return {x, top - block.Height(), static_cast<float>(block.Width()), static_cast<float>(block.Height())};
}

void Text::Draw(DrawContext& context) const {
    if (color.a <= 0) {
        return;
    }
    const TextLayout* current = LayoutFor(WrapWidth());
    if (current == nullptr || current->Width() == 0 || current->Height() == 0) {
        return;
    }
    // This check must follow LayoutFor, which clears the flag when it rebuilds the wrapped layout
    // or sees another font.
    if (!bakedCurrent) {
        // Baked at full alpha because the tint below carries the text's alpha; baking it in as
        // well would apply it twice.
        current->Bake(baked, color.WithAlpha(1));
        bakedCurrent = true;
    }
    Flip mirrored = Flip::None;
    const IntRect screen = context.ToScreen(BlockRect(*current, context.localRect), &mirrored);
    context.renderer.DrawTexture(baked, IntRect{0, 0, baked.Width(), baked.Height()}, screen,
                                 Color::White().WithAlpha(color.a), mirrored);
}

const std::string* Text::LinkAt(Vector2 world) const {
    const TextLayout* current = LayoutFor(WrapWidth());
    if (current == nullptr) {
        return nullptr;
    }
    const Vector2 local = WorldToLocal(world);
    const FloatRect block = BlockRect(*current, LocalRect());
    // Rounding down before the cast matters left of the block: -0.5 becomes -1, where a plain cast
    // would give column 0.
    const int x = static_cast<int>(std::floor(local.x - block.x));
    // The layout counts y down from the block's top. With the block at y 10 and 24 high, a local y
    // of 30.5 gives floor(34 - 30.5) = 3.
    const int y = static_cast<int>(std::floor(block.y + block.height - local.y));
    return current->LinkAt(x, y);
}

} // namespace Engine
