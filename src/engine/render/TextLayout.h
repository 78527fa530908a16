#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Geometry.h"

namespace Engine {

class Font;
class SpriteSheet;
class Texture;
struct RichText;
struct Sprite;

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextLayoutOptions {
    int maxWidth = -1; // wrap lines at this width in art pixels; negative: no wrapping
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    const SpriteSheet* sprites = nullptr;  // the text sprite sheet for <sprite=N>
    const Sprite* missingSprite = nullptr; // drawn for an index the sheet lacks
};

// Lines of glyphs and icons placed in art pixels from the top-left corner of the text block, with link boxes
// for hit tests. Words wrap at spaces; a word longer than a line breaks between characters.
class TextLayout {
public:
    static TextLayout Build(const RichText& text, const Font& font, const TextLayoutOptions& options);

    int Width() const { return width; }
    int Height() const { return height; }
    int LineCount() const { return lineCount; }

    // Draws the text into the texture, resized to the block; untagged text takes the base colour.
    void Bake(Texture& target, Color baseColor) const;
    // The link id under a point of the block (art pixels from its top-left corner), or none.
    const std::string* LinkAt(int x, int y) const;

    struct Item {
        const Texture* texture = nullptr;
        IntRect source;
        int x = 0;
        int y = 0;
        Color color;
        bool colored = false;
        bool tinted = true; // glyphs take the text colour; icons keep their own
    };
    struct Underline {
        IntRect box;
        Color color;
        bool colored = false;
    };
    struct LinkBox {
        IntRect box;
        int link = -1;
    };
    const std::vector<Item>& Items() const { return items; }
    const std::vector<LinkBox>& LinkBoxes() const { return linkBoxes; }

private:
    std::vector<Item> items;
    std::vector<Underline> underlines;
    std::vector<LinkBox> linkBoxes;
    std::vector<std::string> links;
    int width = 0;
    int height = 0;
    int lineCount = 0;
};

} // namespace Engine
