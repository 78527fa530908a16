#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/StoreService.h"
#include "shell/Currency.h"

namespace Kivvy {

enum class SpecialOfferCooldownRule : int {
    timeRule = 0,
    playerLevelRule = 1,
    waitingForOtherOfferToEnd = 2,
    noCooldown = 3,
};

// The authored definition of one special offer: what it shows and grants, how long it stays and how it rests.
struct SpecialOfferData {
    static constexpr const char* NO_VEHICLE_AS_REWARD = "none";

    std::string offerId;
    std::string offerTitle;
    std::string ribbonText;
    std::string iconImage; // sprite name
    std::vector<Currency> rewards;
    float expirationTime = 0; // hours
    SpecialOfferCooldownRule specialOfferCooldownRule = SpecialOfferCooldownRule::timeRule;
    float cooldownTime = 0; // hours
    int cooldownLevels = 0;
    std::string otherOfferForWaitToEnd; // offer id; empty: none
    int maxTimesGenerated = -1;         // -1: unlimited
    SpecialOfferCooldownRule afterPurchaseSpecialOfferCooldownRule = SpecialOfferCooldownRule::timeRule;
    bool removePermanently = false;
    float afterPurchaseCooldownTime = 0; // hours
    std::string vehicleReward = NO_VEHICLE_AS_REWARD;
    bool allConditionsNeedToBeMet = true;
    bool persistConditionsNotMet = false;
    std::string price; // the store's label; empty for the free offer

    bool HasVehicleReward() const { return !vehicleReward.empty() && vehicleReward != NO_VEHICLE_AS_REWARD; }
};

// The authored offers, in order, read from assets/data.
struct SpecialOfferContent {
    static constexpr const char* FILE = "specialOffers.json";

    std::vector<SpecialOfferData> offers;

    // The store items of the paid offers.
    std::vector<Platform::StoreProduct> Catalogue() const;

    // No offers (one log line) when the file does not read. An offer waiting for an offer that does not exist
    // is logged and rests without a cooldown end instead.
    static SpecialOfferContent Load(const std::filesystem::path& dataFolder);
    static SpecialOfferContent Parse(const std::string& text);
};

} // namespace Kivvy
