#pragma once

#include "engine/core/Math.h"

namespace Kivvy {

// Where a place lies on the world map: an Albers equal-area conic about 96 degrees west with standard parallels
// at 29.5 and 45.5 degrees north, the projection the country is usually drawn in. World units are pixels of the
// map picture, y up, the picture's centre at the origin. tools/mapart.py paints the picture with the same
// numbers, so a city's dot sits where the city is drawn.
struct MapProjection {
    static constexpr int PICTURE_WIDTH = 640;
    static constexpr int PICTURE_HEIGHT = 360;
    static constexpr double PARALLEL_1 = 29.5;
    static constexpr double PARALLEL_2 = 45.5;
    static constexpr double ORIGIN_LATITUDE = 23.0;
    static constexpr double CENTRAL_MERIDIAN = -96.0;
    static constexpr double PIXELS_PER_RADIUS = 745.0; // picture pixels per Earth radius
    static constexpr double CENTRE_X = -0.008;         // the picture's centre, in Earth radii
    static constexpr double CENTRE_Y = 0.272;

    static Engine::Vector2 ToWorld(float latitude, float longitude);
};

} // namespace Kivvy
