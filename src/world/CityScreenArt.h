#pragma once

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class City;
class CityDetails;
class CitySign;
class FuelBar;
class Game;

// The city screen under the top bar: the city's picture filling the screen, the sign and layovers at the upper
// left, the fuel bar and refill at the upper right, the truck on the street between the truck arrows, the
// truck detail button at the lower left, the bottom menu in the middle and the jobs button at the lower right.
// It goes below the top bar among the controller's full screens, and starts active: the game opens on it.
City& BuildCityScreen(Game& game, const Engine::Assets& assets);

// The city sign (the city's name on its board, the truck's plate, the time to go) and the fuel bar (the gauge
// with the range or the refuel countdown), each at the upper left of its parent; the city and road screens
// share them.
CitySign& BuildCitySign(Engine::Node& parent, const Engine::Assets& assets);
FuelBar& BuildFuelBar(Engine::Node& parent, const Engine::Assets& assets);

// The city level popup among the popups: a panel with the city's name, a row per level effect (now and, in
// green, at the next level), the upgrade button and the close-city button, and a button that closes it.
CityDetails& BuildCityDetails(Game& game, const Engine::Assets& assets);

} // namespace Kivvy
