#pragma once

namespace Engine {
class Assets;
} // namespace Engine

namespace Kivvy {

class FleetCollection;
class Game;

// The fleet and collection screen under the controller (below the top bar), hidden until shown. Without assets
// it has its logic, its grids and plain cards, and no pictures.
FleetCollection& BuildFleetCollection(Game& game, const Engine::Assets* assets);

} // namespace Kivvy
