/*
 * Turns the text form of authored pictures into pixels in two stages. Reading goes through the
 * text line by line, fills a table of legend characters and returns blocks whose rows are still
 * plain characters; painting then looks each character up in that table. Read must therefore run
 * first on the same reader, and a key may stand below the pictures that use it. Faults are logged
 * with their line number and do not stop the run: a bad key is left out, a bad picture becomes a
 * checker.
 */
#include "engine/render/PixelMap.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/Palette.h"

namespace Engine {
namespace {

// The words are views into the line, so they last only as long as the text behind it. A run of
// spaces and tabs is one gap.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Dropping '\r' makes files with Windows line ends read the same, and a line of blanks becomes
// empty, which ends a block in Read.
std::string_view TrimEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line;
}

// Only these headers open a block with rows; after another header Read goes on looking for keys
// and headers.
bool IsBlockKeyword(std::string_view word) {
    return word == "sprite" || word == "glyph";
}

} // namespace

PixelMapPicture PlaceholderPicture(int width, int height) {
    PixelMapPicture picture;
    picture.width = width > 0 ? width : 8;
    picture.height = height > 0 ? height : 8;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    picture.regions.assign(picture.pixels.size(), 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Halving both coordinates makes 2 by 2 squares: (1,1) gives 0 and is magenta, (2,0)
            // gives 1 and is black, (2,2) gives 2 and is magenta again.
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                ((x / 2 + y / 2) % 2 == 0) ? 0xFFFF00FF : 0xFF000000;
        }
    }
    return picture;
}

// The palette is kept by reference and must outlive the reader.
PixelMapReader::PixelMapReader(std::string fileLabel, std::string logTag, const Palette& palette)
    : fileLabel(std::move(fileLabel)), logTag(std::move(logTag)), palette(palette) {}

void PixelMapReader::Error(int line, std::string_view entry, std::string_view rule) const {
    std::string message = "[" + logTag + "] " + fileLabel + " line " + std::to_string(line);
    if (!entry.empty()) {
        message += ", ";
        message += entry;
    }
    message += ": ";
    message += rule;
    Log::Error(message);
}

// The whole text must be the number: the end check turns away "12px", and std::from_chars takes a
// minus sign but no plus sign or leading blanks. Empty or overflowing text gives nothing.
std::optional<int> PixelMapReader::ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> PixelMapReader::ParseFloat(std::string_view text) {
    // strtof needs a terminated string, which a view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

// "1,2.5" gives 1 and 2.5. One bad part, such as the empty one after the last comma in "1,2,",
// discards the whole list, so a partial list is not returned.
std::vector<float> PixelMapReader::ParseList(std::string_view text) {
    std::vector<float> values;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::optional<float> value = ParseFloat(text.substr(0, comma));
        if (!value) {
            return {};
        }
        values.push_back(*value);
        if (comma == std::string_view::npos) {
            return values;
        }
        text.remove_prefix(comma + 1);
    }
}

