/*
 * Passes the held currency and its analytics origin to the wallet, then reports success.
 */
#include "economy/CurrencyReward.h"

#include "shell/Game.h"

namespace Kivvy {

bool CurrencyReward::GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) {
    game.PlayerWallet().AddCurrency(currency, source, sourceId);
    return true;
}

} // namespace Kivvy
