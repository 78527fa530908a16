#pragma once

#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace Engine {

class Font;
class SpriteSheet;

enum class TextWrapping { Wrap, NoWrap };

// A text node in the pixel font, with rich-text tags (see ParseRichText). The text is parsed, laid out and
// drawn into a texture only when the text, its colour, its width or its settings change.
class Text : public Node {
public:
    explicit Text(std::string name = "Text", std::string text = {});
    Text(const Text& other);

    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    Color GetColor() const { return color; }
    void SetColor(Color value);
    HorizontalAlignment GetHorizontalAlignment() const { return horizontal; }
    VerticalAlignment GetVerticalAlignment() const { return vertical; }
    void SetAlignment(HorizontalAlignment horizontalAlignment, VerticalAlignment verticalAlignment);
    TextWrapping Wrapping() const { return wrapping; }
    void SetWrapping(TextWrapping value);
    // Without one of their own, texts use the scene's font and text sprite sheet.
    void SetFont(const Font* value);
    void SetTextSprites(const SpriteSheet* value);
    const Font* GetFont() const;
    // Whether the text catches pointer input (to find its links) and blocks what lies under it.
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

    // The width of the longest line, unwrapped; the height of the text at the node's current width.
    float PreferredWidth() const;
    float PreferredHeight() const;
    int LineCount() const;
    const RichText& Parsed() const;
    // The id of the <link=ID> under a world point, or none.
    const std::string* LinkAt(Vector2 world) const;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Text>(*this); }
    void Draw(DrawContext& context) const override;
    LayoutSizes ContentLayoutSizes(Axis axis) const override;
    bool IsRaycastTarget() const override { return raycastTarget; }

private:
    const SpriteSheet* GetTextSprites() const;
    int WrapWidth() const;
    const TextLayout* LayoutFor(int maxWidth) const;
    // Where the laid-out block sits inside the local rect.
    FloatRect BlockRect(const TextLayout& layout, FloatRect area) const;
    void Changed();

    std::string text;
    Color color;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    TextWrapping wrapping = TextWrapping::Wrap;
    const Font* font = nullptr;
    const SpriteSheet* textSprites = nullptr;
    bool raycastTarget = true;

    // Caches, rebuilt on change.
    mutable std::optional<RichText> parsed;
    mutable std::optional<TextLayout> layout;
    mutable int layoutWidth = -2;
    mutable const Font* layoutFont = nullptr;
    mutable std::optional<TextLayout> unwrapped;
    mutable Texture baked;
    mutable bool bakedCurrent = false;
};

} // namespace Engine
