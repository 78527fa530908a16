/*
 * Converts degrees of latitude and longitude to world units, keeping no state, so that dots and
 * roads projected through it line up.
 */
#include "world/MapProjection.h"

#include <cmath>
#include <numbers>

namespace Kivvy {

Engine::Vector2 MapProjection::ToWorld(float latitude, float longitude) {
    constexpr double RADIANS = std::numbers::pi / 180.0;
    // The cone constant, the mean of the parallels' sines: (0.4924 + 0.7133) / 2 is about 0.6028.
    const double n = (std::sin(PARALLEL_1 * RADIANS) + std::sin(PARALLEL_2 * RADIANS)) / 2;
    const double c =
        std::cos(PARALLEL_1 * RADIANS) * std::cos(PARALLEL_1 * RADIANS) + 2 * n * std::sin(PARALLEL_1 * RADIANS);
    const double rho0 = std::sqrt(c - 2 * n * std::sin(ORIGIN_LATITUDE * RADIANS)) / n;
    // Latitudes are validated to [-90, 90] on load, which keeps the root's argument positive.
    const double rho = std::sqrt(c - 2 * n * std::sin(static_cast<double>(latitude) * RADIANS)) / n;
    // Ten degrees east of the central meridian become about 6.03 degrees on the cone.
    const double theta = n * (static_cast<double>(longitude) - CENTRAL_MERIDIAN) * RADIANS;
    const double x = rho * std::sin(theta);
    const double y = rho0 - rho * std::cos(theta);
    return {static_cast<float>((x - CENTRE_X) * PIXELS_PER_RADIUS),
            static_cast<float>((y - CENTRE_Y) * PIXELS_PER_RADIUS)};
}

} // namespace Kivvy
