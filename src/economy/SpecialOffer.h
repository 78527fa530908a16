#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/IPurchasableOffer.h"
#include "economy/OfferConditions.h"
#include "economy/SpecialOfferData.h"
#include "engine/core/DateTime.h"
#include "shell/Currency.h"

namespace Kivvy {

// Saved as a number. purchased is also the rest of an offer retired from its cooldown.
enum class SpecialOfferState : int {
    checkingConditions = 0,
    visible = 1,
    onCooldown = 2,
    purchased = 3,
};

// One live special offer: its definition's fields, its conditions and its run state.
class SpecialOffer final : public IPurchasableOffer {
public:
    static constexpr const char* NO_VEHICLE_AS_REWARD = SpecialOfferData::NO_VEHICLE_AS_REWARD;

    SpecialOffer(const SpecialOfferData& data, std::unique_ptr<IDateRule> expirationDateRule);

    std::string OfferId() const override { return offerId; }
    std::string IAPId() const override { return offerId; }
    Engine::DateTime DateTimeEnabled() const override { return dateTimeEnabled; }
    void SetDateTimeEnabled(Engine::DateTime enabled) { dateTimeEnabled = enabled; }

    Engine::TimeSpan TimeLeft(Engine::DateTime utcNow) const { return offerDate - utcNow; }
    bool HasVehicleReward() const { return !vehicleReward.empty() && vehicleReward != NO_VEHICLE_AS_REWARD; }
    // All-mode stops at the first condition not met; any-mode tests every one.
    bool AreConditionsMet();
    // Drops the first gate on the other offer; the gate only holds back the first appearance.
    void RemoveFirstOtherOfferGate();

    std::string offerId;
    std::string offerTitle;
    std::string ribbonText;
    std::string iconImage;
    std::vector<Currency> rewards;
    float expirationTime = 0; // hours
    SpecialOfferCooldownRule specialOfferCooldownRule = SpecialOfferCooldownRule::timeRule;
    float cooldownTime = 0; // hours
    int cooldownLevels = 0;
    std::string otherOfferForCooldownEndId;
    SpecialOfferCooldownRule afterPurchaseCooldownRule = SpecialOfferCooldownRule::timeRule;
    bool removePermanently = false;
    float afterPurchaseCooldownTime = 0; // hours
    int maxTimesGenerated = -1;
    std::string vehicleReward;
    bool allConditionsNeedToBeMet = true;
    bool PersistConditionsNotMet = false;

    std::unique_ptr<IDateRule> expirationDateRule;
    std::vector<std::unique_ptr<IOfferCondition>> offerConditions;
    std::unique_ptr<IOfferCondition> cooldownEndCondition;
    std::unique_ptr<IOfferCondition> afterPurchaseCooldownEndCondition;

    // Saved run state. offerDate is the expiry while visible, else the end of the cooldown or of the rest.
    Engine::DateTime offerDate;
    int offerLevel = 0; // the level that ends a level cooldown
    int specialOfferTimesGenerated = 0;
    SpecialOfferState OfferCurrentState = SpecialOfferState::checkingConditions;

private:
    Engine::DateTime dateTimeEnabled; // set when a popup or the shop shows the offer
};

} // namespace Kivvy
