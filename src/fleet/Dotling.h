#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "fleet/DotlingData.h"
#include "shell/RandomLCG.h"

namespace Engine {
class Assets;
} // namespace Engine

namespace Kivvy {

// One layer of a figure: a picture tinted by its colour, which remembers the sprite name it shows.
class DotlingLayer final : public Engine::Image {
public:
    using Engine::Image::Image;
    std::string spriteName; // empty: none
};

// A little pixel person, about 10 x 16, drawn from layers tinted by their colours. A layer is shown by its
// active flag; the `have` flags say what the person owns even while a costume covers it.
class Dotling : public Engine::Node {
public:
    static constexpr float WIDTH = 10;
    static constexpr float HEIGHT = 16;

    // Builds the layers in the given look, then reads the look back as at creation. Without data the error is
    // logged and the figure keeps the look it was built with. Sprites come from the assets (none: blank layers).
    Dotling(std::string name, const DotlingData* data, const Engine::Assets* assets, const DotlingLook& look);

    // The first costume of the catalogue with that id; an unknown or absent id changes nothing.
    void SetCostume(std::optional<std::string_view> costumeId);
    void SetCostume(const CostumeInfo& costume);
    void SetHat(std::string_view sprite);
    void SetHair(std::string_view sprite);
    void SetGlasses(std::string_view sprite);
    void SetFacialHair(std::string_view sprite);
    void SetSkinColor(Engine::Color color);
    void SetHairColor(Engine::Color color);
    void SetShirtColor(Engine::Color color);
    void SetPantsColor(Engine::Color color);
    void SetShoesColor(Engine::Color color);
    // Items first, then the costume (whose rules then decide what shows), then the colours; names stay.
    void SetWholeDotling(const DotlingLook& look);
    // A random look from a fresh seed.
    void Randomize();
    // The same from a given seed, so a look can be made again.
    void Randomize(std::uint32_t seed);

    const DotlingLook& DefaultLook() const { return defaultLook; }
    const DotlingData* Data() const { return dotlingData; }

    DotlingLook outfit; // what the figure shows now
    bool male = false;
    std::string firstName;
    std::string lastName;
    RandomLCG random{0u};
    bool haveHat = false;
    bool haveGlasses = false;
    bool haveFacialHair = false;
    bool haveHair = false;

    DotlingLayer* head = nullptr;
    DotlingLayer* hair = nullptr;
    DotlingLayer* shoes = nullptr;
    DotlingLayer* pants = nullptr;
    DotlingLayer* shirt = nullptr;
    DotlingLayer* eyes = nullptr;
    DotlingLayer* mouth = nullptr;
    DotlingLayer* glasses = nullptr;
    DotlingLayer* tie = nullptr;
    DotlingLayer* facialHair = nullptr;
    DotlingLayer* earrings = nullptr;
    DotlingLayer* hat = nullptr;
    DotlingLayer* costume = nullptr;

private:
    DotlingLayer& AddLayer(std::string name, std::string_view sprite);
    void Show(DotlingLayer& layer, std::string_view sprite);
    void Tint(DotlingLayer& layer, Engine::Color color, Engine::Color& stored);
    // The shown look into `outfit`: names, colours and the sprites of the items the figure has.
    void SetDotlingLook();

    const DotlingData* dotlingData = nullptr;
    const Engine::Assets* assets = nullptr;
    DotlingLook defaultLook;
};

} // namespace Kivvy
