#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class City;
class CityDetails;
class Game;

// The city screen under the top bar: the city's picture filling the screen, the sign and layovers at the upper
// left, the fuel bar and refill at the upper right, the truck on the street between the truck arrows, the
// truck detail button at the lower left, the bottom menu in the middle and the jobs button at the lower right.
// It goes below the top bar among the controller's full screens, and starts active: the game opens on it.
City& BuildCityScreen(Game& game, const Engine::Assets& assets);

// The city level popup among the popups: a panel with the city's name, a row per level effect (now and, in
// green, at the next level), the upgrade button and the close-city button, and a button that closes it.
CityDetails& BuildCityDetails(Game& game, const Engine::Assets& assets);

} // namespace Kivvy
