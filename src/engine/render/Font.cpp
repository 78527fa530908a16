/*
 * Turns the text of a font file into glyph pictures, packs them side by side into one texture and
 * looks glyphs up by code point. Parse works in two passes: it first reads the blocks and collects
 * pictures, then, once the total width is known, sizes the strip, copies the pixels and records
 * where each glyph lies. Rule breaks are reported through the reader and parsing goes on, so a
 * font is returned with whatever glyphs were accepted, a box and a space.
 */
#include "engine/render/Font.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Palette.h"
#include "engine/render/PixelMap.h"
#include "engine/render/Utf8.h"

namespace Engine {
namespace {

std::string CodePointName(char32_t character) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

// "A", "©" or "U+00A9".
std::optional<char32_t> ParseCharacter(std::string_view word) {
    if (word.size() > 2 && word[0] == 'U' && word[1] == '+') {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(word.data() + 2, word.data() + word.size(), value, 16);
        // The end check refuses trailing text, as in "U+41G", and 0x10FFFF is the last code point
        // Unicode has.
        if (error != std::errc() || end != word.data() + word.size() || value > 0x10FFFF) {
            return std::nullopt;
        }
        return static_cast<char32_t>(value);
    }
    std::size_t i = 0;
    const char32_t character = NextCodePoint(word, i);
    // A word of several characters, such as "AB", leaves i short of the end and is refused.
    if (i != word.size() || character == 0xFFFD) {
        return std::nullopt;
    }
    return character;
}

// The box drawn for characters the font lacks.
PixelMapPicture BoxPicture(int width, int height) {
    PixelMapPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    picture.regions.assign(picture.pixels.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the outline is white, so the box takes the text colour as glyphs do; at 5 by 7
            // that is 20 of 35 pixels.
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                picture.pixels[static_cast<std::size_t>(y) * width + x] = 0xFFFFFFFF;
            }
        }
    }
    return picture;
}

} // namespace

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, const Palette& palette) {
    const std::optional<std::string> text = ReadContentFile(file, "Font");
    // Without file contents Parse still runs, on empty text. It returns a font for any input,
    // which Assets::DefaultFont relies on when it dereferences the pointer.
    return Parse(text.value_or(""), "fonts/" + file.filename().string(), palette);
}

std::unique_ptr<Font> Font::Parse(std::string_view text, std::string_view fileLabel, const Palette& palette) {
    std::unique_ptr<Font> font(new Font());
    PixelMapReader reader(std::string(fileLabel), "Font", palette);
    int spaceWidth = 3;
    std::vector<std::pair<char32_t, PixelMapPicture>> pictures;
    for (const PixelMapBlock& block : reader.Read(text)) {
        if (block.keyword == "font") {
            const auto number = [&block](std::string_view option, int fallback) {
                const auto value = PixelMapReader::Option(block, option);
                // A missing option keeps the value in force, while one that is not a number
                // becomes -1 and fails the range check below, which rejects the whole line.
                return value ? PixelMapReader::ParseInt(*value).value_or(-1) : fallback;
            };
            const int height = number("height", font->lineHeight);
            const int ascent = number("ascent", font->ascent);
            const int spacing = number("spacing", font->spacing);
            const int space = number("space", spaceWidth);
            if (height < 1 || ascent < 1 || ascent > height || spacing < 0 || space < 0) {
                reader.Error(block.line, "font",
                             "height, ascent, spacing and space are whole numbers, ascent <= height");
                continue;
            }
            font->lineHeight = height;
            font->ascent = ascent;
            font->spacing = spacing;
            spaceWidth = space;
            continue;
        }
        if (block.keyword != "glyph") {
            reader.Error(block.line, block.keyword, "a font holds a \"font\" line, keys and \"glyph\" blocks");
            continue;
        }
        const std::optional<char32_t> character =
            block.words.size() == 1 ? ParseCharacter(block.words[0]) : std::nullopt;
        if (!character) {
            reader.Error(block.line, "glyph", "names one character, or U+XXXX");
            continue;
        }
        const std::string entry = "glyph " + CodePointName(*character);
        if (font->glyphs.count(*character) > 0) {
            reader.Error(block.line, entry, "each character has one glyph");
            continue;
        }
        PixelMapPicture picture = reader.Paint(block, entry);
        // The strip is one line high, so a taller picture would be copied past its last row; a
        // placeholder of exactly that height takes its place.
        if (picture.height > font->lineHeight) {
            reader.Error(block.line, entry, "has more rows than the line height");
            picture = PlaceholderPicture(picture.width, font->lineHeight);
        }
        // Reserves the character at once so that a second block for it is caught above; the real
        // position is filled in when the strip is packed.
        font->glyphs[*character] = Glyph{};
        pictures.emplace_back(*character, std::move(picture));
    }
    // U+FFFF is a Unicode noncharacter, used here as the mark that sends this picture to the box
    // instead of the glyph map.
    pictures.emplace_back(0xFFFF, BoxPicture(5, std::min(font->ascent, font->lineHeight)));

    // One strip, a column apart.
    int width = 0;
    for (const auto& [character, picture] : pictures) {
        width += picture.width + 1;
    }
    // Pictures 5 and 3 wide plus the box of 5 need 6 + 4 + 6 = 16 columns and start at 0, 6 and
    // 10. The texture is resized before its pixels are taken, so the span covers the whole strip.
    font->texture.Resize(width, font->lineHeight, 0);
    const std::span<std::uint32_t> pixels = font->texture.EditPixels();
    int x = 0;
    for (const auto& [character, picture] : pictures) {
        for (int row = 0; row < picture.height; ++row) {
            for (int column = 0; column < picture.width; ++column) {
                pixels[static_cast<std::size_t>(row) * width + x + column] =
                    picture.pixels[static_cast<std::size_t>(row) * picture.width + column];
            }
        }
        const Glyph glyph{IntRect{x, 0, picture.width, picture.height}, picture.width};
        if (character == 0xFFFF) {
            font->box = glyph;
        } else {
            font->glyphs[character] = glyph;
        }
        x += picture.width + 1;
    }
    // A space drawn in the file wins. Otherwise it has no pixels but still a width, so with the
    // default space of 3 and spacing of 1 it advances by 4.
    if (font->glyphs.count(U' ') == 0) {
        font->glyphs[U' '] = Glyph{IntRect{}, spaceWidth};
    }
    return font;
}

const Glyph& Font::GlyphFor(char32_t character) const {
    const auto it = glyphs.find(character);
    if (it != glyphs.end()) {
        return it->second;
    }
    // insert reports true only the first time, which limits the log to one line per character even
    // when text is drawn every frame.
    if (reportedMissing.insert(character).second) {
        Log::Warning("[Font] No glyph for " + CodePointName(character) + "; drawing a box");
    }
    return box;
}

} // namespace Engine
