#pragma once

#include <memory>

#include "engine/app/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/render/DrawList.h"

namespace Engine {
class Assets;
class AudioOutput;
class Os;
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
    void HandleEvent(Engine::Application& application, const SDL_Event& event) override;
    void Update(Engine::Application& application) override;
    bool NeedsRedraw(Engine::Application& application) override;
    void Draw(Engine::Application& application, Engine::Renderer& renderer) override;
    // The scenes, then the sound device, before SDL itself shuts down.
    void Stop(Engine::Application& application) override;

    Engine::SceneManager* Scenes() const { return scenes.get(); }
    Engine::InputSystem& Input() { return input; }
    Engine::AudioOutput* Audio() const { return audio.get(); }
    Engine::Os* Os() const { return os.get(); }
    // The first screen: the game's name on a panel over the road.
    static void BuildBootScene(Engine::Scene& scene);

private:
    // Declared before the scenes, so they outlive every node that uses them.
    Engine::InputSystem input;
    std::unique_ptr<Engine::AudioOutput> audio;
    std::unique_ptr<Engine::Os> os;
    std::unique_ptr<Engine::Assets> assets;
    std::unique_ptr<Engine::SceneManager> scenes;
    Engine::DrawList frame;       // this frame's drawing, compared with the last one's
    bool redrawRequested = false; // the window needs painting whatever the scenes draw
};

} // namespace Kivvy
