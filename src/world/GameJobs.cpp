#include "shell/Game.h"

namespace Kivvy {

void Game::SpawnNewJobs(CityData& city) {
    if (ICityJobs* jobs = context.jobs) {
        jobs->SpawnNewJobs(city);
    }
}

} // namespace Kivvy
