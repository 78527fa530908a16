#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class EnRoute;

// Builds the road screen under it and hands it its parts: the backdrop's four layers, the truck's place on
// the road with the refuelling helper beside it, the finish and refill buttons with their prices on the right,
// the previous and next truck arrows, the cargo and details buttons, the empty places of the city sign (top
// left) and the fuel bar (bottom left), and the bottom menu.
void BuildEnRouteArt(EnRoute& screen, const Engine::Assets& assets);

} // namespace Kivvy
