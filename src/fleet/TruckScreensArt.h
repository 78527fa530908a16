#pragma once

#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/scene/Weak.h"
#include "engine/ui/Button.h"
#include "ui/WidgetArt.h"

namespace Engine {
class Image;
class Node;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Game;

// The truck detail and trailers screens under the controller (below the top bar) and the buy-or-reactivate popup
// under the popups, each hidden until shown. Without assets the screens have their logic and no pictures.
void BuildTruckScreens(Game& game, Engine::Node& popups, const Engine::Assets* assets);

// The pieces the truck screens share with the screens they open.
namespace TruckScreenArt {

// Reference pixels of the 320 x 180 layout, the same on every truck screen so that the truck keeps its place.
inline constexpr float TOP = 26;   // below the top bar
inline constexpr float MARGIN = 6; // from the screen's sides
inline constexpr float STAGE_WIDTH = 164;
inline constexpr float STAGE_HEIGHT = 84;
inline constexpr float COLUMN_LEFT = MARGIN + STAGE_WIDTH + 6;
inline constexpr float COLUMN_WIDTH = 320 - COLUMN_LEFT - MARGIN;
// One line of the font in a palette colour, taking no clicks.
Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color,
                    Engine::HorizontalAlignment horizontal = Engine::HorizontalAlignment::Left,
                    Engine::VerticalAlignment vertical = Engine::VerticalAlignment::Top);
Engine::Image& Sliced(Engine::Node& parent, const char* name, const Engine::Sprite& sprite);
// A push button of a dialog colour that calls `action` on the screen while it lives.
template <class Owner, class Action>
Engine::Button& PushButton(Engine::Node& parent, const char* name, const char* color, Owner& owner, Action action,
                           const Engine::Assets& assets) {
    Engine::Button& button = AddFaceButton(parent, name, color, assets);
    (void)button.onClick.Add([target = Engine::Weak<Owner>(&owner), action] {
        if (Owner* shown = target.Get()) {
            action(*shown);
        }
    });
    return button;
}

Engine::Text& ButtonLabel(Engine::Button& button, std::string text, const Engine::Assets& assets);
// A full screen's own background: a garage wall over its floor.
void Backdrop(Engine::Node& screen, const Engine::Assets& assets);
// The framed sky with a road; returns the holder the truck stands in, on the road.
Engine::Node& Stage(Engine::Node& screen, Engine::Vector2 topLeft, Engine::Vector2 size, const Engine::Assets& assets);

} // namespace TruckScreenArt

} // namespace Kivvy
