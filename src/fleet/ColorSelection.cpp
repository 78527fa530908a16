/*
 * Lets the player paint three regions of a truck and choose its texture, while the truck's own
 * view stands on the screen's stage. Load borrows that view and shows what the truck's record has
 * saved; Hide gives the view back. A click on a region or on the texture button opens a picker in
 * a dialog, and a pick reaches the truck only when the dialog is confirmed. The confirm callbacks
 * hold the screen weakly, as it may be gone by then. The constructor makes the nodes that the
 * later steps fill in, with or without art.
 */
#include "fleet/ColorSelection.h"

#include <memory>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/TexturePicker.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckScreensArt.h"
#include "fleet/TruckTexture.h"
#include "fleet/TruckView.h"
#include "fleet/TruckViewSlot.h"
#include "shell/Game.h"
#include "ui/ColorPicker.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/WidgetArt.h"
#include "world/City.h"
#include "world/EnRoute.h"

namespace Kivvy {
namespace {

// Reference pixels of the 320 x 180 layout: the truck screens' shared ones, and the paint screen's own.
using TruckScreenArt::COLUMN_LEFT;
using TruckScreenArt::COLUMN_WIDTH;
using TruckScreenArt::MARGIN;
using TruckScreenArt::STAGE_HEIGHT;
using TruckScreenArt::STAGE_WIDTH;
using TruckScreenArt::TOP;
constexpr float ROW = 18;  // a button and its gap
constexpr float WELL = 13; // the swatch's frame

// Indexed by slot less one: slots run from 1 to 3, in the order of the record's color1 to color3.
constexpr const char* REGION_LABELS[ColorSelection::REGIONS] = {"BODY", "STRIPES", "TRIM"};

// Calls the screen's operation on a click while the screen lives.
template <class Action> void OnClick(Engine::Button& button, ColorSelection& screen, Action action) {
    (void)button.onClick.Add([target = Engine::Weak<ColorSelection>(&screen), action] {
        if (ColorSelection* shown = target.Get()) {
            action(*shown);
        }
    });
}

// A framed square at the right edge of its parent, half way up. Neither image is a raycast target,
// so a press on the well goes to the button beneath.
Engine::Image& Well(Engine::Node& parent, const char* name, float size, const Engine::Assets& assets) {
    auto& well = parent.AddChild<Engine::Image>(name);
    well.Rect().Place({1, 0.5f}, {-3, 1}, {size, size});
    well.Rect().pivot = {1, 0.5f};
    well.SetColor(assets.Colors().Get("ink"));
    well.SetRaycastTarget(false);
    auto& inside = well.AddChild<Engine::Image>("Empty");
    inside.Rect().Stretch(1, 1, 1, 1);
    inside.SetColor(assets.Colors().Get("asphalt_light"));
    inside.SetRaycastTarget(false);
    return well;
}

void BuildArt(ColorSelection& screen, const Engine::Assets& assets) {
    TruckScreenArt::Backdrop(screen, assets);
    Engine::Node& holder = TruckScreenArt::Stage(screen, {MARGIN, -TOP}, {STAGE_WIDTH, STAGE_HEIGHT}, assets);
    screen.truckHolder = Engine::Weak<Engine::Node>(&holder);
    Engine::Button& detail = AddPushButton(screen, "Attributes", "gray", "TRUCK DETAIL", assets);
    detail.Rect().Place({0, 1}, {MARGIN, -(TOP + STAGE_HEIGHT + 4)}, {STAGE_WIDTH, 15});
    OnClick(detail, screen, [](ColorSelection& s) { s.OnAttributesClick(); });

    auto& panel = screen.AddChild<Engine::Image>("Panel", &assets.GetSprite("ui/dialog/window"));
    panel.SetType(Engine::ImageType::Sliced);
    panel.Rect().Place({0, 1}, {COLUMN_LEFT, -TOP}, {COLUMN_WIDTH, 122});
    Engine::Text& colors = AddLabel(panel, "ColorsTitle", assets, "ink");
    colors.SetText("COLORS");
    colors.Rect().Place({0, 1}, {6, -4}, {80, 9});
    // The rows start 14, 32 and 50 below the panel's top and the reset button follows at 68. The
    // texture title at 90 and its button at 100, which is 17 high, end at 117, inside the panel's
    // 122.
    for (int slot = 1; slot <= ColorSelection::REGIONS; ++slot) {
        Engine::Button& region =
            AddPushButton(panel, "Color" + std::to_string(slot), "gray", REGION_LABELS[slot - 1], assets);
        region.Rect().Place({0, 1}, {5, -(14 + static_cast<float>(slot - 1) * ROW)}, {COLUMN_WIDTH - 10, 15});
        if (Engine::Text* label = region.Label()) {
            label->SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
            // The right inset of 17 keeps the text clear of the well, which is 13 wide and ends 3
            // from the edge.
            label->Rect().Stretch(5, 0, WELL + 4, 0);
        }
        Engine::Image& well = Well(region, "Well", WELL, assets);
        auto& swatch = well.AddChild<Engine::Image>("Swatch");
        swatch.Rect().Stretch(1, 1, 1, 1);
        swatch.SetRaycastTarget(false);
        // Hidden until the region has a colour, which leaves the well's "Empty" child in view.
        swatch.SetActive(false);
        screen.swatches[static_cast<std::size_t>(slot - 1)] = Engine::Weak<Engine::Image>(&swatch);
        // The slot is captured by value, since the loop variable is gone when the click comes.
        OnClick(region, screen, [slot](ColorSelection& s) { s.OnColorClick(slot); });
    }
    Engine::Button& reset = AddPushButton(panel, "Reset", "yellow", "RESET", assets);
    reset.Rect().Place({0, 1}, {5, -(14 + 3 * ROW)}, {COLUMN_WIDTH - 10, 15});
    OnClick(reset, screen, [](ColorSelection& s) { s.ResetToDefault(); });

    Engine::Text& textureTitle = AddLabel(panel, "TextureTitle", assets, "ink");
    textureTitle.SetText("TEXTURE");
    textureTitle.Rect().Place({0, 1}, {6, -(18 + 4 * ROW)}, {80, 9});
    Engine::Button& texture = AddPushButton(panel, "Texture", "blue", "CHOOSE", assets);
    texture.Rect().Place({0, 1}, {5, -(28 + 4 * ROW)}, {COLUMN_WIDTH - 10, 17});
    if (Engine::Text* label = texture.Label()) {
        label->SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
        label->Rect().Stretch(5, 0, 20, 0);
    }
    Engine::Image& textureWell = Well(texture, "Well", 16, assets);
    auto& icon = textureWell.AddChild<Engine::Image>("TextureImage");
    icon.Rect().Place({0.5f, 0.5f}, {}, {14, 14});
    icon.SetRaycastTarget(false);
    icon.SetActive(false);
    screen.textureImage = Engine::Weak<Engine::Image>(&icon);
    OnClick(texture, screen, [](ColorSelection& s) { s.OnTextureClick(); });
}

void SetShown(const Engine::Weak<Engine::Image>& image, bool shown) {
    if (Engine::Image* node = image.Get()) {
        node->SetActive(shown);
    }
}

} // namespace

ColorSelection::ColorSelection(std::string name, const Engine::Assets* assets)
    : Screen(std::move(name)), assets(assets) {
    Rect().Stretch();
    truckTextures = TruckTextureCatalog::Shared().All();
    if (assets != nullptr) {
        BuildArt(*this, *assets);
    } else {
        // Without assets there is no art and there are no buttons, but the holder, swatches and
        // texture image are still made, so the operations find the same parts to work on.
        auto& holder = AddChild<Engine::Node>("TruckHolder");
        truckHolder = Engine::Weak<Engine::Node>(&holder);
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            swatches[i] = Engine::Weak<Engine::Image>(&AddChild<Engine::Image>("Swatch" + std::to_string(i + 1)));
        }
        textureImage = Engine::Weak<Engine::Image>(&AddChild<Engine::Image>("TextureImage"));
    }
}

