#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

namespace Engine {
class Assets;
struct Sprite;
} // namespace Engine

namespace Kivvy {

// An overlay pattern a truck can earn: tiled over the painted body by the paint screen. Its uid is what a truck
// record keeps in "selectedTexture" and "availableTruckTextures".
struct TruckTexture {
    std::string uid;
    std::string textureName; // display text
    std::string sprite;      // the tile, a sprite name of the assets
    std::string icon;        // the small picture of tiles and the paint screen

    // The tile as a texture of its own, for the body material; made once from the sprite. None when the assets
    // have no such sprite.
    const Engine::Texture* Overlay(const Engine::Assets& assets) const;

private:
    mutable std::optional<Engine::Texture> overlay; // main thread only, like all drawing
};

// Every truck texture of the game, in authored order (the order of the texture picker).
class TruckTextureCatalog {
public:
    static constexpr std::string_view FILE = "truckTextures.json";

    static Engine::Result<std::unique_ptr<TruckTextureCatalog>> Parse(std::string_view text);
    // The catalogue of the assets folder, loaded once per process; empty (with a log line) when it does not read.
    static const TruckTextureCatalog& Shared();

    // None for an id no texture has.
    const TruckTexture* Find(std::string_view uid) const;
    // The textures in order, as the paint screen lists them.
    std::vector<const TruckTexture*> All() const;

    std::vector<std::unique_ptr<TruckTexture>> textures; // stable addresses: rewards keep pointers
};

} // namespace Kivvy
