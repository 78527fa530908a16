#pragma once

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class Game;

// The parts and scrap screens under the controller (below the top bar) and the part reveal popup under the
// popups, each hidden until shown. Without assets the screens have their logic and no pictures.
void BuildPartsScreens(Game& game, Engine::Node& popups, const Engine::Assets* assets);

} // namespace Kivvy
