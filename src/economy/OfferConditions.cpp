/*
 * Decides from current game state whether an offer may appear or its cooldown has ended.
 * ConditionIsMet works out its answer on each call from the clock, the player's level, the save
 * record, the wallet or another offer's state. Some checks also raise a SpecialOffersSystem event
 * the first time they find a given result, so calling them has side effects. Two classes instead
 * listen for level-ups or item grants and announce their offer through an event of their own.
 */
#include "economy/OfferConditions.h"

#include <algorithm>

#include "economy/PaidItems.h"
#include "economy/SpecialOffer.h"
#include "economy/SpecialOffersSystem.h"
#include "shell/CurrencyWallet.h"
#include "shell/GameTime.h"
#include "shell/ProgressionPoints.h"
#include "shell/SaveData.h"

namespace Kivvy {
namespace {

// Without progression points the level counts as 0, so a required level of 1 or more is not met.
int LevelOf(const ProgressionPoints* points) {
    return points != nullptr ? points->CurrentLevel() : 0;
}

} // namespace

bool TodayIsBetweenTwoDatesCondition::ConditionIsMet() {
    // The time of day is cut off, so an ending date of 5 March still matches at 18:00 UTC that
    // day.
    const Engine::DateTime today = GameTime::UtcNow(clock).Date();
    return today >= startingDate.Date() && today <= endingDate.Date();
}

bool PlayerReachedLevelCondition::ConditionIsMet() {
    const bool met = LevelOf(progressionPoints) >= levelToReach;
    if (met && !conditionWasTrue) {
        // Set before raising, so a handler that tests this condition again does not raise the
        // event twice.
        conditionWasTrue = true;
        SpecialOffersSystem::onPlayerReachedLevelCondition.Raise(specialOffer);
    }
    return met;
}

bool PlayerPurchaseCondition::ConditionIsMet() {
    return saveData.purchaseOccured == madePurchase;
}

bool OtherOfferIsOnCooldownCondition::ConditionIsMet() {
    return specialOffer.OfferCurrentState == SpecialOfferState::onCooldown;
}

bool SomeCurrencyIsNotMoreThanCondition::ConditionIsMet() {
    const bool met = static_cast<double>(maxAmount) >= static_cast<double>(wallet.AmountOf(currency));
    // The event belongs to the unmet side: with a maximum of 100, an amount of 100 is met and 101
    // raises it.
    if (!met && !currencyIsExceeded) {
        currencyIsExceeded = true;
        SpecialOffersSystem::onSomeCurrencyExceededMaxValue.Raise(specialOffer);
    }
    return met;
}

bool PlayerPurchasedOtherOfferCondition::ConditionIsMet() {
    const bool met = otherSpecialOffer.OfferCurrentState == SpecialOfferState::purchased;
    if (met && !conditionWasTrue) {
        conditionWasTrue = true;
        SpecialOffersSystem::onPlayerPurchasedOtherOfferCondition.Raise(specialOffer);
    }
    return met;
}

LevelFactorReachedCondition::LevelFactorReachedCondition(int minimumLevel, int levelFactor,
                                                         ProgressionPoints* xpProgresion, SpecialOffer& offerToSpawn)
    : minimumLevel(minimumLevel), levelFactor(levelFactor), xpProgresion(xpProgresion), offerToSpawn(offerToSpawn) {
    if (xpProgresion != nullptr) {
        levelUpLink = xpProgresion->onLevelUp.Add([this](int) {
            if (ConditionIsMet()) {
                OnConditionMet.Raise(this->offerToSpawn);
            }
        });
    }
}

bool LevelFactorReachedCondition::ConditionIsMet() {
    const int level = LevelOf(xpProgresion);
    // The factor is tested first because a modulo by zero is undefined. With minimum 10 and factor
    // 5, levels 10 and 15 are met and 12 is not.
    return level >= minimumLevel && levelFactor > 0 && level % levelFactor == 0;
}

PurchaseOccuredCondition::PurchaseOccuredCondition(std::vector<std::string> products, PaidItems* paidItems,
                                                   SpecialOffer& offerToSpawn)
    : products(std::move(products)), offerToSpawn(offerToSpawn) {
    if (paidItems != nullptr) {
        grantLink = paidItems->onItemGranted.Add([this](const std::string& item) {
            if (std::find(this->products.begin(), this->products.end(), item) != this->products.end()) {
                onConditionMet.Raise(this->offerToSpawn);
            }
        });
    }
}

bool DateCooldownCondition::ConditionIsMet() {
    return GameTime::UtcNow(clock) > specialOffer.offerDate;
}

bool PlayerLevelCooldownCondition::ConditionIsMet() {
    // Equality is enough: an offerLevel of 12 ends the cooldown on reaching 12.
    return LevelOf(progressionPoints) >= specialOffer.offerLevel;
}

} // namespace Kivvy
