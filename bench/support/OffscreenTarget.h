#pragma once

#include <SDL.h>

#include <memory>

#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "engine/render/SdlRenderer.h"

namespace KivvyBench {

// The game's assets, loaded once for the whole run.
inline const Engine::Assets& BenchAssets() {
    static const std::unique_ptr<Engine::Assets> assets = Engine::Assets::Load(Engine::Paths::AssetsFolder());
    return *assets;
}

// A 1280 x 720 surface drawn by SDL's software renderer, as a phone without a GPU path would.
class OffscreenTarget {
public:
    OffscreenTarget() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        software = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<Engine::SdlRenderer>(*software);
    }
    ~OffscreenTarget() {
        renderer.reset();
        SDL_DestroyRenderer(software);
        SDL_FreeSurface(surface);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    Engine::SdlRenderer& Renderer() { return *renderer; }

private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* software = nullptr;
    std::unique_ptr<Engine::SdlRenderer> renderer;
};

} // namespace KivvyBench
