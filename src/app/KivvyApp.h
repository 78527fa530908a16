#pragma once

#include "engine/app/Application.h"

namespace Kivvy {

// Wires the game into the engine's frame loop.
class KivvyApp final : public Engine::AppHost {
public:
    void Draw(Engine::Application& application, SDL_Renderer& renderer) override;
};

} // namespace Kivvy
