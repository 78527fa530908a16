#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/StoreService.h"
#include "shell/Currency.h"

namespace Kivvy {

// The shop's authored offers: what each pack gives, what it costs, and the store's price labels.
struct ShopContent {
    static constexpr const char* FILE = "shop.json";

    struct PaidPack {
        Currency reward{CurrencyType::Zindo, 0};
        std::string price; // the store's label
    };
    struct CoinPack {
        Currency reward{CurrencyType::Coins, 0};
        Currency cost{CurrencyType::Zindo, 0};
    };
    struct Deal {
        int duplicateAmount = 0;
        Currency cost{CurrencyType::Coins, 0};
    };

    std::vector<PaidPack> zindoPacks;
    PaidPack recurring; // reward: one claim
    Currency adReward{CurrencyType::Zindo, 0};
    std::vector<CoinPack> coinPacks;
    std::string vipPrice;
    std::string kivvyPassPrice; // the premium pass; empty: not sold
    std::vector<Deal> deals; // one per deal slot

    // The store catalogue of the paid items.
    std::vector<Platform::StoreProduct> Catalogue() const;

    // Empty content (no offers, one log line) when the file does not read.
    static ShopContent Load(const std::filesystem::path& dataFolder);
    static ShopContent Parse(const std::string& text);
};

} // namespace Kivvy
