/*
 * Loads the palette first because the sprites and the font are both read with it, then logs a
 * missing icon sheet without stopping.
 */
#include "engine/render/Assets.h"

#include "engine/core/Log.h"

namespace Engine {

std::unique_ptr<Assets> Assets::Load(const std::filesystem::path& folder) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Assets> assets(new Assets());
    assets->palette = Palette::Load(folder / "sprites" / "palette.json");
    assets->sprites.LoadFolder(folder / "sprites", assets->palette);
    assets->font = Font::Load(folder / "fonts" / "kivvy.pmap", assets->palette);
    if (assets->TextSprites() == nullptr) {
        Log::Error("[Assets] sprites/text_sprites.pmap is missing; text icons draw as placeholders");
    }
    return assets;
}

} // namespace Engine