ColorSelection::~ColorSelection() = default;

void ColorSelection::Init(Game& owner) {
    Screen::Init(owner);
    // Transparent black as six digits: the reset saves eight, so a reset region still shows its (clear) swatch.
    defaultColor = Engine::Color::Clear().ToHexRgba().substr(0, 6);
    // Puts the saved textures on the trucks now, so they are worn before this screen is opened on
    // any of them.
    WearSavedTextures();
}

// Null when the truck has no record, no saved id, or an id that is not in truckTextures; callers
// treat the three alike.
const TruckTexture* ColorSelection::SavedTexture(const Truck& shown) const {
    const std::string saved = shown.truckData != nullptr ? shown.truckData->selectedTexture.value_or("") : "";
    for (const TruckTexture* texture : truckTextures) {
        if (texture != nullptr && !saved.empty() && texture->uid == saved) {
            return texture;
        }
    }
    return nullptr;
}

void ColorSelection::WearSavedTextures() {
    const Game* controller = game.Get();
    if (controller == nullptr || assets == nullptr) {
        return;
    }
    for (Truck* each : controller->World().allTrucks) {
        const TruckTexture* texture = each != nullptr ? SavedTexture(*each) : nullptr;
        TruckView* view = each != nullptr ? each->View() : nullptr;
        if (texture != nullptr && view != nullptr) {
            view->SetOverlayTexture(texture->Overlay(*assets));
        }
    }
}

