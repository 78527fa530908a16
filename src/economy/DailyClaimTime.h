#pragma once

#include "engine/core/DateTime.h"

namespace Kivvy {

// The next moment a once-a-day claim opens again, at a local time of day.
class DailyClaimTime {
public:
    // The stored moment while it is ahead, else the next local occurrence of timeInDay; never now or earlier,
    // so a claim at the reset instant (or a reset the clocks skipped) cannot be repeated at once.
    static Engine::DateTime After(Engine::DateTime previous, Engine::TimeSpan timeInDay, Engine::DateTime utcNow);
};

} // namespace Kivvy
