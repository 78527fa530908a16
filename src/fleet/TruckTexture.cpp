/*
 * Reads the truck texture catalogue from JSON text and cuts a pattern's tile out of its sprite
 * sheet when it is first wanted. Parse builds and checks the whole list or returns an error, and
 * Shared keeps one loaded catalogue for the process. Find and All hand out pointers to the
 * entries, which stay good while the catalogue keeps them. Overlay works on a single entry and
 * stores its result there.
 */
#include "fleet/TruckTexture.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Sprite.h"
#include "world/ContentReading.h"

namespace Kivvy {

const Engine::Texture* TruckTexture::Overlay(const Engine::Assets& assets) const {
    // Only a successful copy is kept. A failed lookup returns before overlay is set, so the next
    // call searches and warns again; after a success the assets argument is no longer looked at.
    if (!overlay) {
        const Engine::Sprite* tile = assets.Sprites().Find(sprite);
        if (tile == nullptr || tile->texture == nullptr || tile->Width() <= 0 || tile->Height() <= 0) {
            Engine::Log::Warning("[TruckTexture] No tile \"" + sprite + "\" for texture " + uid);
            return nullptr;
        }
        // The body material tiles a whole texture, so the tile is copied out of its sheet.
        Engine::Texture copy(tile->Width(), tile->Height());
        for (int y = 0; y < tile->Height(); ++y) {
            for (int x = 0; x < tile->Width(); ++x) {
                copy.SetPixel(x, y, tile->texture->Pixel(tile->source.x + x, tile->source.y + y));
            }
        }
        overlay = std::move(copy);
    }
    return &*overlay;
}

Engine::Result<std::unique_ptr<TruckTextureCatalog>> TruckTextureCatalog::Parse(std::string_view text) {
    auto root = Content::ParseText(FILE, text);
    if (!root) {
        return root.Error();
    }
    auto catalogue = std::make_unique<TruckTextureCatalog>();
    std::optional<Engine::Error> error;
    Content::EntryReader top(FILE, "top level", *root, error);
    top.AllowOnly({"textures"});
    const Content::Json* list = top.Array("textures", true);
    std::set<std::string> uids;
    // All readers share error, so the first failure ends the loop and the partly filled catalogue
    // is dropped below.
    for (std::size_t i = 0; list != nullptr && i < list->size() && !error; ++i) {
        Content::EntryReader entry(FILE, "textures[" + std::to_string(i) + "]", (*list)[i], error);
        entry.AllowOnly({"uid", "name", "sprite", "icon"});
        auto texture = std::make_unique<TruckTexture>();
        texture->uid = entry.Text("uid", true);
        texture->textureName = entry.Text("name", true);
        texture->sprite = entry.Text("sprite", true);
        texture->icon = entry.Text("icon", true);
        if (entry.Ok() && texture->uid.empty()) {
            entry.Fail("\"uid\" must not be empty");
        }
        // insert gives false in second for a uid already in the set: if entries 0 and 3 share one,
        // entry 3 fails.
        if (entry.Ok() && !uids.insert(texture->uid).second) {
            entry.Fail("\"uid\" " + Content::Quoted(texture->uid) + " is used twice");
        }
        catalogue->textures.push_back(std::move(texture));
    }
    if (error) {
        return *error;
    }
    return catalogue;
}

const TruckTextureCatalog& TruckTextureCatalog::Shared() {
    static const std::unique_ptr<TruckTextureCatalog> shared =
        Content::LoadCatalogue<TruckTextureCatalog>(FILE, "TruckTextureCatalog");
    return *shared;
}

const TruckTexture* TruckTextureCatalog::Find(std::string_view uid) const {
    for (const auto& texture : textures) {
        // Parse refuses repeated uids, so in a parsed catalogue the first match is the only one.
        if (texture->uid == uid) {
            return texture.get();
        }
    }
    return nullptr;
}

std::vector<const TruckTexture*> TruckTextureCatalog::All() const {
    std::vector<const TruckTexture*> all;
    for (const auto& texture : textures) {
        all.push_back(texture.get());
    }
    return all;
}

} // namespace Kivvy
