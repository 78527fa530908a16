#pragma once

#include "shell/GameInitializer.h"

namespace Engine {
class Os;
class Scene;
} // namespace Engine

namespace Kivvy {

// The scene the game starts in: the game's name over the road, the dialogs (the age confirmation, the
// consent form, the notification question), the user id panel, and the boot object that loads the game scene.
class BootScene {
public:
    static constexpr const char* NAME = "Boot";

    static GameInitializer& Build(Engine::Scene& scene, BootServices services, Engine::Os* os = nullptr);
};

} // namespace Kivvy
