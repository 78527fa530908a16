#pragma once

#include <string>

namespace Engine {
class Assets;
}

namespace Kivvy {

class Game;
class MapInfo;
class StartingCitySelectorMap;
class WorldMap;

struct WorldMapScreens {
    WorldMap& worldMap;
    StartingCitySelectorMap& startingCitySelector;
    MapInfo& mapInfo;
};

// The map screens among the controller's full screens, below the top bar and hidden: over the map, a strip
// at the foot with the unlocked-city count, the city keys and the legend button; and the legend, a side menu
// of five tabs beside a paper page that explains the map's marks with the map's own pictures.
// `tutorialCity` (an asset name; empty keeps the default) is the unlock-city tutorial's own city.
WorldMapScreens BuildWorldMapScreens(Game& game, const Engine::Assets& assets, const std::string& tutorialCity);

} // namespace Kivvy
