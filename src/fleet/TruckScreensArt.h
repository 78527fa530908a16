#pragma once

#include "engine/core/Math.h"

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class Game;

// The truck detail and trailers screens under the controller (below the top bar) and the buy-or-reactivate popup
// under the popups, each hidden until shown. Without assets the screens have their logic and no pictures.
void BuildTruckScreens(Game& game, Engine::Node& popups, const Engine::Assets* assets);

// The truck screens' own background, so nothing behind them shows through: a garage wall over its floor.
void BuildGarageBackdrop(Engine::Node& screen, const Engine::Assets& assets);
// The framed sky with a road, its top-left corner at `topLeft` from the screen's; returns the holder the truck
// stands in, on the road.
Engine::Node& BuildTruckStage(Engine::Node& screen, Engine::Vector2 topLeft, Engine::Vector2 size,
                              const Engine::Assets& assets);

} // namespace Kivvy
