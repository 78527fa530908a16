/*
 * Advances constant-speed driving broken by refuel stops in four steps: complete a pending refuel,
 * burn the fuel left, skip whole refuel-and-drive cycles by division, then drive the last partial
 * tank.
 */
#include "fleet/CrookedFunctionSolver.h"

#include <algorithm>
#include <cmath>

namespace Kivvy {

CrookedFunctionResult CrookedFunctionSolver(float& tMax, float& sInit, float v, float sMax, float sFinal,
                                            float tRefuel) {
    CrookedFunctionResult result;
    if (sInit == 0.0f) {
        // Still waiting for the refuel to complete.
        if (tMax <= tRefuel) {
            return result;
        }
        result.refuels = 1;
        tMax -= tRefuel;
        sInit = sMax;
    }
    if (sInit < sFinal) {
        if (sInit / v > tMax) {
            result.driven = tMax * v;
            tMax = 0.0f;
            sInit -= result.driven;
            return result;
        }
        tMax -= sInit / v;
        result.driven = sInit;
        sInit = 0.0f;
        // With v 1, sMax 10, tRefuel 5, 36 seconds and 26 miles left, a cycle takes 15 seconds and
        // both floors give 2. That leaves 6 seconds and 6 miles: one more refuel, then 1 mile.
        const float cycle = sMax / v + tRefuel;
        const float byTime = std::floor(tMax / cycle);
        const float byDistance = std::floor((sFinal - result.driven) / sMax);
        const float n = std::min(byTime, byDistance);
        if (n >= 1.0f) {
            result.refuels += static_cast<int>(n);
            tMax -= cycle * n;
            result.driven += n * sMax;
        }
        if (result.driven >= sFinal) {
            result.finished = true;
            return result;
        }
        if (tMax < tRefuel) {
            // sInit stays at zero, which the next call reads as a refuel still pending.
            return result;
        }
        result.refuels += 1;
        tMax -= tRefuel;
        sInit = sMax;
    }
    const float rest = sFinal - result.driven;
    float d = tMax * v;
    float timeUsed = tMax;
    if (d > rest) {
        result.finished = true;
        d = rest;
        timeUsed = rest / v;
    }
    tMax -= timeUsed;
    sInit -= d;
    result.driven += d;
    return result;
}

} // namespace Kivvy
