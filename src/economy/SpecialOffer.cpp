/*
 * Builds a live offer from its definition and evaluates its conditions. The constructor copies the
 * authored fields and takes ownership of the expiry rule, but leaves the condition list and both
 * cooldown conditions empty, to be filled afterwards.
 */
#include "economy/SpecialOffer.h"

#include <utility>

namespace Kivvy {

SpecialOffer::SpecialOffer(const SpecialOfferData& data, std::unique_ptr<IDateRule> expirationDateRule)
    : offerId(data.offerId), offerTitle(data.offerTitle), ribbonText(data.ribbonText), iconImage(data.iconImage),
      rewards(data.rewards), expirationTime(data.expirationTime),
      specialOfferCooldownRule(data.specialOfferCooldownRule), cooldownTime(data.cooldownTime),
      cooldownLevels(data.cooldownLevels), otherOfferForCooldownEndId(data.otherOfferForWaitToEnd),
      afterPurchaseCooldownRule(data.afterPurchaseSpecialOfferCooldownRule), removePermanently(data.removePermanently),
      afterPurchaseCooldownTime(data.afterPurchaseCooldownTime), maxTimesGenerated(data.maxTimesGenerated),
      vehicleReward(data.vehicleReward), allConditionsNeedToBeMet(data.allConditionsNeedToBeMet),
      PersistConditionsNotMet(data.persistConditionsNotMet), expirationDateRule(std::move(expirationDateRule)) {}

bool SpecialOffer::AreConditionsMet() {
    // Order matters here: conditions behind the first unmet one are not tested, so their events do
    // not fire. An empty list passes in this mode and fails in the other.
    if (allConditionsNeedToBeMet) {
        for (const auto& condition : offerConditions) {
            if (!condition->ConditionIsMet()) {
                return false;
            }
        }
        return true;
    }
    bool any = false;
    for (const auto& condition : offerConditions) {
        any = condition->ConditionIsMet() || any; // every one is tested, for its side effects
    }
    return any;
}

void SpecialOffer::RemoveFirstOtherOfferGate() {
    for (auto it = offerConditions.begin(); it != offerConditions.end(); ++it) {
        if (dynamic_cast<OtherOfferIsOnCooldownCondition*>(it->get()) != nullptr) {
            offerConditions.erase(it);
            // Erasing invalidates the iterator, so the loop must end here; a second gate stays in
            // place.
            return;
        }
    }
}

} // namespace Kivvy
