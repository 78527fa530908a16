#pragma once

#include <string>

#include "engine/core/DateTime.h"

namespace Kivvy {

// The texts shown to the player for durations, countdowns and dates. A negative duration reads as zero.
class TimeFormat {
public:
    // "05:07:09" under a day, "2:03:00:00" from one day on.
    static std::string Clock(Engine::TimeSpan duration);
    static std::string Clock(float seconds);
    // "2d 3h", "1h 0m", "5m" or "< 1m".
    static std::string Compact(Engine::TimeSpan duration);
    static std::string Compact(float seconds);
    // "2 days and 3 hours", "1 hour and 0 minutes", "5 minutes" or "less than a minute".
    static std::string Words(Engine::TimeSpan duration);
    // Local "d.M.yyyy HH:mm", or "unknown" for the minimum time.
    static std::string ShortDateTime(Engine::DateTime utc);
};

} // namespace Kivvy
