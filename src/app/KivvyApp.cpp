#include "app/KivvyApp.h"

#include <SDL.h>

namespace Kivvy {

void KivvyApp::Draw(Engine::Application&, SDL_Renderer& renderer) {
    // Sky blue until the scene draws over it.
    SDL_SetRenderDrawColor(&renderer, 92, 148, 204, 255);
    SDL_RenderClear(&renderer);
}

} // namespace Kivvy
