#pragma once

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class Game;

// The truck detail and trailers screens under the controller (below the top bar) and the buy-or-reactivate popup
// under the popups, each hidden until shown. Without assets the screens have their logic and no pictures.
void BuildTruckScreens(Game& game, Engine::Node& popups, const Engine::Assets* assets);

} // namespace Kivvy
