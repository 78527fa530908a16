#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/scene/Geometry.h"

namespace Engine {

class Palette;

struct Glyph {
    IntRect source; // in the font's texture; empty for blanks
    int width = 0;  // the glyph's own width; the advance adds the font's spacing
};

// A bitmap font authored as a pixel map: "font height=9 ascent=7 spacing=1 space=3" and one "glyph CHARACTER"
// block per glyph (the character itself, or U+XXXX). Rows count from the top of the line; rows below the
// ascent are descenders. Glyph pixels are white or grey, so text takes its colour when drawn.
class Font {
public:
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, const Palette& palette);
    // Broken glyphs are logged (file, glyph and rule) and drawn as a box.
    static std::unique_ptr<Font> Parse(std::string_view text, std::string_view fileLabel, const Palette& palette);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int LineHeight() const { return lineHeight; }
    int Ascent() const { return ascent; }
    int Spacing() const { return spacing; }
    bool Has(char32_t character) const { return glyphs.count(character) > 0; }
    // A character without a glyph is a box, with one log line per character.
    const Glyph& GlyphFor(char32_t character) const;
    int Advance(const Glyph& glyph) const { return glyph.width + spacing; }
    const Texture& GetTexture() const { return texture; }

private:
    Font() = default;

    int lineHeight = 9;
    int ascent = 7;
    int spacing = 1;
    Texture texture;
    std::map<char32_t, Glyph> glyphs;
    Glyph box;
    mutable std::set<char32_t> reportedMissing;
};

} // namespace Engine
