#pragma once

#include "engine/core/DateTime.h"

namespace Kivvy {

// The saved state of the daily free Zindo reward; the minimum time means claimable at once.
class ZindoAdOfferData {
public:
    Engine::DateTime nextClaimDateTime;

    template <class A> void Members(A& a) { a("nextClaimDateTime", nextClaimDateTime); }
};

} // namespace Kivvy
