/*
 * Turns the offer JSON into checked SpecialOfferData values and into the list of store products.
 * Load reads the file and passes its text to Parse, which walks the "offers" array and has
 * ReadOffer fill one record per entry. The entry readers report into one shared error, and reading
 * goes on after a failure, so Parse must look at that error before it returns anything: one bad
 * entry empties the whole list. References between offers are settled last, once every id is
 * known.
 */
#include "economy/SpecialOfferData.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

// The largest amount a single reward may grant; 1,000,000,000 passes and 1,000,000,001 fails the
// content.
constexpr std::int64_t MAX_AMOUNT = 1'000'000'000;
// Upper bound for the hour values read below: 24 * 365 = 8760 hours, one year of 365 days.
constexpr double MAX_HOURS = 24.0 * 365;

// The JSON spellings of the rules, used for both the normal and the after-purchase cooldown. The
// array size is part of the type, so a new rule needs the 4 raised along with its row.
constexpr Content::NameTable<SpecialOfferCooldownRule, 4> RULES = {{
    {"timeRule", SpecialOfferCooldownRule::timeRule},
    {"playerLevelRule", SpecialOfferCooldownRule::playerLevelRule},
    {"waitingForOtherOfferToEnd", SpecialOfferCooldownRule::waitingForOtherOfferToEnd},
    {"noCooldown", SpecialOfferCooldownRule::noCooldown},
}};

// Reads one offer and always returns a record, even after a failure was noted in error. The result
// counts only if error is still empty afterwards, which Parse checks once for the whole list.
SpecialOfferData ReadOffer(Content::EntryReader& entry, std::optional<Engine::Error>& error) {
    entry.AllowOnly({"offerId", "offerTitle", "ribbonText", "iconImage", "rewards", "expirationTime",
                     "specialOfferCooldownRule", "cooldownTime", "cooldownLevels", "otherOfferForWaitToEnd",
                     "maxTimesGenerated", "afterPurchaseSpecialOfferCooldownRule", "removePermanently",
                     "afterPurchaseCooldownTime", "vehicleReward", "allConditionsNeedToBeMet",
                     "persistConditionsNotMet", "price"});
    SpecialOfferData offer;
    offer.offerId = entry.Text("offerId", true);
    offer.offerTitle = entry.Text("offerTitle", true);
    offer.ribbonText = entry.Text("ribbonText", false);
    offer.iconImage = entry.Text("iconImage", false);
    if (const Content::Json* rewards = entry.Array("rewards", true)) {
        for (const Content::Json& item : *rewards) {
            // Each reward gets its own reader, labelled with the offer id so that a message leads
            // to the right entry. It writes to the same error, so a bad reward rejects the content
            // just as a bad offer field does.
            Content::EntryReader reward(SpecialOfferContent::FILE, offer.offerId + " reward", item, error);
            reward.AllowOnly({"type", "amount"});
            const CurrencyType type = reward.Name("type", true, Content::CURRENCIES, CurrencyType::Coins);
            const std::int64_t amount = reward.Integer("amount", true, 1, 1);
            if (amount > MAX_AMOUNT) {
                reward.Fail("\"amount\" is too large");
            }
            offer.rewards.emplace_back(type, amount);
        }
    }
    offer.expirationTime = static_cast<float>(entry.Number("expirationTime", true, 0, MAX_HOURS, 0, false));
    // Tested after the conversion to float, so a value too small for a float is refused as well. A
    // zero lifetime would put the expiry at its base date, and a spawn needs an expiry strictly
    // ahead of the present.
    if (offer.expirationTime <= 0) {
        entry.Fail("\"expirationTime\" must be above 0");
    }
    offer.specialOfferCooldownRule =
        entry.Name("specialOfferCooldownRule", false, RULES, SpecialOfferCooldownRule::timeRule);
    offer.cooldownTime = static_cast<float>(entry.Number("cooldownTime", false, 0, MAX_HOURS, 0));
    offer.cooldownLevels = static_cast<int>(entry.Integer("cooldownLevels", false, 0, 0));
    offer.otherOfferForWaitToEnd = entry.Text("otherOfferForWaitToEnd", false);
    // An absent value gives -1, which the offer system treats as no limit.
    offer.maxTimesGenerated = static_cast<int>(entry.Integer("maxTimesGenerated", false, -1, -1));
    offer.afterPurchaseSpecialOfferCooldownRule =
        entry.Name("afterPurchaseSpecialOfferCooldownRule", false, RULES, SpecialOfferCooldownRule::timeRule);
    offer.removePermanently = entry.Flag("removePermanently", false);
    offer.afterPurchaseCooldownTime =
        static_cast<float>(entry.Number("afterPurchaseCooldownTime", false, 0, MAX_HOURS, 0));
    // An absent vehicle becomes the "none" marker, which HasVehicleReward treats the same as an
    // empty name.
    offer.vehicleReward = entry.Text("vehicleReward", false, SpecialOfferData::NO_VEHICLE_AS_REWARD);
    offer.allConditionsNeedToBeMet = entry.Flag("allConditionsNeedToBeMet", true);
    offer.persistConditionsNotMet = entry.Flag("persistConditionsNotMet", false);
    offer.price = entry.Text("price", false);
    return offer;
}

} // namespace

