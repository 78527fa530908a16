#pragma once

#include "shell/GameContext.h"

namespace Engine {
class Scene;
}

namespace Kivvy {

class Game;

// The game scene, built in code: the root canvas with its pixel scaler, the backdrop, the controller with the
// road screen, the top bar, the reward dialog's templates and the popups (with their tint), and the dialog system
// above everything.
class GameScene {
public:
    static constexpr const char* NAME = "Game";

    // Builds the scene under its root and returns the controller; the scene wakes when it is activated.
    static Game& Build(Engine::Scene& scene, GameContext context);
};

} // namespace Kivvy
