#pragma once

#include <limits>

#include "engine/core/DateTime.h"

namespace Kivvy {

// The saved state of the recurring Zindo allowance.
class RecurringZindoMechanicData {
public:
    Engine::DateTime dateTimePurchased;
    Engine::DateTime lastTimeClaimed;
    Engine::DateTime nextClaimDateTime;
    int totalClaims = std::numeric_limits<int>::max(); // A new record starts locked.

    template <class A> void Members(A& a) {
        a("dateTimePurchased", dateTimePurchased);
        a("lastTimeClaimed", lastTimeClaimed);
        a("nextClaimDateTime", nextClaimDateTime);
        a("totalClaims", totalClaims);
    }
};

} // namespace Kivvy
