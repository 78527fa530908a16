#pragma once

#include <span>

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class GameMenu;
class Shop;
class SpecialOfferPopup;
struct SpecialOfferData;

// The looks of the special offers.
// The shop's carousel inside its offer section: one tile per authored offer, stacked in a vertical view.
void BuildSpecialOffersCarousel(Shop& shop, Engine::Node& section, std::span<const SpecialOfferData> offers,
                                const Engine::Assets& assets);
// The offer popup under the popups node, hidden: a window with the offer's tile and a close button.
SpecialOfferPopup& BuildSpecialOfferPopup(Engine::Node& popups, const Engine::Assets* assets);
// The bottom menu's offer button, left of the bar, hidden until an offer is visible.
void BuildSpecialOfferMenuButton(GameMenu& menu, const Engine::Assets& assets);

} // namespace Kivvy
