#pragma once

#include "engine/scene/Weak.h"

namespace Kivvy {

class Cargo;

// A job as the lists that show or carry it hold it: the city's waiting list, the job screen and the truck
// holders. The job system owns every job; a handle reads as empty once its job is destroyed, so check it
// where it is used.
using CargoHandle = Engine::Weak<Cargo>;

} // namespace Kivvy
