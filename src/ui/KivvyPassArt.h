#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class Game;
class KivvyPass;

// The pass screen under the controller (below the top bar); with assets, its page: the header with the level,
// its bar, the season countdown and the premium offer across the top, the two panel tabs on the left, and on
// the right the level track or the quest rows.
KivvyPass& BuildKivvyPassScreen(Game& game, const Engine::Assets* assets);

} // namespace Kivvy
