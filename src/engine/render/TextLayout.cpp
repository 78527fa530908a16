/*
 * Turns rich text into positioned glyphs, icons, underlines and link boxes, then paints them or
 * answers hit tests. Build works in passes: MakeAtoms measures the elements, BreakLines spreads
 * the atoms over lines with x counted from the line's start, and a final loop adds alignment and
 * row positions. The passes refer to atoms by index, so the atom list must stay unchanged until
 * Build ends. A finished layout owns its link strings but only points at the font and sprite
 * textures, which must outlive its Bake calls.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

// One measured piece of text that is never split. Its element pointer leads into the caller's
// RichText and is needed because skipped sprites make atom indices differ from element indices.
struct Atom {
    const RichElement* element = nullptr;
    const Texture* texture = nullptr;
    IntRect source;
    int advance = 0;
    int visible = 0; // the width that shows; the advance adds spacing after it
    bool space = false;
    bool lineBreak = false;
    bool sprite = false;
};

struct Placed {
    int atom = 0;
    int x = 0;
};

struct Line {
    std::vector<Placed> atoms;
    int width = 0;
    // Spaces do not count, so BreakLines never wraps a word away from a line that holds nothing
    // but leading spaces.
    bool HasVisible(const std::vector<Atom>& all) const {
        return std::any_of(atoms.begin(), atoms.end(), [&all](const Placed& p) { return !all[p.atom].space; });
    }
};

std::vector<Atom> MakeAtoms(const RichText& text, const Font& font, const TextLayoutOptions& options) {
    std::vector<Atom> atoms;
    atoms.reserve(text.elements.size());
    for (const RichElement& element : text.elements) {
        Atom atom;
        atom.element = &element;
        if (element.kind == RichElement::Kind::LineBreak) {
            atom.lineBreak = true;
        } else if (element.kind == RichElement::Kind::Sprite) {
            const Sprite* sprite = options.sprites != nullptr ? options.sprites->FrameAt(element.sprite) : nullptr;
            if (sprite == nullptr) {
                Log::Warning("[Text] No text sprite " + std::to_string(element.sprite));
                sprite = options.missingSprite;
            }
            // With neither a frame nor a fallback the element vanishes without taking any room.
            if (sprite == nullptr) {
                continue;
            }
            atom.sprite = true;
            atom.texture = sprite->texture;
            atom.source = sprite->source;
            atom.visible = sprite->Width();
            atom.advance = sprite->Width() + font.Spacing();
        } else {
            const Glyph& glyph = font.GlyphFor(element.character);
            atom.space = element.character == U' ';
            atom.texture = &font.GetTexture();
            atom.source = glyph.source;
            atom.visible = glyph.width;
            atom.advance = font.Advance(glyph);
        }
        atoms.push_back(atom);
    }
    return atoms;
}

std::vector<Line> BreakLines(const std::vector<Atom>& atoms, int maxWidth, int spacing) {
    // Starting with one line means n line breaks give n + 1 lines before wrapping, and text whose
    // atoms were all skipped still has the height of one line.
    std::vector<Line> lines(1);
    int pen = 0;
    const auto place = [&](int index) {
        lines.back().atoms.push_back({index, pen});
        pen += atoms[index].advance;
    };
    const auto newLine = [&] {
        lines.emplace_back();
        pen = 0;
    };
    // A width of 0 is still a limit; only negative values turn wrapping off.
    const bool wraps = maxWidth >= 0;
    std::size_t i = 0;
    while (i < atoms.size()) {
        const Atom& atom = atoms[i];
        if (atom.lineBreak) {
            newLine();
            ++i;
            continue;
        }
        if (atom.space) {
            place(static_cast<int>(i));
            ++i;
            continue;
        }
        // Measures the whole word before placing any of it. Icons are neither spaces nor breaks,
        // so they stick to the characters next to them.
        std::size_t end = i;
        int wordAdvance = 0;
        while (end < atoms.size() && !atoms[end].space && !atoms[end].lineBreak) {
            wordAdvance += atoms[end].advance;
            ++end;
        }
        // The spacing after the last atom does not show, so it must not push a fitting word over.
        // With atoms 5 wide, an advance of 6 and spacing 1, a three-letter word takes 18 - 1 = 17.
        const int wordWidth = wordAdvance - spacing;
        if (wraps && pen + wordWidth > maxWidth && lines.back().HasVisible(atoms)) {
            // Wrap before the word; the spaces before it stay behind and are dropped.
            while (!lines.back().atoms.empty() && atoms[lines.back().atoms.back().atom].space) {
                lines.back().atoms.pop_back();
            }
            newLine();
        }
        for (std::size_t k = i; k < end; ++k) {
            // Reached in mid-word when the word alone exceeds the line. An atom wider than
            // maxWidth is still placed, because a fresh line has nothing visible yet and so does
            // not wrap again.
            if (wraps && pen + atoms[k].visible > maxWidth && lines.back().HasVisible(atoms)) {
                newLine();
            }
            place(static_cast<int>(k));
        }
        i = end;
    }
    // Trailing spaces before a line break stay in the line but add nothing to its width, so they
    // do not shift centred or right-aligned text.
    for (Line& line : lines) {
        for (const Placed& placed : line.atoms) {
            if (!atoms[placed.atom].space) {
                line.width = std::max(line.width, placed.x + atoms[placed.atom].visible);
            }
        }
    }
    return lines;
}

} // namespace

TextLayout TextLayout::Build(const RichText& text, const Font& font, const TextLayoutOptions& options) {
    TextLayout layout;
    // Copied before the early return, so LinkAt never depends on the RichText staying alive.
    layout.links = text.links;
    if (text.elements.empty()) {
        return layout;
    }
    const std::vector<Atom> atoms = MakeAtoms(text, font, options);
    const std::vector<Line> lines = BreakLines(atoms, options.maxWidth, font.Spacing());
    layout.lineCount = static_cast<int>(lines.size());
    for (const Line& line : lines) {
        layout.width = std::max(layout.width, line.width);
    }
    layout.height = layout.lineCount * font.LineHeight();
    const float alignment = options.alignment == HorizontalAlignment::Left     ? 0.0f
                            : options.alignment == HorizontalAlignment::Center ? 0.5f
                                                                               : 1.0f;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const Line& line = lines[row];
        // The cast drops the fraction to keep whole art pixels: in a block 20 wide, a centred line
        // of 13 starts at 3, not 3.5.
        const int offset = static_cast<int>((layout.width - line.width) * alignment);
        const int top = static_cast<int>(row) * font.LineHeight();
        const int underlineY = top + font.Ascent() + 1;
        for (std::size_t k = 0; k < line.atoms.size(); ++k) {
            const Atom& atom = atoms[line.atoms[k].atom];
            const RichElement& element = *atom.element;
            const int x = offset + line.atoms[k].x;
            if (!atom.space && !atom.source.Empty()) {
                Item item;
                item.texture = atom.texture;
                item.source = atom.source;
                item.x = x;
                // Icons sit on the baseline and reach one row below it, like the descenders.
                item.y = atom.sprite ? top + std::max(0, font.Ascent() + 1 - atom.source.height) : top;
                item.color = element.color;
                item.colored = element.colored;
                item.tinted = !atom.sprite;
                // An icon may reach below its line. With ascent 9 and line height 11, an icon 12
                // high starts at y 0 and stretches a one-line block from 11 to 12.
                layout.height = std::max(layout.height, item.y + item.source.height);
                layout.items.push_back(item);
            }
            // Underlines and links run over the spaces inside them, not past the last character.
            const bool last = k + 1 == line.atoms.size();
            const int reach = last ? atom.visible : atom.advance;
            if (element.underline && reach > 0) {
                // Only the latest underline can be extended, as atoms arrive left to right and row
                // by row. Two atoms with advance 6 and visible width 5 give a box of 6 that grows
                // to 11; a new row, a gap or another colour starts a new box.
                Underline* previous = layout.underlines.empty() ? nullptr : &layout.underlines.back();
                if (previous != nullptr && previous->box.y == underlineY &&
                    previous->box.x + previous->box.width == x && previous->color == element.color &&
                    previous->colored == element.colored) {
                    previous->box.width += reach;
                } else {
                    layout.underlines.push_back(
                        Underline{IntRect{x, underlineY, reach, 1}, element.color, element.colored});
                }
            }
            if (element.link >= 0 && reach > 0) {
                // Joined like underlines but regardless of colour. A link that wraps gets a
                // separate box on each row.
                LinkBox* previous = layout.linkBoxes.empty() ? nullptr : &layout.linkBoxes.back();
                if (previous != nullptr && previous->link == element.link && previous->box.y == top &&
                    previous->box.x + previous->box.width == x) {
                    previous->box.width += reach;
                } else {
                    layout.linkBoxes.push_back(LinkBox{IntRect{x, top, reach, font.LineHeight()}, element.link});
                }
            }
        }
    }
    return layout;
}

void TextLayout::Bake(Texture& target, Color baseColor) const {
    // Clears the target to transparent, so it must not be one of the textures the items read from.
    // The size has to be settled before EditPixels, since a later Resize could leave the span
    // dangling.
    target.Resize(width, height, 0);
    if (target.Empty()) {
        return;
    }
    const std::span<std::uint32_t> pixels = target.EditPixels();
    const std::uint32_t base = baseColor.ToArgb();
    for (const Item& item : items) {
        const std::uint32_t tint = item.colored ? item.color.ToArgb() : base;
        for (int row = 0; row < item.source.height; ++row) {
            const int y = item.y + row;
            if (y < 0 || y >= height) {
                continue;
            }
            for (int column = 0; column < item.source.width; ++column) {
                const int x = item.x + column;
                if (x < 0 || x >= width) {
                    continue;
                }
                const std::uint32_t pixel = item.texture->Pixel(item.source.x + column, item.source.y + row);
                // Leaves what is already there, so the empty parts of a glyph or icon do not punch
                // holes in an overlapping neighbour. Other pixels replace the old ones without
                // blending.
                if ((pixel >> 24) == 0) {
                    continue;
                }
                pixels[static_cast<std::size_t>(y) * width + x] = item.tinted ? MultiplyArgb(pixel, tint) : pixel;
            }
        }
    }
    // Painted after the items, so an underline covers any descender it crosses.
    for (const Underline& underline : underlines) {
        const std::uint32_t color = underline.colored ? underline.color.ToArgb() : base;
        if (underline.box.y < 0 || underline.box.y >= height) {
            continue;
        }
        // Clipped because an underline below trailing spaces can run past the block's width, which
        // counts visible atoms only.
        for (int x = std::max(0, underline.box.x); x < std::min(width, underline.box.x + underline.box.width); ++x) {
            pixels[static_cast<std::size_t>(underline.box.y) * width + x] = color;
        }
    }
}

// The pointer leads into this layout's own strings and is good only while the layout lives
// unchanged. Where boxes overlap, the earliest in text order wins.
const std::string* TextLayout::LinkAt(int x, int y) const {
    for (const LinkBox& box : linkBoxes) {
        if (box.box.Contains(x, y) && box.link >= 0 && box.link < static_cast<int>(links.size())) {
            return &links[box.link];
        }
    }
    return nullptr;
}

} // namespace Engine
