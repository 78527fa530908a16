/*
 * Shows a travelling truck on its road and, while it refuels, a tint rising through its sprite.
 * Load binds a marker to a map and a truck; Tick then either moves it along the line or updates
 * the tint. The fill level travels from marker to sprite in the alpha of the sprite's colour, as a
 * vertical texture coordinate, and the sprite turns it back into a share of its height when
 * drawing.
 */
#include "world/TruckMarker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/DrawContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "fleet/Truck.h"
#include "fleet/TruckState.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/Map.h"
#include "world/MapData.h"

namespace Kivvy {
namespace {

// The comparisons are arranged so that NaN ends up as 0.
float Clamp01(float value) {
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

} // namespace

// Undoes the mapping of RefuelAlpha: with a span of 0.25 to 0.75, an alpha of 0.5 gives 0.5. The
// inverted infinities of a sprite without a texture fail the test here, so the division never sees
// an empty span.
float TruckMarkerSprite::FilledShare() const {
    const auto [vMin, vMax] = TruckMarker::GetYMinMaxUV(GetSprite());
    if (!(vMax > vMin)) {
        return 0.0f;
    }
    return Clamp01((GetColor().a - vMin) / (vMax - vMin));
}

void TruckMarkerSprite::Draw(Engine::DrawContext& context) const {
    const Engine::Sprite* sprite = GetSprite();
    if (sprite == nullptr || sprite->texture == nullptr) {
        return;
    }
    const Engine::IntRect screen = context.ToScreen(SpriteRect());
    context.renderer.DrawTexture(*sprite->texture, sprite->source, screen, Engine::Color::White(), Engine::Flip::None);
    if (!refuelFill) {
        return;
    }
    // The rows under the fill level, drawn again in the refuel colour.
    const int rows = static_cast<int>(std::lround(FilledShare() * static_cast<float>(sprite->source.height)));
    if (rows <= 0) {
        return;
    }
    Engine::IntRect source = sprite->source;
    // Texture rows count downwards, so the bottom part starts further down: y 20 with height 10
    // and 3 rows starts at 27.
    source.y += source.height - rows;
    source.height = rows;
    // Scaled from the rounded row count, not from the share, so the tinted part lines up with the
    // picture below it: 3 of 10 rows on a height of 40 cover 12.
    const int screenRows = static_cast<int>(
        std::lround(static_cast<float>(screen.height) * static_cast<float>(rows) / sprite->source.height));
    Engine::IntRect part = screen;
    part.y += screen.height - screenRows;
    part.height = screenRows;
    // The colour's alpha is a fill level here, not an opacity, so it is replaced before drawing.
    context.renderer.DrawTexture(*sprite->texture, source, part, GetColor().WithAlpha(1.0f), Engine::Flip::None);
}

TruckMarker::TruckMarker(std::string name) : Collider(std::move(name)) {
    SetBox({6, 10});
    sr = &AddChild<TruckMarkerSprite>("Sprite");
    sr->SetSorting(Engine::SortingLayer::Foreground, 0);
}

// Carries over the look and the click handler only. Truck and map stay null until Load binds the
// copy.
TruckMarker::TruckMarker(const TruckMarker& other)
    : Collider(other), OnTruckClick(other.OnTruckClick), refuelColor(other.refuelColor),
      directionalSprites(other.directionalSprites) {}

void TruckMarker::SetLook(Engine::Color refuel, std::array<SpriteWithFloat, DIRECTIONS> sprites) {
    refuelColor = refuel;
    directionalSprites = sprites;
}

// Markers are reused, so the colour and fill left by the previous truck are reset. Placement comes
// before activation, so the marker is not switched on at its old spot when the truck has a drawn
// road.
void TruckMarker::Load(Map& owner, Truck& shown) {
    map = &owner;
    truck = &shown;
    SetName("TruckMarker " + shown.vehicleName);
    SetPositionAndRotation();
    sr->SetColor(Engine::Color::White());
    sr->SetRefuelFill(false);
    SetActive(true);
}

// Without a truck, a current edge or a line for it, the marker keeps its last position, sprite and
// heading.
void TruckMarker::SetPositionAndRotation() {
    if (map == nullptr || truck == nullptr) {
        return;
    }
    const CityEdge* edge = truck->CurrentEdge();
    MapLine* line = edge != nullptr ? map->LineOf(*edge) : nullptr;
    if (line == nullptr) {
        return;
    }
    const std::vector<CityData*>& route = truck->CurrentRoute();
    // The line runs from the edge's start, so a route whose first city is not that start travels
    // it backwards. An empty route counts as reversed too.
    const bool reverse = route.empty() || route[0] != edge->start;
    int direction = 0;
    const Engine::Vector3 position = line->GetLinePoint(truck->CurrentEdgeRatio(), reverse, direction);
    // Kept in range because it indexes the sprite array, both here and later in Tick.
    currentDirection = std::clamp(direction, 0, DIRECTIONS - 1);
    Rect().anchoredPosition = {position.x, position.y};
    sr->SetSprite(directionalSprites[static_cast<std::size_t>(currentDirection)].sprite);
    SetRotation(static_cast<float>(currentDirection) * -45.0f);
}

// The refuelling branch does not reposition the marker: it uses the heading left by the last
// placement. A true result also covers a marker with no truck.
bool TruckMarker::Tick() {
    if (truck == nullptr || HasFlag(truck->State(), TruckState::InCity)) {
        SetActive(false);
        return true;
    }
    if (HasFlag(truck->State(), TruckState::Refueling)) {
        const SpriteWithFloat& look = directionalSprites[static_cast<std::size_t>(currentDirection)];
        const auto [vMin, vMax] = GetYMinMaxUV(look.sprite);
        sr->SetColor(refuelColor.WithAlpha(RefuelAlpha(look.value, truck->RangeRatio(), vMin, vMax)));
        sr->SetRefuelFill(true);
    } else {
        SetPositionAndRotation();
        sr->SetColor(Engine::Color::White());
        sr->SetRefuelFill(false);
    }
    return false;
}

void TruckMarker::OnPointerClick(Engine::PointerEvent&) {
    if (truck != nullptr && OnTruckClick) {
        OnTruckClick(*truck);
    }
}

// The range ratio fills what the base fill leaves free. A base of 0.2 at half range gives 0.2 +
// 0.8 * 0.5 = 0.6, which in a span of 0.25 to 0.75 becomes 0.55.
float TruckMarker::RefuelAlpha(float baseFill, float rangeRatio, float vMin, float vMax) {
    const float v = baseFill + (1.0f - baseFill) * Clamp01(rangeRatio);
    return vMin + Clamp01(v) * (vMax - vMin);
}

// For a texture 100 high, a sprite at y 20 with height 30 spans 0.5 to 0.8. The infinities for a
// missing texture are in inverted order, so a caller can detect them by testing whether max
// exceeds min.
std::pair<float, float> TruckMarker::GetYMinMaxUV(const Engine::Sprite* sprite) {
    if (sprite == nullptr || sprite->texture == nullptr || sprite->texture->Height() <= 0) {
        return {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    }
    const float height = static_cast<float>(sprite->texture->Height());
    // Texture rows count down; vertical coordinates count up from the texture's bottom.
    return {1.0f - static_cast<float>(sprite->source.y + sprite->source.height) / height,
            1.0f - static_cast<float>(sprite->source.y) / height};
}

} // namespace Kivvy
