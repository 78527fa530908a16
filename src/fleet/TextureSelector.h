#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class Image;
class Text;
class Toggle;
class ToggleGroup;
} // namespace Engine

namespace Kivvy {

struct TruckTexture;

// One tile of the texture picker: the texture's icon and name on a toggle of the picker's exclusive group. The
// tile that stands for no texture has none.
class TextureSelector final : public Engine::Node {
public:
    static constexpr float WIDTH = 96; // a twelve-letter name beside the icon
    static constexpr float HEIGHT = 18;

    // Without assets the tile has its parts and no pictures.
    TextureSelector(std::string name, const Engine::Assets* assets);

    // Keeps the texture (none: the no-texture tile), shows its icon and name, and the look of the toggle.
    void Load(const TruckTexture* texture);
    void SetToggle(bool on);
    // The tick, the tint and the outline show exactly while on.
    void SetView(bool on);
    // The toggle's change: turned on, the tile tells the picker.
    void SelectTexture(bool on);
    void JoinGroup(Engine::ToggleGroup& group);

    const TruckTexture* GetTruckTexture() const { return truckTexture; }
    bool IsOn() const;

    Engine::Event<TextureSelector&> onTextureSelection;

    Engine::Weak<Engine::Toggle> toggle;
    Engine::Weak<Engine::Node> outline;
    Engine::Weak<Engine::Image> texture;
    Engine::Weak<Engine::Text> textureName;
    Engine::Weak<Engine::Node> tickIcon;
    Engine::Weak<Engine::Node> tint;

private:
    const TruckTexture* truckTexture = nullptr;
    const Engine::Assets* assets = nullptr;
    Engine::ScopedConnection toggleLink;
};

} // namespace Kivvy
