#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Geometry.h"

namespace Engine {

class Assets;
class FrameClock;
class Input;
class Node;
class Renderer;
class Scene;

// Builds a scene's nodes under its root.
using SceneBuilder = std::function<void(Scene&)>;

// A scene switch in progress. While activation is held the load waits at 0.9; once allowed, the switch
// happens between frames.
class SceneLoad {
public:
    explicit SceneLoad(std::string sceneName) : sceneName(std::move(sceneName)) {}
    const std::string& SceneName() const { return sceneName; }
    float Progress() const { return done ? 1.0f : 0.9f; }
    bool IsDone() const { return done; }
    // Done without a scene: the name was not registered.
    bool Failed() const { return failed; }
    bool ActivationAllowed() const { return activationAllowed; }
    void AllowActivation(bool allowed = true) { activationAllowed = allowed; }

private:
    friend class SceneManager;
    std::string sceneName;
    bool activationAllowed = true;
    bool done = false;
    bool failed = false;
};

enum class SceneActivation { Allowed, Held };

// The scenes of the game: one active scene, switched between frames (the old scene is destroyed before the
// new one's nodes are built), and a scene of nodes that survive every switch.
class SceneManager {
public:
    SceneManager(const FrameClock& clock, const Assets* assets = nullptr);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(std::string name, SceneBuilder builder);
    // Switches to the scene at the start of the next frame.
    std::shared_ptr<SceneLoad> LoadScene(std::string_view name, SceneActivation activation = SceneActivation::Allowed);
    // Loads the active scene again.
    std::shared_ptr<SceneLoad> RestartScene();

    Scene* ActiveScene() const { return active.get(); }
    // Nodes moved here live on across scene switches.
    Scene& PersistentScene() const { return *persistent; }
    void DontDestroyOnLoad(Node& node);

    void SetScreen(Vector2Int size, IntRect safeArea);
    void SetScreen(Vector2Int size) { SetScreen(size, IntRect{0, 0, size.x, size.y}); }
    // The input every scene's nodes poll, now and after each switch.
    void SetInput(const Input* value);

    // A frame: due switches, then the update walks (active scene first); drawing; the end of the frame.
    void Update();
    void Draw(Renderer& renderer);
    void EndFrame();

    Event<Scene&> onSceneLoaded;

private:
    void ApplyDueLoads();

    const FrameClock& clock;
    const Assets* assets;
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::deque<std::shared_ptr<SceneLoad>> loads;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> active;
    Vector2Int screenSize{1280, 720};
    IntRect safeArea{0, 0, 1280, 720};
    const Input* input = nullptr;
};

} // namespace Engine
