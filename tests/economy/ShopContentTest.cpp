/*
 * Checks that the shop content read from the assets folder is fit to sell from, and that text the
 * parser rejects yields empty content rather than half a shop. One test goes through Load on the
 * authored data, the other hands strings straight to Parse.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/DailyDealsMechanic.h"
#include "economy/ShopContent.h"
#include "engine/core/Paths.h"

using Kivvy::ShopContent;

TEST(ShopContentTest, TheAuthoredShopSellsEveryOfferWithAPrice) {
    const ShopContent content = ShopContent::Load(Engine::Paths::AssetsFolder() / "data");
    ASSERT_GE(content.zindoPacks.size(), 2u) << "the shortage dialog shows the first two packs";
    ASSERT_FALSE(content.coinPacks.empty());
    EXPECT_EQ(content.deals.size(), static_cast<std::size_t>(Kivvy::DailyDealsMechanic::SLOT_COUNT));
    for (const auto& product : content.Catalogue()) {
        SCOPED_TRACE(product.id);
        EXPECT_FALSE(product.priceLabel.empty());
    }
    // Starts at 1 because each pack is compared with the one before it; two equal amounts fail as
    // well.
    for (std::size_t i = 1; i < content.zindoPacks.size(); ++i) {
        EXPECT_GT(content.zindoPacks[i].reward.Amount, content.zindoPacks[i - 1].reward.Amount);
    }
}

TEST(ShopContentTest, ABrokenFileGivesAnEmptyShop) {
    // The last case has four well-formed deals beside a pack of 0 zindo, so the deals must vanish
    // together with the bad pack.
    const char* cases[] = {
        "not json",
        R"({"zindoPacks": [], "recurring": {"zindoPerClaim": 5, "price": "$1"}, "adReward": 5, "coinPacks": [],
            "vipPrice": "$2", "deals": []})",
        R"({"zindoPacks": [{"zindo": 0, "price": "$1"}], "recurring": {"zindoPerClaim": 5, "price": "$1"},
            "adReward": 5, "coinPacks": [], "vipPrice": "$2", "deals": [{"duplicates": 1, "costType": "Coins",
            "cost": 1}, {"duplicates": 1, "costType": "Coins", "cost": 1}, {"duplicates": 1, "costType": "Coins",
            "cost": 1}, {"duplicates": 1, "costType": "Coins", "cost": 1}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const ShopContent content = ShopContent::Parse(text);
        EXPECT_TRUE(content.zindoPacks.empty());
        EXPECT_TRUE(content.deals.empty());
    }
}
