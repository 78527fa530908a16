/*
 * Runs one replaceable scene beside one persistent scene, and swaps the first through a queue of
 * load requests. LoadScene only queues a request and returns a handle shared with the queue;
 * Update later takes the due requests from the front, builds their scenes, then updates both
 * scenes. Screen and input values are remembered here so that a new scene has them before its
 * builder runs. A name has to be registered before it is asked for.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace Engine {

SceneManager::SceneManager(const FrameClock& clock, const Assets* assets)
    : clock(clock), assets(assets), persistent(std::make_unique<Scene>("DontDestroyOnLoad", clock, assets)) {
    // Set in the body because persistent is declared, and so initialized, before screenSize and
    // safeArea.
    persistent->SetScreen(screenSize, safeArea);
    persistent->Activate();
}

SceneManager::~SceneManager() {
    active.reset();
    persistent.reset();
}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    builders[std::move(name)] = std::move(builder);
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(std::string_view name, SceneActivation activation) {
    auto load = std::make_shared<SceneLoad>(std::string(name));
    load->activationAllowed = activation == SceneActivation::Allowed;
    // Checked when the load is requested, so each queued load has a builder and ApplyDueLoads can
    // use its lookup without testing it.
    if (builders.find(name) == builders.end()) {
        Log::Error("[SceneManager] No scene named '" + std::string(name) + "'");
        load->done = true;
        load->failed = true;
        return load;
    }
    loads.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> SceneManager::RestartScene() {
    if (!active) {
        auto load = std::make_shared<SceneLoad>("");
        load->done = true;
        load->failed = true;
        return load;
    }
    return LoadScene(active->Name());
}

void SceneManager::DontDestroyOnLoad(Node& node) {
    // A node already anywhere in the persistent scene keeps its present parent.
    if (node.GetScene() == persistent.get()) {
        return;
    }
    node.SetParent(persistent->Root(), ReparentMode::KeepWorldLayout);
}

void SceneManager::SetScreen(Vector2Int size, IntRect area) {
    if (size == screenSize && area == safeArea) {
        return;
    }
    screenSize = size;
    safeArea = area;
    persistent->SetScreen(size, area);
    if (active) {
        active->SetScreen(size, area);
    }
}

void SceneManager::SetInput(const Input* value) {
    input = value;
    persistent->SetInput(input);
    if (active) {
        active->SetInput(input);
    }
}

void SceneManager::ApplyDueLoads() {
    // A held load blocks the ones behind it, as they were asked for in order.
    while (!loads.empty() && loads.front()->activationAllowed) {
        std::shared_ptr<SceneLoad> load = loads.front();
        // Taken off the queue before the builder runs, so a load requested by the builder or by an
        // onSceneLoaded handler queues normally and, once allowed and at the front, is applied by
        // this same loop.
        loads.pop_front();
        const auto builder = builders.find(load->sceneName);
        // The old scene goes first, hooks and memory, before anything of the new one exists.
        active.reset();
        active = std::make_unique<Scene>(load->sceneName, clock, assets);
        active->SetScreen(screenSize, safeArea);
        active->SetInput(input);
        builder->second(*active);
        active->Activate();
        load->done = true;
        Log::Info("[SceneManager] Loaded scene " + load->sceneName);
        onSceneLoaded.Raise(*active);
    }
}

void SceneManager::Update() {
    ApplyDueLoads();
    if (active) {
        active->Update();
    }
    persistent->Update();
}

void SceneManager::Draw(Renderer& renderer) {
    if (active) {
        active->Draw(renderer);
    }
    persistent->Draw(renderer);
}

void SceneManager::EndFrame() {
    if (active) {
        active->FreeDestroyed();
    }
    persistent->FreeDestroyed();
}

} // namespace Engine
