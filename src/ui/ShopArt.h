#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class Game;
class Shop;
struct ShopContent;

// The shop screen under the controller (below the top bar), its offers taken from the authored content; with
// assets, its page: the side menu on the left and the scrolling sections of offer tiles beside it.
Shop& BuildShopScreen(Game& game, const ShopContent& content, const Engine::Assets* assets);

} // namespace Kivvy
