#pragma once

#include "shell/GameContext.h"

namespace Engine {
class Scene;
}

namespace Kivvy {

class Game;

// The game scene, built in code: the root canvas with its pixel scaler, the controller with the game's screens
// (the city screen first, which the game opens on, and the road screen), the top bar, the reward dialog's
// templates and the popups (with their tint), and the dialog system above everything.
class GameScene {
public:
    static constexpr const char* NAME = "Game";

    // Scene tests of the screen framework bring their own screens instead of the game's.
    enum class Screens { Game, None };

    // Builds the scene under its root and returns the controller; the scene wakes when it is activated.
    static Game& Build(Engine::Scene& scene, GameContext context, Screens screens = Screens::Game);
};

} // namespace Kivvy
