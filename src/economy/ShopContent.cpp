/*
 * Reads the shop's offers from a JSON file and derives the store's product list from them. Load
 * fetches the text and hands it to Parse, which fills one ShopContent section by section. The
 * entry readers share a single error slot, and Parse looks at it only at the end, so one bad entry
 * discards the whole content instead of leaving a half-filled shop. Catalogue then works purely
 * from the parsed fields.
 */
#include "economy/ShopContent.h"

#include <optional>

#include "economy/DailyDealsMechanic.h"
#include "engine/core/Log.h"
#include "progression/KivvyPassData.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

constexpr std::int64_t MAX_AMOUNT = 1'000'000'000;

Currency ReadCurrency(Content::EntryReader& entry, const char* typeKey, const char* amountKey, CurrencyType fallback) {
    const CurrencyType type = entry.Name(typeKey, true, Content::CURRENCIES, fallback);
    const std::int64_t amount = entry.Integer(amountKey, true, 1, 1);
    // Exactly 1,000,000,000 passes and 1,000,000,001 fails. The currency is still returned after a
    // failure, but Parse drops it with the rest of the content.
    if (amount > MAX_AMOUNT) {
        entry.Fail(std::string("\"") + amountKey + "\" is too large");
    }
    return Currency(type, amount);
}

} // namespace

std::vector<Platform::StoreProduct> ShopContent::Catalogue() const {
    std::vector<Platform::StoreProduct> products;
    for (std::size_t i = 0; i < zindoPacks.size(); ++i) {
        // The id comes from the pack's position: two packs give zindo_offer_0 and zindo_offer_1.
        // Reordering packs in the file therefore ties existing ids to other rewards and prices.
        products.push_back({"zindo_offer_" + std::to_string(i), zindoPacks[i].price});
    }
    products.push_back({"zindo_offer_recurring", recurring.price});
    products.push_back({"vip_pack", vipPrice});
    // An empty label means the pass is not sold, so the store never lists it.
    if (!kivvyPassPrice.empty()) {
        products.push_back({KivvyPassData::PREMIUM_PRODUCT_ID, kivvyPassPrice});
    }
    return products;
}

ShopContent ShopContent::Load(const std::filesystem::path& dataFolder) {
    // A file that cannot be read is not fatal: it is logged and the shop gets default, empty
    // content.
    auto text = Content::ReadFile(dataFolder / FILE);
    if (!text) {
        Engine::Log::Warning("[ShopContent] " + text.Error().message);
        return {};
    }
    return Parse(*text);
}

ShopContent ShopContent::Parse(const std::string& text) {
    auto json = Content::ParseText(FILE, text);
    if (!json) {
        Engine::Log::Warning("[ShopContent] " + json.Error().message);
        return {};
    }
    // Declared ahead of the readers because they all report into it.
    std::optional<Engine::Error> error;
    ShopContent content;
    Content::EntryReader top(FILE, "top level", *json, error);
    // The key list must grow along with the format, or a newly added section is not among the
    // allowed keys.
    top.AllowOnly(
        {"comment", "zindoPacks", "recurring", "adReward", "coinPacks", "vipPrice", "kivvyPassPrice", "deals"});
    if (const Content::Json* packs = top.Array("zindoPacks", true)) {
        for (const Content::Json& item : *packs) {
            Content::EntryReader pack(FILE, "zindo pack", item, error);
            pack.AllowOnly({"zindo", "price"});
            content.zindoPacks.push_back(
                {Currency(CurrencyType::Zindo, pack.Integer("zindo", true, 1, 1)), pack.Text("price", true)});
        }
    }
    if (const Content::Json* recurring = top.Find("recurring", true)) {
        Content::EntryReader entry(FILE, "recurring", *recurring, error);
        entry.AllowOnly({"zindoPerClaim", "price"});
        content.recurring = {Currency(CurrencyType::Zindo, entry.Integer("zindoPerClaim", true, 1, 1)),
                             entry.Text("price", true)};
    }
    content.adReward = Currency(CurrencyType::Zindo, top.Integer("adReward", true, 1, 1));
    if (const Content::Json* packs = top.Array("coinPacks", true)) {
        for (const Content::Json& item : *packs) {
            Content::EntryReader pack(FILE, "coin pack", item, error);
            pack.AllowOnly({"rewardType", "reward", "costType", "cost"});
            CoinPack coinPack;
            // The last argument is the fallback type: a pack gives coins and costs Zindo unless
            // the file names other currencies.
            coinPack.reward = ReadCurrency(pack, "rewardType", "reward", CurrencyType::Coins);
            coinPack.cost = ReadCurrency(pack, "costType", "cost", CurrencyType::Zindo);
            content.coinPacks.push_back(coinPack);
        }
    }
    content.vipPrice = top.Text("vipPrice", true);
    content.kivvyPassPrice = top.Text("kivvyPassPrice", false);
    if (const Content::Json* deals = top.Array("deals", true)) {
        for (const Content::Json& item : *deals) {
            Content::EntryReader deal(FILE, "deal", item, error);
            deal.AllowOnly({"duplicates", "costType", "cost"});
            content.deals.push_back({static_cast<int>(deal.Integer("duplicates", true, 1, 1)),
                                     ReadCurrency(deal, "costType", "cost", CurrencyType::Coins)});
        }
        // Deals are matched to slots by count, so a list that is too short or too long is an
        // error, not cut or padded.
        if (content.deals.size() != DailyDealsMechanic::SLOT_COUNT) {
            top.Fail("\"deals\" must hold one entry per deal slot");
        }
    }
    // Nothing read above is returned once an error is set, including sections that parsed well.
    if (error) {
        Engine::Log::Warning("[ShopContent] " + error->message);
        return {};
    }
    return content;
}

} // namespace Kivvy