std::optional<std::string_view> PixelMapReader::Option(const PixelMapBlock& block, std::string_view name) {
    for (const std::string& word : block.words) {
        const std::string_view view = word;
        // Asking for '=' right after the name keeps "index" from matching "index2=4". The first
        // match wins, and the returned view points into the block.
        if (view.size() > name.size() && view.substr(0, name.size()) == name && view[name.size()] == '=') {
            return view.substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

void PixelMapReader::ReadKey(const std::vector<std::string_view>& words, int line) {
    // A blank cannot be a key because SplitWords swallows it, and the upper bound '~' keeps the
    // symbol inside the table's 128 entries.
    if (words.size() < 3 || words[1].size() != 1 || words[1][0] <= ' ' || words[1][0] > '~') {
        Error(line, "key", "needs one printable character and what it stands for");
        return;
    }
    const char symbol = words[1][0];
    const std::string entry = "key '" + std::string(1, symbol) + "'";
    PixelKey key;
    const std::string_view kind = words[2];
    if (kind == "clear" && words.size() == 3) {
        key.kind = PixelKey::Kind::Clear;
    } else if (kind == "grey" && words.size() == 4) {
        const std::optional<int> level = ParseInt(words[3]);
        if (!level || *level < 0 || *level > 255) {
            Error(line, entry, "a grey level is a whole number from 0 to 255");
            return;
        }
        key.kind = PixelKey::Kind::Grey;
        const auto g = static_cast<std::uint32_t>(*level);
        // The level fills red, green and blue under full alpha: 160 is 0xA0 and gives 0xFFA0A0A0.
        key.argb = 0xFF000000u | g << 16 | g << 8 | g;
    } else if (kind == "paint" && words.size() == 5) {
        const std::optional<int> region = ParseInt(words[3]);
        const std::optional<int> shade = ParseInt(words[4]);
        if (!region || *region < 1 || *region > 3 || !shade || *shade < 0 || *shade > 255) {
            Error(line, entry, "paint takes a region from 1 to 3 and a shade from 0 to 255");
            return;
        }
        key.kind = PixelKey::Kind::Paint;
        key.region = static_cast<std::uint8_t>(*region);
        const auto s = static_cast<std::uint32_t>(*shade);
        key.argb = 0xFF000000u | s << 16 | s << 8 | s;
    } else if (words.size() == 3) {
        const std::optional<Color> color = palette.Find(kind);
        if (!color) {
            Error(line, entry, "the palette has no colour '" + std::string(kind) + "'");
            return;
        }
        key.kind = PixelKey::Kind::Fixed;
        key.argb = color->ToArgb();
    } else {
        Error(line, entry, "expected clear, grey LEVEL, paint REGION SHADE or a palette colour");
        return;
    }
    // Checked last, so the first valid definition stays and a rejected key does not use up its
    // character.
    if (keys[static_cast<unsigned char>(symbol)]) {
        Error(line, entry, "each character is defined once");
        return;
    }
    keys[static_cast<unsigned char>(symbol)] = key;
}

std::vector<PixelMapBlock> PixelMapReader::Read(std::string_view text) {
    std::vector<PixelMapBlock> blocks;
    bool inBlock = false;
    int lineNumber = 0;
    // When the text ends inside a block, inBlock gives the loop one more turn, which sees an empty
    // line, closes the block and breaks out.
    while (!text.empty() || inBlock) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = TrimEnd(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++lineNumber;
        if (line.empty()) {
            inBlock = false;
            if (text.empty()) {
                break;
            }
            continue;
        }
        // Rows are taken before the tests for comments and keys, so a row may begin with '#'.
        if (inBlock) {
            blocks.back().rows.emplace_back(line);
            continue;
        }
        if (line.front() == '#') {
            continue;
        }
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        if (words[0] == "key") {
            ReadKey(words, lineNumber);
            continue;
        }
        PixelMapBlock block;
        block.keyword = words[0];
        block.line = lineNumber;
        for (std::size_t i = 1; i < words.size(); ++i) {
            block.words.emplace_back(words[i]);
        }
        inBlock = IsBlockKeyword(words[0]);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

PixelMapPicture PixelMapReader::Paint(const PixelMapBlock& block, std::string_view entry) const {
    const int height = static_cast<int>(block.rows.size());
    const int width = height > 0 ? static_cast<int>(block.rows.front().size()) : 0;
    if (height == 0 || width == 0) {
        Error(block.line, entry, "has no rows");
        return PlaceholderPicture(8, 8);
    }
    PixelMapPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    picture.regions.assign(picture.pixels.size(), 0);
    for (int y = 0; y < height; ++y) {
        const std::string& row = block.rows[y];
        if (static_cast<int>(row.size()) != width) {
            Error(block.line + 1 + y, entry,
                  "row " + std::to_string(y + 1) + " is " + std::to_string(row.size()) + " wide, the first is " +
                      std::to_string(width));
            return PlaceholderPicture(width, height);
        }
        for (int x = 0; x < width; ++x) {
            const unsigned char symbol = static_cast<unsigned char>(row[x]);
            // Bytes of non-ASCII text go up to 255, past the end of the table, so they are treated
            // as undefined without indexing it.
            const std::optional<PixelKey>& key = symbol < keys.size() ? keys[symbol] : std::nullopt;
            if (!key) {
                Error(block.line + 1 + y, entry,
                      "character '" + std::string(1, static_cast<char>(symbol)) + "' is not in the legend");
                return PlaceholderPicture(width, height);
            }
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            picture.pixels[at] = key->argb;
            picture.regions[at] = key->region;
        }
    }
    return picture;
}

} // namespace Engine
