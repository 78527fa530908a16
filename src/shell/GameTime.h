#pragma once

#include <string_view>

#include "engine/core/DateTime.h"

namespace Engine {
class WallClock;
}

namespace Kivvy {

// The game logic's reading of a wall clock (device UTC) and the daily-reset arithmetic in the device's local
// zone. The clock itself is passed in (the game's is in its context); timeouts use real time since start-up.
class GameTime {
public:
    // The device's own clock, for a game given none.
    static Engine::WallClock& SystemClock();

    static Engine::DateTime UtcNow(const Engine::WallClock& clock);
    // The same; none: the device's clock.
    static Engine::DateTime UtcNow(const Engine::WallClock* clock);
    static Engine::DateTime LocalNow(Engine::DateTime utcNow);
    // Local midnight of LocalNow.
    static Engine::DateTime LocalToday(Engine::DateTime utcNow);

    // The zero time stays zero; a UTC time is unchanged; local and unspecified times are read as local.
    static Engine::DateTime ToUtc(Engine::DateTime time);
    // LocalToday + daysFromToday days + timeOfDay, as UTC.
    static Engine::DateTime LocalTimeOfDayAsUtc(Engine::TimeSpan timeOfDay, int daysFromToday, Engine::DateTime utcNow);
    // timeOfDay on the local date of utc, as UTC.
    static Engine::DateTime LocalTimeOfDayOn(Engine::DateTime utc, Engine::TimeSpan timeOfDay);
    // The stored reset moment while it is still ahead, else the next local occurrence of timeInDay, as UTC.
    // A timeInDay that the clocks skip that day (spring forward) falls on the transition instant.
    static Engine::DateTime GenerateDailyTimeStamp(Engine::DateTime time, Engine::TimeSpan timeInDay,
                                                   Engine::DateTime utcNow);

    // Invariant-culture text as UTC: ISO 8601 forms or "MM/dd/yyyy HH:mm:ss"; a text without zone is taken
    // as UTC and a zoned one converted. False, with the zero time, for blank or unreadable text.
    static bool TryParseUtc(std::string_view text, Engine::DateTime& time);
};

} // namespace Kivvy
