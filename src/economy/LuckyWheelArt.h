#pragma once

#include <string>
#include <vector>

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Platform {
struct StoreProduct;
}

namespace Kivvy {

class Game;
class LuckyWheelViewController;

// The wheel's scene parts: the controller on the game, the wheel button (right edge, under the top bar), and the panel
// among the popups: the disk with 8 segments under the marker, the main button, tickets, the ad ticket, the tier's spin
// points and bonus, the countdown, the reward popup and the ticket-pack panel. The parts exist without assets too
// (headless runs); the art is added when there are assets.
LuckyWheelViewController& BuildLuckyWheel(Game& game, Engine::Node& popups, const Engine::Assets* assets);

// Puts the wheel button over the city and road screens and under every other full screen of the game; the
// three must be children of the game.
void PlaceLuckyWheelButton(LuckyWheelViewController& controller, Engine::Node& city, Engine::Node& road);

// The store items of the wheel's ticket packs with their price texts, from the authored "lucky_wheel.json" in the
// folder; none (logged) when it cannot be read.
std::vector<Platform::StoreProduct> LoadTicketPackProducts(const std::string& dataFolder);

} // namespace Kivvy
