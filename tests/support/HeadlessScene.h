#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Color.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/SceneManager.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {
class Assets;
class Canvas;
class Renderer;
class Scene;
class SdlRenderer;
} // namespace Engine

namespace KivvyTest {

// The game's assets, loaded once for the whole test run.
const Engine::Assets& TestAssets();

// A scene drawn off-screen by SDL's software renderer: build nodes under Canvas() (or give a scene builder),
// step frames with a frame clock, then read pixels or save a screenshot. The scene wakes on the first step
// (or Activate()).
class HeadlessScene {
public:
    explicit HeadlessScene(Engine::Vector2Int screen = {1280, 720});
    // A scene made by a builder, as the scene manager makes it; Canvas() is the first canvas it made.
    HeadlessScene(Engine::Vector2Int screen, const Engine::SceneBuilder& build);
    ~HeadlessScene();
    HeadlessScene(const HeadlessScene&) = delete;
    HeadlessScene& operator=(const HeadlessScene&) = delete;

    Engine::Scene& Scene() { return *scene; }
    Engine::Canvas& Canvas();
    Engine::FrameClock& Clock() { return clock; }
    Engine::Renderer& Renderer();
    const Engine::Assets& Assets() const { return TestAssets(); }

    // Runs a builder on the scene (before it wakes) and takes the first canvas it finds as Canvas().
    void Build(const Engine::SceneBuilder& build);
    void Activate();
    // One frame: the clock moves, the scene updates, is drawn over a black screen and frees what was destroyed.
    void Step(double seconds = 1.0 / 60.0);
    void Resize(Engine::Vector2Int screen);
    // Destroys the scene now (its nodes' hooks run while what they use is still alive); nothing is drawn after.
    void Close();

    // The pixel at a screen position (from the top-left) of the last drawn frame.
    Engine::Color PixelAt(int x, int y) const;
    std::uint32_t ArgbAt(int x, int y) const;
    bool SaveScreenshot(const std::filesystem::path& file) const;

private:
    void MakeTarget(Engine::Vector2Int screen);

    Engine::FrameClock clock;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* software = nullptr;
    std::unique_ptr<Engine::SdlRenderer> renderer;
    std::unique_ptr<Engine::Scene> scene;
    Engine::Canvas* canvas = nullptr;
};

} // namespace KivvyTest
