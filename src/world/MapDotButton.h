#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerEvent.h"

namespace Engine {
class Assets;
class Text;
class WorldSprite;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Map;
struct MapDot;

// The drawn, pressable dot of one city: its icon in the region's colour, the selection glow, the name plate
// and the badge counting the trucks standing there. A press darkens it and a release clicks it; a drag that
// starts on it goes to the map and cancels the click.
class MapDotButton final : public Engine::Collider,
                           public Engine::IPointerDownHandler,
                           public Engine::IPointerUpHandler {
public:
    explicit MapDotButton(std::string name = "MapDot") : Collider(std::move(name)) {}

    void Build(Map& owner, MapDot& model, const Engine::Assets& assets, std::string_view normalIcon,
               std::string_view selectedIcon, Engine::Color regionColor);
    MapDot& Dot() const { return *dot; }
    // Shows the model's look when it changed.
    void Sync();
    // The name plate, shown once the dots are drawn large enough to read it.
    void SetLabelVisible(bool visible);

    void OnPointerDown(Engine::PointerEvent& event) override;
    void OnPointerUp(Engine::PointerEvent& event) override;
    // Fades the pressed multiplier from one colour to the other over the dot's fade duration, in unscaled time.
    void StartPressedColorTween(Engine::Color start, Engine::Color end);
    bool IsClicked() const { return isClicked; }

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void Update() override;

private:
    Map* map = nullptr;
    MapDot* dot = nullptr;
    Engine::WorldSprite* icon = nullptr;
    Engine::WorldSprite* highlight = nullptr;
    Engine::WorldSprite* plate = nullptr;
    Engine::Text* label = nullptr;
    Engine::WorldSprite* badge = nullptr;
    Engine::Text* truckCount = nullptr;
    const Engine::Sprite* normalIconSprite = nullptr;
    const Engine::Sprite* selectedIconSprite = nullptr;
    Engine::Color regionColor;
    unsigned shownVersion = ~0u;
    bool isClicked = false;
    bool fading = false;
    float fadeTime = 0;
    Engine::Color fadeStart;
    Engine::Color fadeEnd;
};

} // namespace Kivvy
