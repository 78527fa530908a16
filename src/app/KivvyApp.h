#pragma once

#include <memory>

#include "engine/app/Application.h"

namespace Engine {
class Assets;
class Scene;
class SceneManager;
} // namespace Engine

namespace Kivvy {

// Wires the game into the engine's frame loop: the assets, the scenes, and each frame's update and drawing.
class KivvyApp final : public Engine::AppHost {
public:
    static constexpr const char* BOOT_SCENE = "Boot";

    KivvyApp();
    ~KivvyApp() override;

    void Start(Engine::Application& application) override;
    void Update(Engine::Application& application) override;
    void Draw(Engine::Application& application, Engine::Renderer& renderer) override;

    Engine::SceneManager* Scenes() const { return scenes.get(); }
    // The first screen: the game's name on a panel over the road.
    static void BuildBootScene(Engine::Scene& scene);

private:
    std::unique_ptr<Engine::Assets> assets;
    std::unique_ptr<Engine::SceneManager> scenes;
};

} // namespace Kivvy
