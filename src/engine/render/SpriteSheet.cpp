/*
 * Turns the text of a pixel-map file, or one ready picture, into frames that share a texture.
 * Parse gathers pending frames and checks their options one by one; Pack then gives each a place,
 * copies its pixels and paint regions to matching offsets, and moves the finished sprites into the
 * sheet. The lookups work on that packed result. Sprites hold the address of their sheet and its
 * texture, so a sheet lives behind a unique_ptr and is not copied or moved.
 */
#include "engine/render/SpriteSheet.h"

#include <algorithm>

#include "engine/render/PixelMap.h"

namespace Engine {
namespace {
constexpr int PACK_WIDTH = 512;
constexpr int GAP = 1; // between frames, so scaled drawing never picks a neighbour's pixel

// "wheel:9,16;hitch:0,14": false when a point does not read or lies outside the frame.
bool ReadPoints(std::string_view text, int width, int height, std::vector<SpritePoint>& points) {
    // Empty text gives no points and succeeds, so a trailing ';' is accepted as well.
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view item = text.substr(0, end);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return false;
        }
        const std::vector<float> xy = PixelMapReader::ParseList(item.substr(colon + 1));
        // Coordinates are checked as floats and cut to whole pixels afterwards. In a frame 16
        // high, y 15.9 passes and becomes 15, so the stored point still lies inside.
        if (xy.size() != 2 || xy[0] < 0 || xy[1] < 0 || xy[0] >= width || xy[1] >= height) {
            return false;
        }
        points.push_back({std::string(item.substr(0, colon)), {static_cast<int>(xy[0]), static_cast<int>(xy[1])}});
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return true;
}
} // namespace

// A frame between reading and packing. Its sprite has no source, texture or sheet until Pack fills
// them in, and the picture is needed only until its pixels are copied.
struct SpriteSheet::PendingFrame {
    Sprite sprite;
    PixelMapPicture picture;
};

std::unique_ptr<SpriteSheet> SpriteSheet::FromPicture(std::string name, std::string frameName,
                                                      const PixelMapPicture& picture) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SpriteSheet> sheet(new SpriteSheet(std::move(name)));
    std::vector<PendingFrame> pending(1);
    // The name parameter has been moved from by now, so the prefix comes from the sheet.
    pending[0].sprite.name = sheet->name + "/" + frameName;
    pending[0].picture = picture;
    sheet->Pack(pending);
    return sheet;
}

std::unique_ptr<SpriteSheet> SpriteSheet::Parse(std::string name, std::string_view text, std::string_view fileLabel,
                                                const Palette& palette) {
    std::unique_ptr<SpriteSheet> sheet(new SpriteSheet(std::move(name)));
    PixelMapReader reader(std::string(fileLabel), "SpriteLibrary", palette);
    using Pending = PendingFrame;
    std::vector<Pending> pending;
    for (const PixelMapBlock& block : reader.Read(text)) {
        if (block.keyword != "sprite") {
            reader.Error(block.line, block.keyword, "a sprite sheet holds only \"sprite NAME\" blocks and keys");
            continue;
        }
        // A first word with '=' is an option, so "sprite index=2" is reported as nameless instead
        // of becoming a frame called "index=2".
        if (block.words.empty() || block.words[0].find('=') != std::string::npos) {
            reader.Error(block.line, "sprite", "needs a name");
            continue;
        }
        const std::string& frameName = block.words[0];
        const std::string entry = "sprite '" + frameName + "'";
        const bool duplicate = std::any_of(pending.begin(), pending.end(), [&frameName, &sheet](const Pending& p) {
            return p.sprite.name == sheet->name + "/" + frameName;
        });
        if (duplicate) {
            reader.Error(block.line, entry, "frame names are unique in a sheet");
            continue;
        }
        Pending frame;
        frame.sprite.name = sheet->name + "/" + frameName;
        // Painting comes before the options because border and points are checked against the
        // picture's size. A bad option is logged and leaves its default, and the frame is still
        // added.
        frame.picture = reader.Paint(block, entry);
        if (const auto index = PixelMapReader::Option(block, "index")) {
            const std::optional<int> value = PixelMapReader::ParseInt(*index);
            // Frames without an index hold -1. They cannot clash with a valid value, as negative
            // ones are refused below.
            const bool taken = value && std::any_of(pending.begin(), pending.end(),
                                                    [&value](const Pending& p) { return p.sprite.index == *value; });
            if (!value || *value < 0 || taken) {
                reader.Error(block.line, entry, "index is a whole number from 0, unique in the sheet");
            } else {
                frame.sprite.index = *value;
            }
        }
        if (const auto border = PixelMapReader::Option(block, "border")) {
            const std::vector<float> values = PixelMapReader::ParseList(*border);
            const int w = frame.picture.width;
            const int h = frame.picture.height;
            // Opposite borders must add up to less than the frame. At width 16, left 8 and right 8
            // are refused, while 7 and 8 leave a centre one pixel wide.
            if (values.size() != 4 || values[0] < 0 || values[1] < 0 || values[2] < 0 || values[3] < 0 ||
                values[0] + values[2] >= w || values[1] + values[3] >= h) {
                reader.Error(block.line, entry, "border is LEFT,BOTTOM,RIGHT,TOP and leaves a centre");
            } else {
                frame.sprite.border = {static_cast<int>(values[0]), static_cast<int>(values[1]),
                                       static_cast<int>(values[2]), static_cast<int>(values[3])};
            }
        }
        if (const auto pivot = PixelMapReader::Option(block, "pivot")) {
            const std::vector<float> values = PixelMapReader::ParseList(*pivot);
            if (values.size() != 2) {
                reader.Error(block.line, entry, "pivot is X,Y as fractions of the frame");
            } else {
                // The pivot is not clamped, so it may lie outside the frame.
                frame.sprite.pivot = {values[0], values[1]};
            }
        }
        if (const auto points = PixelMapReader::Option(block, "points")) {
            if (!ReadPoints(*points, frame.picture.width, frame.picture.height, frame.sprite.points)) {
                reader.Error(block.line, entry, "points are NAME:X,Y;NAME:X,Y... inside the frame");
                // ReadPoints appends as it goes, so points read before the bad one are dropped
                // here.
                frame.sprite.points.clear();
            }
        }
        pending.push_back(std::move(frame));
    }
    sheet->Pack(pending);
    return sheet;
}

