#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "world/CityEdge.h"

namespace Kivvy {

class CityData;

struct GeoPoint {
    float latitude = 0.0f;  // degrees
    float longitude = 0.0f; // degrees
};

// One city on the map. The order of the dots is the order of the game's city list.
struct MapDot {
    CityData* city = nullptr;
};

// One road on the map: the road itself and the polyline that draws it, from its start city to its end city.
struct MapLine {
    // The reward icon takes the sprite of the kind waiting on the road; roads without a reward slot have no icon.
    void SetExtraRewardTexture();
    void SetExtraRewardVisible(bool visible);
    static std::string_view ExtraRewardSpriteName(ExtraRewardType type);

    CityEdge edge;
    std::vector<GeoPoint> points;
    std::string_view extraRewardSprite; // a sprite of the road reward sheet; empty: none
    bool extraRewardVisible = false;
};

// The map's content: its dots and lines in authored order. The view draws them; the graph is built from them.
// Lines are held by pointer so that the roads keep their address for the cities that point at them.
struct MapData {
    std::vector<MapDot> mapDots;
    std::vector<std::unique_ptr<MapLine>> mapLines;
};

} // namespace Kivvy
