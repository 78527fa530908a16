/*
 * Draws one city's dot from its model and turns presses on it into city clicks. Build must run
 * first, since the press handlers and SetLabelVisible use the pointers it stores without checking
 * them. Sync copies the model's look into the child sprites and texts when its version has
 * changed. Press and release each start a colour fade, which Update advances by writing into the
 * model, so it reaches the screen through a later Sync.
 */
#include "world/MapDotButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/render/WorldSprite.h"
#include "world/CityData.h"
#include "world/Map.h"
#include "world/MapData.h"

namespace Kivvy {
namespace {

// In the dot's art pixels.
constexpr float HIT_RADIUS = 5.5f;
constexpr Engine::Vector2 PLATE_OFFSET{0, -9};
constexpr Engine::Vector2 PLATE_SIZE{19, 9};
constexpr Engine::Vector2 BADGE_OFFSET{7, 6};

} // namespace

std::unique_ptr<Engine::Node> MapDotButton::CloneSelf() const {
    Engine::Log::Error("[MapDotButton] Dots are built by the map and not cloned");
    // The returned button has only the name: no model, no map and no children until Build is
    // called on it.
    return std::make_unique<MapDotButton>(Name());
}

void MapDotButton::Build(Map& owner, MapDot& model, const Engine::Assets& assets, std::string_view normalIcon,
                         std::string_view selectedIcon, Engine::Color tint) {
    map = &owner;
    dot = &model;
    regionColor = tint;
    normalIconSprite = &assets.GetSprite(normalIcon);
    selectedIconSprite = &assets.GetSprite(selectedIcon);
    SetCircle(HIT_RADIUS);
    highlight = &AddChild<Engine::WorldSprite>("Highlight", &assets.GetSprite("map/icons/highlight"));
    icon = &AddChild<Engine::WorldSprite>("Icon", normalIconSprite);
    auto& plate = AddChild<Engine::WorldSprite>("Plate", &assets.GetSprite("map/icons/plate"));
    plate.Rect().anchoredPosition = PLATE_OFFSET;
    label = &AddChild<Engine::Text>("Label", model.city != nullptr ? model.city->shortName : std::string());
    // The label takes the plate's size and offset, moved half an art pixel right: (0, -9) becomes
    // (0.5, -9).
    label->Rect().Place({0.5f, 0.5f}, PLATE_OFFSET + Engine::Vector2{0.5f, 0}, PLATE_SIZE);
    label->SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    label->SetWrapping(Engine::TextWrapping::NoWrap);
    badge = &AddChild<Engine::WorldSprite>("Badge", &assets.GetSprite("map/icons/badge"));
    badge->Rect().anchoredPosition = BADGE_OFFSET;
    // A child of the badge, so hiding the badge hides the number with it.
    truckCount = &badge->AddChild<Engine::Text>("TruckCount");
    truckCount->Rect().Place({0.5f, 0.5f}, {0.5f, 0}, {11, 9});
    truckCount->SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    truckCount->SetWrapping(Engine::TextWrapping::NoWrap);
    truckCount->SetColor(assets.Colors().Get("ink"));
    // The local reference hides the member of the same name, hence the explicit this.
    this->plate = &plate;
    badge->SetActive(false);
    highlight->SetActive(false);
}

void MapDotButton::SetLabelVisible(bool visible) {
    plate->SetActive(visible);
    label->SetActive(visible);
}

void MapDotButton::Sync() {
    // shownVersion starts at the largest unsigned value and a new model's version at 0, so the
    // first call draws even an untouched model.
    if (dot == nullptr || shownVersion == dot->lookVersion) {
        return;
    }
    shownVersion = dot->lookVersion;
    icon->SetSprite(dot->icon == MapDot::Icon::Selected ? selectedIconSprite : normalIconSprite);
    // Unlocked dots carry their region's colour under the look's own colour.
    const Engine::Color base = dot->state == SelectableState::Locked ? Engine::Color::White() : regionColor;
    icon->SetColor(base * dot->IconColor());
    label->SetColor(dot->LabelColor());
    highlight->SetActive(dot->highlightVisible);
    const int count = dot->TruckCount();
    badge->SetActive(count > 0);
    // At zero or below the old number stays in the hidden badge until a positive count replaces
    // it.
    if (count > 0) {
        truckCount->SetText(std::to_string(count));
    }
}

void MapDotButton::OnPointerDown(Engine::PointerEvent&) {
    isClicked = true;
    StartPressedColorTween(Engine::Color::White(), dot->pressedColor);
}

void MapDotButton::OnPointerUp(Engine::PointerEvent& event) {
    // A release counts only after a press on this dot, so one press gives one fade back and at
    // most one click.
    if (!isClicked) {
        return;
    }
    isClicked = false;
    StartPressedColorTween(dot->pressedColor, Engine::Color::White());
    // A drag that began here went to the map: the press ends without a click.
    if (event.eligibleForClick && map != nullptr) {
        map->OnCityClick(*dot);
    }
}

void MapDotButton::StartPressedColorTween(Engine::Color start, Engine::Color end) {
    // The negated comparison also refuses a duration that is not a number. Update divides by this
    // value, so no fade may start with zero; the multiplier then keeps the colour it had.
    if (!(dot->fadeDuration > 1e-6f)) {
        Engine::Log::Warning("[MapDot] MapDot: invalid pressed color fade duration");
        fading = false;
        return;
    }
    fading = true;
    fadeTime = 0;
    fadeStart = start;
    fadeEnd = end;
    // Applied at once, so the fade begins from its start colour without waiting for an update.
    dot->SetPressedMultiplier(start);
}

void MapDotButton::Update() {
    if (!fading) {
        return;
    }
    fadeTime += Clock().UnscaledDeltaTime();
    if (fadeTime >= dot->fadeDuration) {
        // Sets the exact end colour, however far the last frame overshot the duration.
        dot->SetPressedMultiplier(fadeEnd);
        fading = false;
        return;
    }
    // With a duration of 0.1 seconds, 0.04 seconds elapsed gives 0.4 of the way to the end colour.
    dot->SetPressedMultiplier(
        Engine::Color::Lerp(fadeStart, fadeEnd, std::clamp(fadeTime / dot->fadeDuration, 0.0f, 1.0f)));
}

} // namespace Kivvy
