#pragma once

#include <cstdint>

namespace Kivvy {

// An authored step of a level table: from this level on, each further level costs `points` more.
struct ProgressionLevelPointsPair {
    int level = 0;
    std::int64_t points = 0;
};

} // namespace Kivvy