// Keeps the authored order and pairs each offer id with its price label. The offer id doubles as
// the product id, which is how a store purchase finds its offer again.
std::vector<Platform::StoreProduct> SpecialOfferContent::Catalogue() const {
    std::vector<Platform::StoreProduct> products;
    for (const SpecialOfferData& offer : offers) {
        if (!offer.price.empty()) {
            products.push_back({offer.offerId, offer.price});
        }
    }
    return products;
}

SpecialOfferContent SpecialOfferContent::Load(const std::filesystem::path& dataFolder) {
    // A file that cannot be read costs one warning and leaves the game with an empty offer list
    // instead of stopping it.
    auto text = Content::ReadFile(dataFolder / FILE);
    if (!text) {
        Engine::Log::Warning("[SpecialOfferContent] " + text.Error().message);
        return {};
    }
    return Parse(*text);
}

SpecialOfferContent SpecialOfferContent::Parse(const std::string& text) {
    auto json = Content::ParseText(FILE, text);
    if (!json) {
        Engine::Log::Warning("[SpecialOfferContent] " + json.Error().message);
        return {};
    }
    // Shared by the top-level, offer and reward readers; it must outlive them all, since each is
    // handed a reference to it.
    std::optional<Engine::Error> error;
    SpecialOfferContent content;
    Content::EntryReader top(FILE, "top level", *json, error);
    top.AllowOnly({"comment", "offers"});
    if (const Content::Json* offers = top.Array("offers", true)) {
        for (const Content::Json& item : *offers) {
            // The label for messages is taken before the entry is validated, so the tests run from
            // the outside in: the id is looked up only in an object that has the key, and
            // converted only if it is a string. Otherwise the entry is called "offer".
            const std::string name = item.is_object() && item.contains("offerId") && item["offerId"].is_string()
                                         ? item["offerId"].get<std::string>()
                                         : std::string("offer");
            Content::EntryReader entry(FILE, name, item, error);
            SpecialOfferData offer = ReadOffer(entry, error);
            // Compared before the offer is appended, so it cannot match itself, and before the
            // move below empties its id.
            const bool duplicate =
                std::any_of(content.offers.begin(), content.offers.end(),
                            [&offer](const SpecialOfferData& other) { return other.offerId == offer.offerId; });
            if (duplicate) {
                entry.Fail("the offer id is used twice");
            }
            content.offers.push_back(std::move(offer));
        }
    }
    // All or nothing: if the third of five offers is faulty, the two good ones before it are
    // dropped too.
    if (error) {
        Engine::Log::Warning("[SpecialOfferContent] " + error->message);
        return {};
    }
    // A wait for an offer that does not exist could never end; it is dropped rather than followed.
    for (SpecialOfferData& offer : content.offers) {
        if (offer.otherOfferForWaitToEnd.empty()) {
            continue;
        }
        // Searched only after every entry is in the list, so an offer may wait for one that is
        // authored further down.
        const bool exists = std::any_of(content.offers.begin(), content.offers.end(), [&offer](const auto& other) {
            return other.offerId == offer.otherOfferForWaitToEnd;
        });
        if (exists) {
            continue;
        }
        Engine::Log::Error("[SpecialOfferContent] " + offer.offerId + " waits for the unknown offer " +
                           offer.otherOfferForWaitToEnd + "; its wait never ends");
        // Cleared after the message above has used the id. An empty id also tells the offer system
        // that there is no gate on another offer to remove.
        offer.otherOfferForWaitToEnd.clear();
        // Both rules share the one offer id, so both lose their target together. A timeRule or
        // playerLevelRule beside it is kept; only a waiting rule turns into noCooldown.
        for (SpecialOfferCooldownRule* rule :
             {&offer.specialOfferCooldownRule, &offer.afterPurchaseSpecialOfferCooldownRule}) {
            if (*rule == SpecialOfferCooldownRule::waitingForOtherOfferToEnd) {
                *rule = SpecialOfferCooldownRule::noCooldown;
            }
        }
    }
    return content;
}

} // namespace Kivvy