void ColorSelection::Load(Truck& shown) {
    truck = Engine::Weak<Truck>(&shown);
    Load();
}

// Without an argument it shows the truck of the last Load again, which ReleaseTruck leaves set. If
// that truck has been destroyed, only the base screen's loading is done.
void ColorSelection::Load() {
    Screen::Load();
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    TruckViewSlot::Take(shown, truckHolder.Get());
    const TruckData* record = shown->truckData;
    if (record != nullptr) {
        // Pointers to the record's three colours, so that one index pairs each with its swatch:
        // color2 goes to swatches[1], the stripes.
        const std::optional<std::string>* stored[REGIONS] = {&record->color1, &record->color2, &record->color3};
        for (int i = 0; i < REGIONS; ++i) {
            if (Engine::Image* swatch = swatches[static_cast<std::size_t>(i)].Get()) {
                SetColor(*stored[i], *swatch);
            }
        }
    }
    if (const TruckTexture* match = SavedTexture(*shown)) {
        SetOverlayTexture(match);
        return;
    }
    // A saved id this build has no texture for (a newer season's, say) stays saved; the body shows none.
    if (TruckView* view = shown->View()) {
        // Set on the view, since this screen's own SetOverlayTexture(nullptr) would hand the truck
        // an empty id in place of the saved one.
        view->SetOverlayTexture(nullptr);
    }
    SetShown(textureImage, false);
}

void ColorSelection::Hide(bool storeState) {
    ReleaseTruck();
    Screen::Hide(storeState);
}

void ColorSelection::ReleaseTruck() {
    const Game* controller = game.Get();
    TruckViewSlot::GiveBack(truck.Get(), truckHolder.Get(),
                            controller != nullptr ? controller->truckViewContainer.Get() : nullptr);
}

// Goes to where the truck is, not simply to the previous screen: its city, or the road screen
// while it is EnRoute. The base behaviour covers the rest: no game, no truck, a truck in neither
// place, or a screen that ShowScreen did not give.
void ColorSelection::OnBackButtonClick() {
    Game* controller = game.Get();
    Truck* shown = truck.Get();
    if (controller == nullptr || shown == nullptr) {
        Screen::OnBackButtonClick();
        return;
    }
    if (CityData* city = shown->CurrentCity()) {
        if (City* home = controller->ShowScreen<City>()) {
            home->Load(city, shown);
            return;
        }
    } else if (HasFlag(shown->State(), TruckState::EnRoute)) {
        // On the road the truck has no city screen to go to.
        if (EnRoute* road = controller->ShowScreen<EnRoute>()) {
            road->Load(*shown);
            return;
        }
    }
    Screen::OnBackButtonClick();
}

void ColorSelection::SetColor(const std::optional<std::string>& stored, Engine::Image& swatch) const {
    // A missing, empty or default colour counts as unpainted, and the swatch hides so that the
    // empty well shows.
    if (!stored || stored->empty() || *stored == defaultColor) {
        swatch.SetActive(false);
        return;
    }
    swatch.SetActive(true);
    // The stored text goes without the leading sign, so ff8800 is parsed as #ff8800.
    if (const std::optional<Engine::Color> color = Engine::Color::ParseHtml("#" + *stored)) {
        swatch.SetColor(*color);
    }
}

