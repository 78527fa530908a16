/*
 * Builds one tile out of a toggle with a tint, frame, icon, name and tick on it, and keeps its
 * look in step with the toggle. A change of the toggle, by a click or through SetToggle, arrives
 * in SelectTexture, which updates the marks and raises the tile's event only when turned on. The
 * parts are held weakly and checked at each use, so a part that has gone is skipped.
 */
#include "fleet/TextureSelector.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Toggle.h"
#include "fleet/TruckTexture.h"

namespace Kivvy {
namespace {

constexpr float ICON_SIZE = 14;

// Without assets this gives null, so the constructor can build the same parts with or without
// pictures.
const Engine::Sprite* SpriteOf(const Engine::Assets* assets, std::string_view name) {
    return assets != nullptr ? assets->Sprites().Find(name) : nullptr;
}

} // namespace

TextureSelector::TextureSelector(std::string name, const Engine::Assets* assets)
    : Node(std::move(name)), assets(assets) {
    Rect().Place({0.5f, 0.5f}, {}, {WIDTH, HEIGHT});
    auto& face = AddChild<Engine::Toggle>("Toggle", SpriteOf(assets, "ui/truck_screens/tile"));
    face.SetType(Engine::ImageType::Sliced);
    face.Rect().Stretch();
    toggle = Engine::Weak<Engine::Toggle>(&face);
    // The link lives in a member of the tile, because the handler holds a plain pointer to the
    // tile.
    toggleLink = face.onValueChanged.Add([this](bool on) { SelectTexture(on); });

    // The chosen tile is tinted and framed in the selected tile's look.
    auto& tinted = face.AddChild<Engine::Image>("Tint", SpriteOf(assets, "ui/truck_screens/tile_selected"));
    tinted.SetType(Engine::ImageType::Sliced);
    tinted.Rect().Stretch();
    // The pictures and the text on the face ignore the pointer, so that clicks reach the toggle
    // under them.
    tinted.SetRaycastTarget(false);
    tint = Engine::Weak<Engine::Node>(&tinted);
    auto& frame = face.AddChild<Engine::Image>("Outline");
    // The frame measures 16 against the icon's 14 and is placed at offset 1 against the icon's 2.
    frame.Rect().Place({0, 0.5f}, {1, 0}, {ICON_SIZE + 2, ICON_SIZE + 2});
    frame.SetColor(assets != nullptr ? assets->Colors().Get("sunflower") : Engine::Color::White());
    frame.SetRaycastTarget(false);
    outline = Engine::Weak<Engine::Node>(&frame);

    auto& icon = face.AddChild<Engine::Image>("Texture");
    icon.Rect().Place({0, 0.5f}, {2, 0}, {ICON_SIZE, ICON_SIZE});
    icon.SetRaycastTarget(false);
    texture = Engine::Weak<Engine::Image>(&icon);

    auto& label = face.AddChild<Engine::Text>("TextureName");
    // Offset 19 plus width 75 makes 94, two less than the tile's width of 96.
    label.Rect().Place({0, 0.5f}, {ICON_SIZE + 5, 0}, {WIDTH - ICON_SIZE - 7, 9});
    label.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetRaycastTarget(false);
    if (assets != nullptr) {
        label.SetFont(&assets->DefaultFont());
        label.SetColor(assets->Colors().Get("ink"));
    }
    textureName = Engine::Weak<Engine::Text>(&label);

    const Engine::Sprite* check = SpriteOf(assets, "ui/tasks/check");
    auto& tick = face.AddChild<Engine::Image>("Tick", check);
    // Takes the size of its sprite, or 7 by 7 when there is none.
    tick.Rect().Place({1, 1}, {-1, -1}, check != nullptr ? check->Size() : Engine::Vector2{7, 7});
    tick.Rect().pivot = {1, 1};
    tick.SetRaycastTarget(false);
    tickIcon = Engine::Weak<Engine::Node>(&tick);
    // Must come after the tick, tint and frame are stored, since SetView reaches them through
    // those members. It gives a new tile the look of being off.
    SetView(false);
}

void TextureSelector::Load(const TruckTexture* shown) {
    truckTexture = shown;
    if (Engine::Image* icon = texture.Get()) {
        const Engine::Sprite* sprite =
            shown != nullptr ? SpriteOf(assets, shown->icon) : SpriteOf(assets, "ui/truck_screens/none_sign");
        icon->SetSprite(sprite);
        // The sprite's own size replaces the 14 by 14 set at construction. Without a sprite the
        // last size stays.
        if (sprite != nullptr) {
            icon->SetNativeSize();
        }
    }
    if (Engine::Text* label = textureName.Get()) {
        label->SetText(shown != nullptr ? shown->textureName : "None");
    }
    // Loading doesn't move the toggle, so a reused tile takes its marks from the toggle's present
    // state.
    SetView(IsOn());
}

bool TextureSelector::IsOn() const {
    const Engine::Toggle* face = toggle.Get();
    return face != nullptr && face->IsOn();
}

// Uses the notifying setter on purpose: the picker learns of the saved texture through the event
// that follows.
void TextureSelector::SetToggle(bool on) {
    if (Engine::Toggle* face = toggle.Get()) {
        face->SetIsOn(on);
    }
}

void TextureSelector::SetView(bool on) {
    for (const Engine::Weak<Engine::Node>* part : {&tickIcon, &tint, &outline}) {
        if (Engine::Node* node = part->Get()) {
            node->SetActive(on);
        }
    }
}

// When the group turns a tile off, only its marks change. The picker hears from the tile that goes
// on, so the order of the two changes doesn't affect its choice.
void TextureSelector::SelectTexture(bool on) {
    SetView(on);
    if (on) {
        onTextureSelection.Raise(*this);
    }
}

void TextureSelector::JoinGroup(Engine::ToggleGroup& group) {
    if (Engine::Toggle* face = toggle.Get()) {
        face->SetGroup(&group);
    }
}

} // namespace Kivvy
