#pragma once

#include "engine/core/DateTime.h"

namespace Kivvy {

// When the store-rating popup may show again.
class RateUsTrackerData {
public:
    static constexpr int MIN_POPUP_LEVEL = 15;

    RateUsTrackerData() = default;
    // A new game's record: the popup is due from the moment it was made.
    explicit RateUsTrackerData(Engine::DateTime createdUtc) : nextShowDateTime(createdUtc) {}

    bool ShouldShowRateUsScreen(Engine::DateTime utcNow) const { return nextShowDateTime <= utcNow && !appRated; }

    bool appRated = false;
    Engine::DateTime nextShowDateTime;

    template <class A> void Members(A& a) {
        a("appRated", appRated);
        a("nextShowDateTime", nextShowDateTime);
    }
};

} // namespace Kivvy