void ColorSelection::OnColorClick(int slot) {
    // Remembered for AcceptColor, which runs when the dialog is confirmed and is not told the
    // slot.
    selectedSlot = slot;
    ColorPicker* picker = nullptr;
    if (assets != nullptr) {
        picker = &AddColorPicker(*this, "ColorPicker", *assets);
    } else {
        picker = &AddChild<ColorPicker>("ColorPicker");
    }
    // A pick just updates selectedColor; the truck is not painted until the dialog is confirmed.
    colorPickLink = picker->ColorPickerEvent.Add([this](Engine::Color color) { PickColor(color); });
    openColorPicker = Engine::Weak<ColorPicker>(picker);
    // The confirm button has to close a window that exists only after Dialog returns. The lambda
    // therefore shares a reference with this method that starts empty and is filled in below.
    auto window = std::make_shared<Engine::Weak<DialogWindow>>();
    const Engine::Weak<ColorSelection> self(this);
    // The callback closes the window itself once the colour is accepted, so the post action is
    // None.
    ButtonData confirm{false,
                       "CONFIRM",
                       ButtonColor::Green,
                       [self, window] {
                           if (ColorSelection* screen = self.Get()) {
                               screen->AcceptColor();
                           }
                           DialogSystem::Close(window->Get());
                       },
                       {0, 0},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::None};
    *window = Engine::Weak<DialogWindow>(
        DialogSystem::Dialog("COLOR PICKER", nullptr, *picker, {DialogSystem::CANCEL_BUTTON, std::move(confirm)}));
    if (window->Get() == nullptr) {
        picker->Destroy(); // no dialog system to show it in
    }
}

void ColorSelection::PickColor(Engine::Color color) {
    selectedColor = color;
}

void ColorSelection::AcceptColor() {
    Truck* shown = truck.Get();
    // The truck may have gone while the dialog was open, and the range check guards the swatch
    // index below.
    if (shown == nullptr || selectedSlot < 1 || selectedSlot > REGIONS) {
        return;
    }
    // Slot 2 is cast to the body part of value 2 while its swatch sits at index 1, so the enum's
    // values must keep matching the slots.
    shown->SetBodyPartColor(selectedColor, static_cast<PaintableBodyPart>(selectedSlot));
    if (Engine::Image* swatch = swatches[static_cast<std::size_t>(selectedSlot - 1)].Get()) {
        swatch->SetColor(selectedColor);
        swatch->SetActive(true);
    }
}

void ColorSelection::ResetToDefault() {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    for (int slot = 1; slot <= REGIONS; ++slot) {
        // Paints the region with the clear colour and hides its swatch directly, without going
        // through SetColor. The texture is not part of this reset.
        shown->SetBodyPartColor(Engine::Color::Clear(), static_cast<PaintableBodyPart>(slot));
        SetShown(swatches[static_cast<std::size_t>(slot - 1)], false);
    }
}

void ColorSelection::OnTextureClick() {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    // Made in the scene first, so its tiles join their group before the dialog takes the picker.
    TexturePicker& picker = AddChild<TexturePicker>("TexturePicker", assets);
    picker.Load(truckTextures, *shown);
    openTexturePicker = Engine::Weak<TexturePicker>(&picker);
    // Both references are weak: either may be gone when confirm is pressed, and then nothing is
    // changed.
    const Engine::Weak<ColorSelection> self(this);
    const Engine::Weak<TexturePicker> chosen(&picker);
    ButtonData confirm{false,
                       "Confirm",
                       ButtonColor::Green,
                       [self, chosen] {
                           ColorSelection* screen = self.Get();
                           const TexturePicker* list = chosen.Get();
                           if (screen != nullptr && list != nullptr) {
                               // Read at the press, so the last choice counts; a null choice takes
                               // the texture off.
                               screen->SetOverlayTexture(list->SelectedTexture());
                           }
                       },
                       {0, 0},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::Close};
    if (DialogSystem::Dialog("Texture picker", nullptr, picker, {DialogSystem::CANCEL_BUTTON, std::move(confirm)}) ==
        nullptr) {
        // With no dialog to take it, the picker would stay behind as a child of this screen.
        picker.Destroy();
    }
}

void ColorSelection::OnAttributesClick() {
    if (Game* controller = game.Get()) {
        controller->NavigateBack(false);
    }
}

void ColorSelection::SetOverlayTexture(const TruckTexture* texture) {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    // Null means no texture: the truck gets no overlay and an empty id, and the icon hides.
    if (texture == nullptr) {
        shown->SetOverlayTexture(nullptr, "");
        SetShown(textureImage, false);
        return;
    }
    // Without assets the overlay is null, but the id is still passed on with it.
    shown->SetOverlayTexture(assets != nullptr ? texture->Overlay(*assets) : nullptr, texture->uid);
    if (Engine::Image* icon = textureImage.Get()) {
        icon->SetSprite(assets != nullptr ? assets->Sprites().Find(texture->icon) : nullptr);
        // The lookup may give no sprite, and then there is no native size to take.
        if (icon->GetSprite() != nullptr) {
            icon->SetNativeSize();
        }
        icon->SetActive(true);
    }
}

} // namespace Kivvy
