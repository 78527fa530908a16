#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/render/Font.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteLibrary.h"

namespace Engine {

// The authored pictures and the font, loaded once per process: assets/sprites/palette.json, every pixel map
// under assets/sprites/, and assets/fonts/kivvy.pmap. "text_sprites" is the sheet of <sprite=N> icons.
class Assets {
public:
    static constexpr std::string_view TEXT_SPRITES = "text_sprites";

    // Content errors are logged and drawn as placeholders; loading never fails.
    static std::unique_ptr<Assets> Load(const std::filesystem::path& folder);
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const Palette& Colors() const { return palette; }
    const SpriteLibrary& Sprites() const { return sprites; }
    const Sprite& GetSprite(std::string_view name) const { return sprites.Get(name); }
    const Font& DefaultFont() const { return *font; }
    const SpriteSheet* TextSprites() const { return sprites.FindSheet(TEXT_SPRITES); }

private:
    Assets() = default;

    Palette palette;
    SpriteLibrary sprites;
    std::unique_ptr<Font> font;
};

} // namespace Engine
