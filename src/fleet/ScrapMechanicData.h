#pragma once

#include "engine/core/DateTime.h"
#include "engine/json/EnumRange.h"

namespace Kivvy {

enum class ScrapMechanicState : int { Idle = 0, Processing = 1, Done = 2 };

// The saved state of a truck's scrap crusher.
class ScrapMechanicData {
public:
    Engine::DateTime processingEndTime;
    int scrapCurrencyReward = 0; // Scrap to collect.
    ScrapMechanicState state = ScrapMechanicState::Idle;
    int partsScrapped = 0; // Duplicates in the current load.

    template <class A> void Members(A& a) {
        a("processingEndTime", processingEndTime);
        a("scrapCurrencyReward", scrapCurrencyReward);
        a("state", state);
        a("partsScrapped", partsScrapped);
    }
};

} // namespace Kivvy

template <> struct Engine::Json::EnumRange<Kivvy::ScrapMechanicState> {
    static constexpr Kivvy::ScrapMechanicState FIRST = Kivvy::ScrapMechanicState::Idle,
                                               LAST = Kivvy::ScrapMechanicState::Done;
};
