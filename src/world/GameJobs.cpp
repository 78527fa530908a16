#include "shell/Game.h"
#include "world/JobSystem.h"

namespace Kivvy {

void Game::SpawnNewJobs(CityData& city, Engine::DateTime utcNow) {
    if (JobSystem* jobs = jobSystem.get()) {
        jobs->SpawnNewJobs(city, utcNow);
    }
}

} // namespace Kivvy
