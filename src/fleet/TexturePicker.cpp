/*
 * Builds the scrolling grid of texture tiles and keeps track of which texture is chosen. Loading
 * filters the game's textures down to those the truck's record lists, reuses or adds tiles for
 * them and turns on the saved one. The choice isn't set there directly: turning a tile on raises
 * its event, and the handler linked to that tile stores the texture or clears it. Tile i shows
 * unlocked texture i, so the two vectors must keep the same order.
 */
#include "fleet/TexturePicker.h"

#include "engine/scene/GridLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "fleet/TextureSelector.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckTexture.h"
#include "ui/WidgetArt.h"

namespace Kivvy {

TexturePicker::TexturePicker(std::string name, const Engine::Assets* assets) : Node(std::move(name)), assets(assets) {
    // Two tiles of 96 and one gap of 4 fill the width of 196 exactly.
    Rect().Place({0.5f, 0.5f}, {}, {WIDTH, HEIGHT});
    toggleGroup = &AddChild<Engine::ToggleGroup>("ToggleGroup");
    Engine::ScrollView& view = AddVerticalScroll(*this, "TextureScroll");
    view.Rect().Stretch();
    auto& grid = view.Content().SetLayoutGroup<Engine::GridLayout>();
    grid.cellSize = {TextureSelector::WIDTH, TextureSelector::HEIGHT};
    grid.spacing = {SPACING, SPACING};
    grid.constraint = Engine::GridLayout::Constraint::Flexible;
    grid.childAlignment = Engine::Alignment::UpperCenter;
    scroll = &view;
    texturesContainer = &view.Content();

    TextureSelector& none = texturesContainer->AddChild<TextureSelector>("NoTexture", assets);
    none.Load(nullptr);
    none.JoinGroup(*toggleGroup);
    // This tile is linked to RemoveTexture and kept out of textureSelectors, so the indices there
    // match the unlocked textures.
    tileLinks.emplace_back(none.onTextureSelection.Add([this](TextureSelector&) { RemoveTexture(); }));
    noTextureSelector = &none;
}

TexturePicker::~TexturePicker() = default;

TextureSelector& TexturePicker::AddTile(std::string name) {
    TextureSelector& tile = texturesContainer->AddChild<TextureSelector>(std::move(name), assets);
    tile.JoinGroup(*toggleGroup);
    tileLinks.emplace_back(tile.onTextureSelection.Add([this](TextureSelector& chosen) { SelectTexture(chosen); }));
    textureSelectors.push_back(&tile);
    return tile;
}

void TexturePicker::Load(const std::vector<const TruckTexture*>& all, Truck& shown) {
    truck = Engine::Weak<Truck>(&shown);
    const TruckData* record = shown.truckData;
    unlockedTruckTextures.clear();
    // The order of the given list is kept and null entries are skipped. A truck without a record
    // unlocks nothing, which leaves only the no-texture tile.
    for (const TruckTexture* texture : all) {
        if (texture != nullptr && record != nullptr && record->availableTruckTextures.Contains(texture->uid)) {
            unlockedTruckTextures.push_back(texture);
        }
    }
    while (textureSelectors.size() < unlockedTruckTextures.size()) {
        // The name carries the tile's index: with 2 tiles and 4 unlocked textures, this adds
        // Texture2 and Texture3.
        AddTile("Texture" + std::to_string(textureSelectors.size()));
    }
    const std::string saved = record != nullptr ? record->selectedTexture.value_or("") : "";
    bool matched = false;
    for (std::size_t i = 0; i < textureSelectors.size(); ++i) {
        TextureSelector& tile = *textureSelectors[i];
        const bool used = i < unlockedTruckTextures.size();
        tile.SetActive(used);
        if (!used) {
            continue;
        }
        tile.Load(unlockedTruckTextures[i]);
        if (unlockedTruckTextures[i]->uid == saved) {
            // Must follow the tile's Load, because the handler reads the texture from the tile
            // when its event arrives.
            tile.SetToggle(true);
            matched = true;
        }
    }
    // Also covers a saved texture that is no longer among the unlocked ones.
    if (!matched) {
        noTextureSelector->SetToggle(true);
    }
}

void TexturePicker::SelectTexture(TextureSelector& tile) {
    selectedTexture = tile.GetTruckTexture();
}

void TexturePicker::RemoveTexture() {
    selectedTexture = nullptr;
}

} // namespace Kivvy
