/*
 * Runs a purchased allowance of repeated Zindo claims on top of a borrowed save record. Load must
 * come first: without a record the allowance reads as locked, and unlocking or claiming returns
 * false. UnlockMechanic resets the count and due date, then each ClaimReward pays the wallet,
 * raises the shop event and moves both forward.
 */
#include "economy/RecurringZindoMechanic.h"

#include "economy/DailyClaimTime.h"
#include "economy/RecurringZindoMechanicData.h"
#include "shell/CurrencyWallet.h"
#include "shell/GameTime.h"
#include "ui/Shop.h"

namespace Kivvy {

void RecurringZindoMechanic::Load(Currency reward, RecurringZindoMechanicData* data,
                                  const Engine::WallClock& wallClock) {
    clock = &wallClock;
    this->reward = reward;
    mechanicData = data;
}

bool RecurringZindoMechanic::IsUnlocked() const {
    // A new record holds the largest int and so starts locked; 29 claims leave one more, 30 leave
    // none.
    return mechanicData != nullptr && mechanicData->totalClaims < MAX_CLAIMS;
}

bool RecurringZindoMechanic::IsClaimable() const {
    // IsUnlocked also rules out a null record, so it must stay on the left.
    return IsUnlocked() && GameTime::ToUtc(mechanicData->nextClaimDateTime) < GameTime::UtcNow(clock);
}

Engine::TimeSpan RecurringZindoMechanic::TimeLeftUntilClaimable() const {
    if (mechanicData == nullptr) {
        return Engine::TimeSpan(0);
    }
    return GameTime::ToUtc(mechanicData->nextClaimDateTime) - GameTime::UtcNow(clock);
}

bool RecurringZindoMechanic::UnlockMechanic() {
    if (mechanicData == nullptr || IsUnlocked()) {
        return false;
    }
    mechanicData->dateTimePurchased = GameTime::UtcNow(clock);
    mechanicData->totalClaims = 0;
    // The minimum date is long past, so the first claim is open at once.
    mechanicData->nextClaimDateTime = Engine::DateTime::MinValue();
    return true;
}

bool RecurringZindoMechanic::ClaimReward(CurrencyWallet& wallet) {
    if (!IsClaimable()) {
        return false;
    }
    mechanicData->lastTimeClaimed = GameTime::UtcNow(clock);
    wallet.AddCurrency(reward, Analytics::Source::Shop, "recurring_zindo");
    Shop::onZindoOfferClaimed.Raise();
    // The thirtieth claim turns 29 into 30, which locks the allowance although a next date is
    // still stored.
    mechanicData->totalClaims += 1;
    mechanicData->nextClaimDateTime = DailyClaimTime::After(mechanicData->nextClaimDateTime, CLAIM_RESET_OFFSET, GameTime::UtcNow(clock));
    return true;
}

Engine::DateTime RecurringZindoMechanic::NextClaimDateTime() const {
    return mechanicData != nullptr ? mechanicData->nextClaimDateTime : Engine::DateTime::MinValue();
}

int RecurringZindoMechanic::TotalClaims() const {
    return mechanicData != nullptr ? mechanicData->totalClaims : 0;
}

} // namespace Kivvy
