#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Engine {

class Palette;
struct PixelMapPicture;

// The frames of one pixel-map file, packed into one texture. Frames are "sprite NAME [index=N]
// [border=LEFT,BOTTOM,RIGHT,TOP] [pivot=X,Y] [points=NAME:X,Y;...]" blocks; points are named spots of the frame
// (where wheels or a trailer go), in frame pixels from the top-left.
class SpriteSheet {
public:
    // Broken frames are logged (file, frame and rule) and become placeholders of their size.
    static std::unique_ptr<SpriteSheet> Parse(std::string name, std::string_view text, std::string_view fileLabel,
                                              const Palette& palette);
    // A sheet of one frame made from pixels, such as the placeholder.
    static std::unique_ptr<SpriteSheet> FromPicture(std::string name, std::string frameName,
                                                    const PixelMapPicture& picture);
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    const std::string& Name() const { return name; }
    const Texture& GetTexture() const { return texture; }
    std::span<const Sprite> Frames() const { return frames; }
    const Sprite* Frame(std::string_view frameName) const;
    const Sprite* FrameAt(int index) const;
    // 0 outside any paint region, else 1 to 3; texture coordinates.
    int PaintRegionAt(int x, int y) const;

private:
    struct PendingFrame;
    explicit SpriteSheet(std::string name) : name(std::move(name)) {}
    void Pack(std::vector<PendingFrame>& pending);

    std::string name;
    Texture texture;
    std::vector<std::uint8_t> regions;
    std::vector<Sprite> frames;
};

} // namespace Engine
