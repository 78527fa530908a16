#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Engine {
class Assets;
class Image;
} // namespace Engine

namespace Kivvy {

class ColorPicker;
class TexturePicker;
class Truck;
struct TruckTexture;

// The paint screen of one truck: a swatch per paint region that opens the colour chart, the reset to the body's
// own colours, and the texture dialog over the textures the truck has earned. Colours are painted and saved on
// each confirm or reset; the texture on its dialog's confirm.
class ColorSelection final : public Screen {
public:
    static constexpr int REGIONS = 3;

    // Without assets the screen has its logic and no pictures.
    ColorSelection(std::string name, const Engine::Assets* assets);
    ~ColorSelection() override;

    TopPanelFlags TopPanel() const override {
        return TopPanelFlags::CURRENCY | TopPanelFlags::BACK | TopPanelFlags::SCREENLABEL | TopPanelFlags::SETTINGS;
    }
    std::string ToString() const override { return "PAINTS"; }
    // Also puts every truck's saved texture on its body, so a texture chosen in an earlier run shows from the start.
    void Init(Game& game) override;
    // The truck detail screen's door: keeps the truck, stands it in the holder and shows its paint and texture.
    void Load(Truck& shown);
    void Load() override;
    void Hide(bool storeState) override;
    // A truck in a city goes back to its city screen; one on the road to its road screen (or back, without one).
    void OnBackButtonClick() override;

    void OnColorClick(int slot);
    void PickColor(Engine::Color color);
    // Paints the slot's region with the colour last picked here and shows it on the swatch; other slots: nothing.
    void AcceptColor();
    void ResetToDefault();
    void OnTextureClick();
    // Back to the previous screen, as the truck detail screen's door opened it.
    void OnAttributesClick();
    // With a texture: worn and saved, its icon shown; none: no overlay and an empty saved id.
    void SetOverlayTexture(const TruckTexture* texture);

    // Each truck of the game wears its saved texture, when the game has it; other trucks are left as they are.
    void WearSavedTextures();
    // A swatch is hidden for a region with no stored colour (or the default's); otherwise it shows the colour the
    // stored text reads as, keeping its previous colour when the text does not read.
    void SetColor(const std::optional<std::string>& stored, Engine::Image& swatch) const;

    Truck* ShownTruck() const { return truck.Get(); }
    Engine::Color SelectedColor() const { return selectedColor; }
    int SelectedSlot() const { return selectedSlot; }
    const std::string& DefaultColor() const { return defaultColor; }

    // Scene parts, set by the art.
    Engine::Weak<Engine::Node> truckHolder;
    std::array<Engine::Weak<Engine::Image>, REGIONS> swatches; // color1 to color3
    Engine::Weak<Engine::Image> textureImage;
    std::vector<const TruckTexture*> truckTextures; // every texture of the game, in picker order
    // The dialogs' contents, made anew for each dialog; tests read them while their dialog is open.
    Engine::Weak<ColorPicker> openColorPicker;
    Engine::Weak<TexturePicker> openTexturePicker;

private:
    void ReleaseTruck();
    const TruckTexture* SavedTexture(const Truck& truck) const;

    const Engine::Assets* assets = nullptr;
    Engine::Weak<Truck> truck;
    Engine::Color selectedColor = Engine::Color::Clear(); // kept between dialogs
    std::string defaultColor;
    int selectedSlot = 0;
    Engine::ScopedConnection colorPickLink;
};

} // namespace Kivvy