// Works in two passes, since the texture's size is known only once every frame has a place. Frames
// of 300x20 and 300x30 do not fit side by side in 512: the second starts a new row at y = 20 + 1 =
// 21, and the texture becomes 300x51. Both factories call this once, as their last step.
void SpriteSheet::Pack(std::vector<PendingFrame>& pending) {
    // Shelf packing, in file order.
    int x = 0;
    int y = 0;
    int shelf = 0;
    int width = 0;
    for (PendingFrame& frame : pending) {
        // The x > 0 test keeps a frame wider than the limit from opening a new row when it already
        // stands at the start of one. It is placed there and widens the texture beyond PACK_WIDTH.
        if (x > 0 && x + frame.picture.width > PACK_WIDTH) {
            x = 0;
            y += shelf + GAP;
            shelf = 0;
        }
        frame.sprite.source = {x, y, frame.picture.width, frame.picture.height};
        x += frame.picture.width + GAP;
        shelf = std::max(shelf, frame.picture.height);
        // x already includes the gap after this frame, which must not count towards the texture's
        // width.
        width = std::max(width, x - GAP);
    }
    const int height = pending.empty() ? 0 : y + shelf;
    texture.Resize(width, height, 0);
    // One entry per texture pixel, indexed like the pixels; the gaps between frames stay 0.
    regions.assign(static_cast<std::size_t>(width) * height, 0);
    const std::span<std::uint32_t> pixels = texture.EditPixels();
    for (const PendingFrame& frame : pending) {
        const IntRect& at = frame.sprite.source;
        for (int row = 0; row < at.height; ++row) {
            for (int column = 0; column < at.width; ++column) {
                const std::size_t from = static_cast<std::size_t>(row) * at.width + column;
                // Rows step by the texture's width here but by the frame's width in the picture.
                // For a frame at 0,21 in a texture 300 wide, row 2, column 5 lands at 23 * 300 + 5
                // = 6905.
                const std::size_t to = static_cast<std::size_t>(at.y + row) * width + at.x + column;
                pixels[to] = frame.picture.pixels[from];
                regions[to] = frame.picture.regions[from];
            }
        }
    }
    frames.reserve(pending.size());
    for (PendingFrame& frame : pending) {
        // Callers keep pointers to these sprites, so the vector must not grow or be reordered
        // after packing.
        frame.sprite.texture = &texture;
        frame.sprite.sheet = this;
        frames.push_back(std::move(frame.sprite));
    }
}

const Sprite* SpriteSheet::Frame(std::string_view frameName) const {
    for (const Sprite& sprite : frames) {
        const std::string_view full = sprite.name;
        // Full names all start with the sheet's name and a slash, so comparing length and tail is
        // enough and no string is built. For "ui/arrow" in sheet "ui" the tail starts at 3.
        if (full.size() == name.size() + 1 + frameName.size() && full.substr(name.size() + 1) == frameName) {
            return &sprite;
        }
    }
    return nullptr;
}

// Looks for the number given in the file, not the position in Frames(); numbers may have gaps and
// come in any order.
const Sprite* SpriteSheet::FrameAt(int index) const {
    for (const Sprite& sprite : frames) {
        if (sprite.index == index) {
            return &sprite;
        }
    }
    return nullptr;
}

int SpriteSheet::PaintRegionAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= texture.Width() || y >= texture.Height()) {
        return 0;
    }
    return regions[static_cast<std::size_t>(y) * texture.Width() + x];
}

} // namespace Engine
