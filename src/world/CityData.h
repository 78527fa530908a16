#pragma once

#include <string>

#include "engine/core/DateTime.h"

namespace Kivvy {

// A city asset. Cities live for the whole process; jobs and truck routes point at them, and the save writes those
// links as references to the entries of its cities map. Only the run state below is saved.
class CityData {
public:
    std::string name; // The asset name, the city's key in the save.

    bool unlocked = false;
    int cityLevel = 1;
    Engine::DateTime nextJobsUtc;

    template <class A> void Members(A& a) {
        a("unlocked", unlocked);
        a("cityLevel", cityLevel);
        a("nextJobsUtc", nextJobsUtc);
    }
};

} // namespace Kivvy
