/*
 * Passes a city's request for new jobs to the world.
 */
#include "shell/Game.h"

namespace Kivvy {

void Game::SpawnNewJobs(CityData& city, Engine::DateTime utcNow) {
    world.SpawnNewJobs(city, utcNow);
}

} // namespace Kivvy
