#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class Game;
class Settings;

// The settings screen under the controller (below the top bar); with assets, its page: the game panel on the
// left (the three switches, the privacy buttons and the version) and the account panel on the right (the
// account id, the link button with its three captions and the delete button).
Settings& BuildSettingsScreen(Game& game, const Engine::Assets* assets);

} // namespace Kivvy
