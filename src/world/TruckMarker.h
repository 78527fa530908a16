#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Color.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/WorldSprite.h"

namespace Engine {
class Assets;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Map;
class Truck;

// One marker sprite and the share of it that the refuel tint covers at an empty tank.
struct SpriteWithFloat {
    const Engine::Sprite* sprite = nullptr;
    float value = 0.0f;
};

// The marker's picture: the truck's heading sprite, with the refuel tint filling it from the bottom up to the
// texture row its colour's alpha names while the tank fills.
class TruckMarkerSprite final : public Engine::WorldSprite {
public:
    using WorldSprite::WorldSprite;
    void SetRefuelFill(bool value) { refuelFill = value; }
    bool RefuelFill() const { return refuelFill; }
    // The share of the sprite's height under the tint, 0 to 1.
    float FilledShare() const;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<TruckMarkerSprite>(*this); }
    void Draw(Engine::DrawContext& context) const override;

private:
    bool refuelFill = false;
};

// A truck on the road, drawn on its road's line facing its heading; pooled by the map.
class TruckMarker final : public Engine::Collider, public Engine::IPointerClickHandler {
public:
    static constexpr int DIRECTIONS = 8;

    explicit TruckMarker(std::string name = "TruckMarker");
    TruckMarker(const TruckMarker& other);

    // The authored look: the refuel tint and the eight heading sprites (north first, clockwise).
    void SetLook(Engine::Color refuel, std::array<SpriteWithFloat, DIRECTIONS> sprites);
    void Load(Map& map, Truck& truck);
    // True when the truck has reached a city: the marker is hidden then.
    bool Tick();
    void SetPositionAndRotation();
    void SetInteractible(bool value) { SetInteractable(value); }
    void OnPointerClick(Engine::PointerEvent& event) override;

    // The smallest and largest vertical texture coordinate of the sprite (0 at the texture's bottom); +infinity
    // and -infinity for a sprite without a texture.
    static std::pair<float, float> GetYMinMaxUV(const Engine::Sprite* sprite);
    // The texture row (as a vertical coordinate) up to which the refuel tint fills a sprite spanning vMin to
    // vMax, for a direction's base fill and the tank's range ratio.
    static float RefuelAlpha(float baseFill, float rangeRatio, float vMin, float vMax);

    Truck* GetTruck() const { return truck; }
    int CurrentDirection() const { return currentDirection; }
    const TruckMarkerSprite& Sprite() const { return *sr; }

    std::function<void(Truck&)> OnTruckClick;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<TruckMarker>(*this); }

private:
    Engine::Color refuelColor;
    std::array<SpriteWithFloat, DIRECTIONS> directionalSprites{};
    Truck* truck = nullptr; // set by Load; the map reloads its markers whenever its truck list changes
    TruckMarkerSprite* sr = nullptr;
    Map* map = nullptr;
    int currentDirection = 0;
};

} // namespace Kivvy
