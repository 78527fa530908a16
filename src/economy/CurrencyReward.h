#pragma once

#include <string_view>

#include "shell/Currency.h"
#include "shell/IRewardable.h"

namespace Kivvy {

// An amount of currency granted into the player's wallet.
class CurrencyReward final : public IRewardable {
public:
    explicit CurrencyReward(Currency currency) : currency(currency) {}

    // Always granted: the wallet takes any amount.
    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;

    Currency currency;
};

} // namespace Kivvy
