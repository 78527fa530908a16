#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class ScrollView;
class ToggleGroup;
} // namespace Engine

namespace Kivvy {

class TextureSelector;
class Truck;
struct TruckTexture;

// The list of the texture dialog: the no-texture tile first, then a tile per texture the truck has earned, in
// the order of the game's list, in one exclusive group. The tile turned on is the picker's choice.
class TexturePicker final : public Engine::Node {
public:
    static constexpr float WIDTH = 196; // the dialog's content column
    static constexpr float HEIGHT = 82; // four rows of tiles; more scroll
    static constexpr float SPACING = 4;

    // Without assets the tiles have their parts and no pictures.
    TexturePicker(std::string name, const Engine::Assets* assets);
    ~TexturePicker() override;

    // Tiles for the truck's earned textures among `all`; the saved one is turned on, or the no-texture tile.
    void Load(const std::vector<const TruckTexture*>& all, Truck& truck);
    void SelectTexture(TextureSelector& tile);
    void RemoveTexture();

    const TruckTexture* SelectedTexture() const { return selectedTexture; }
    const std::vector<const TruckTexture*>& UnlockedTruckTextures() const { return unlockedTruckTextures; }
    // The texture tiles made so far, in order; the no-texture tile is not among them.
    const std::vector<TextureSelector*>& TextureSelectors() const { return textureSelectors; }
    TextureSelector* NoTextureSelector() const { return noTextureSelector; }
    Engine::ScrollView* ScrollRect() const { return scroll; }

private:
    TextureSelector& AddTile(std::string name);

    const Engine::Assets* assets = nullptr;
    Engine::ToggleGroup* toggleGroup = nullptr;
    Engine::ScrollView* scroll = nullptr;
    Engine::Node* texturesContainer = nullptr;
    TextureSelector* noTextureSelector = nullptr;
    std::vector<TextureSelector*> textureSelectors;
    std::vector<const TruckTexture*> unlockedTruckTextures;
    Engine::Weak<Truck> truck;
    const TruckTexture* selectedTexture = nullptr;
    std::vector<Engine::ScopedConnection> tileLinks;
};

} // namespace Kivvy
