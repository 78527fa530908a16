#pragma once

#include <memory>

#include "engine/app/Application.h"
#include "shell/GameContext.h"

namespace Engine {
class Assets;
class PreferenceStore;
class Scene;
class SceneManager;
} // namespace Engine

namespace Kivvy {

class CargoContent;
class TruckCatalog;
class Game;
class WorldContent;

// Wires the game into the engine's frame loop: the assets, the preference store and the authored world, the
// scenes, each frame's update and drawing, the back key, pausing and quitting.
class KivvyApp final : public Engine::AppHost, public IBackKey {
public:
    KivvyApp();
    ~KivvyApp() override;

    void Start(Engine::Application& application) override;
    void HandleEvent(Engine::Application& application, const SDL_Event& event) override;
    void Update(Engine::Application& application) override;
    void Draw(Engine::Application& application, Engine::Renderer& renderer) override;
    void Pause(Engine::Application& application, bool paused) override;

    bool PressedThisFrame() const override { return backKeyPressed; }

    Engine::SceneManager* Scenes() const { return scenes.get(); }
    // The controller of the active scene, when it is the game scene.
    Game* ActiveGame() const;
    // The boot scene's picture: the game's name on a panel over the road (the game scene shows it as its
    // backdrop until screens cover it).
    static void BuildBootScene(Engine::Scene& scene);

private:
    std::unique_ptr<Engine::Assets> assets;
    std::unique_ptr<Engine::PreferenceStore> preferences;
    std::unique_ptr<WorldContent> world;
    std::unique_ptr<CargoContent> cargo;
    std::unique_ptr<TruckCatalog> trucks;
    std::vector<ProgressionLevelPointsPair> experienceTable;
    std::unique_ptr<Engine::SceneManager> scenes;
    bool backKeyPressed = false; // during the frame the key went down
};

} // namespace Kivvy
