#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Palette;

// The text form of authored pictures (sprite sheets and the font):
//
//   # A comment, outside a block.
//   key . clear                 transparent
//   key k ink                   a palette colour by name
//   key g grey 160              a grey level, tinted by the drawing colour
//   key A paint 1 200           paint region 1 to 3 with a shade, coloured by the truck's paint
//
//   sprite coin index=2 border=1,1,1,1 pivot=0.5,0.5 points=shine:2,1
//   ..kkkk..
//   .kyyyyk.
//
// A block is a header line ("sprite" or "glyph" and its words) followed by rows of legend characters, and ends
// at a blank line. Every row of a block has the same width. Other header lines ("font ...") have no rows.
struct PixelKey {
    enum class Kind : std::uint8_t { Clear, Fixed, Grey, Paint };
    Kind kind = Kind::Clear;
    std::uint32_t argb = 0;
    std::uint8_t region = 0; // 1 to 3 for paint
};

struct PixelMapBlock {
    std::string keyword;
    std::vector<std::string> words; // after the keyword
    std::vector<std::string> rows;
    int line = 0; // of the header, for error messages
};

// The pixels of one block: 0xAARRGGBB values and paint regions (0 outside any region).
struct PixelMapPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> regions;
};

class PixelMapReader {
public:
    // Errors are logged as "[logTag] file line N, entry: rule".
    PixelMapReader(std::string fileLabel, std::string logTag, const Palette& palette);

    // Reads keys and blocks; a bad key is logged and left out.
    std::vector<PixelMapBlock> Read(std::string_view text);
    // The block's pixels; a broken block is logged and comes back as a placeholder of its size.
    PixelMapPicture Paint(const PixelMapBlock& block, std::string_view entry) const;
    void Error(int line, std::string_view entry, std::string_view rule) const;

    // "name=value" among a block's words.
    static std::optional<std::string_view> Option(const PixelMapBlock& block, std::string_view name);
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    // "a,b,c" into numbers; empty when a part does not read.
    static std::vector<float> ParseList(std::string_view text);

private:
    void ReadKey(const std::vector<std::string_view>& words, int line);

    std::string fileLabel;
    std::string logTag;
    const Palette& palette;
    std::array<std::optional<PixelKey>, 128> keys{};
};

// A magenta and black checker: what a broken picture looks like, so it is seen and fixed.
PixelMapPicture PlaceholderPicture(int width, int height);

} // namespace Engine
