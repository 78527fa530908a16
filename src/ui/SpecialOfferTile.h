#pragma once

#include <string>

#include "engine/core/DateTime.h"

namespace Engine {
class Assets;
}

namespace Kivvy {

class Game;
class ShopCurrencyButton;
class SpecialOffer;

// The one face of a special offer that the popup and the shop's carousel share.
class SpecialOfferTile {
public:
    static constexpr const char* FREE_PRICE = "FREE!";

    // Loads the offer's title, ribbon, picture, what it grants and its price into the tile; the offer is
    // enabled (for analytics) now.
    static void Load(ShopCurrencyButton& tile, SpecialOffer& offer, const Game& game, const Engine::Assets* assets);
    static std::string TimeText(Engine::TimeSpan timeLeft);
    // The rewards in a line, then the truck's name when it comes with one.
    static std::string RewardsText(const SpecialOffer& offer);
    // The click of an offer's tile: the free offer is claimed at once, a paid one goes to the store, and a
    // truck already owned is refused before anything is paid.
    static void Click(Game& game, SpecialOffer& offer);
};

} // namespace Kivvy
