/*
 * Builds the surface, software renderer and engine renderer that a test scene is drawn into, and
 * runs that scene frame by frame. Each layer borrows the one beneath it: the software renderer
 * draws into the surface and the engine renderer holds a reference to the software renderer, so
 * they are released from the top down. Pixel reads and screenshots go straight to the surface, so
 * they show what the last step left there.
 */
#include "support/HeadlessScene.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cassert>

#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"

namespace KivvyTest {

const Engine::Assets& TestAssets() {
    static const std::unique_ptr<Engine::Assets> assets = Engine::Assets::Load(Engine::Paths::AssetsFolder());
    return *assets;
}

HeadlessScene::HeadlessScene(Engine::Vector2Int screen) {
    // SDL reads this hint when a texture is created, so it is set before anything can be drawn;
    // "0" picks nearest-pixel scaling, which blends no colours.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    MakeTarget(screen);
    scene = std::make_unique<Engine::Scene>("Test", clock, &TestAssets());
    scene->SetScreen(screen);
    canvas = &scene->Root().AddChild<Engine::Canvas>("Canvas");
}

HeadlessScene::HeadlessScene(Engine::Vector2Int screen, const Engine::SceneBuilder& build) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    MakeTarget(screen);
    scene = std::make_unique<Engine::Scene>("Test", clock, &TestAssets());
    scene->SetScreen(screen);
    Build(build);
}

void HeadlessScene::Build(const Engine::SceneBuilder& build) {
    build(*scene);
    // The search takes in inactive nodes, so a canvas the builder left switched off is still
    // found; with none, the pointer is null and Canvas() asserts.
    canvas = scene->Root().FindInChildren<Engine::Canvas>(Engine::IncludeInactive::Yes);
}

HeadlessScene::~HeadlessScene() {
    scene.reset();
    renderer.reset();
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

Engine::Canvas& HeadlessScene::Canvas() {
    assert(canvas != nullptr && "the scene has no canvas");
    return *canvas;
}

void HeadlessScene::MakeTarget(Engine::Vector2Int screen) {
    renderer.reset();
    if (software != nullptr) {
        SDL_DestroyRenderer(software);
    }
    if (surface != nullptr) {
        SDL_FreeSurface(surface);
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, screen.x, screen.y, 32, SDL_PIXELFORMAT_ARGB8888);
    software = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<Engine::SdlRenderer>(*software);
}

Engine::Renderer& HeadlessScene::Renderer() {
    return *renderer;
}

void HeadlessScene::Activate() {
    scene->Activate();
}

void HeadlessScene::Step(double seconds) {
    scene->Activate();
    clock.Advance(seconds);
    scene->Update();
    renderer->Clear(Engine::Color::Black());
    scene->Draw(*renderer);
    SDL_RenderPresent(software);
    scene->FreeDestroyed();
}

void HeadlessScene::Close() {
    scene.reset();
    // The pointer led into the scene just destroyed, so it is cleared to make a later Canvas()
    // call assert.
    canvas = nullptr;
}

void HeadlessScene::Resize(Engine::Vector2Int screen) {
    MakeTarget(screen);
    scene->SetScreen(screen);
}

std::uint32_t HeadlessScene::ArgbAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return 0;
    }
    // The pitch is a row's length in bytes and may include padding, so rows are stepped in bytes
    // and only then indexed in pixels: with a pitch of 5120, pixel (3, 2) starts at byte 10240 +
    // 12.
    const auto* row =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

Engine::Color HeadlessScene::PixelAt(int x, int y) const {
    return Engine::Color::FromArgb(ArgbAt(x, y));
}

bool HeadlessScene::SaveScreenshot(const std::filesystem::path& file) const {
    return IMG_SavePNG(surface, file.string().c_str()) == 0;
}

} // namespace KivvyTest
