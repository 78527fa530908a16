#pragma once

#include "engine/core/DateTime.h"
#include "shell/Currency.h"

namespace Engine {
class WallClock;
}

namespace Kivvy {

class CurrencyWallet;
class RecurringZindoMechanicData;

// The recurring Zindo allowance: once bought, one claim a local day (from 02:00) for 30 claims, then locked
// until bought again. Missed days are not made up.
class RecurringZindoMechanic {
public:
    static constexpr int MAX_CLAIMS = 30;
    static inline const Engine::TimeSpan CLAIM_RESET_OFFSET = Engine::TimeSpan::FromHours(2);

    // The record is borrowed; it lives in the save record.
    // The record lives in the save record and the clock outlives the mechanic.
    void Load(Currency reward, RecurringZindoMechanicData* data, const Engine::WallClock& wallClock);

    bool IsUnlocked() const;
    bool IsClaimable() const;
    Engine::TimeSpan TimeLeftUntilClaimable() const;
    // False, changing nothing, while it is unlocked.
    bool UnlockMechanic();
    bool ClaimReward(CurrencyWallet& wallet);
    Engine::DateTime NextClaimDateTime() const;
    int TotalClaims() const;
    const Currency& Reward() const { return reward; }

private:
    RecurringZindoMechanicData* mechanicData = nullptr;
    const Engine::WallClock* clock = nullptr; // none: the device's
    Currency reward{CurrencyType::Zindo, 0};
};

} // namespace Kivvy
