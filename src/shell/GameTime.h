#pragma once

#include <string_view>

#include "engine/core/DateTime.h"

namespace Engine {
class WallClock;
}

namespace Kivvy {

// The one clock of the game logic (device UTC) and the daily-reset arithmetic in the device's local zone.
// Timeouts use real time since start-up instead.
class GameTime {
public:
    // The clock "now" comes from; the process-wide system clock until one is installed. The clock must
    // outlive its installation.
    static void SetClock(Engine::WallClock& clock);
    static void ResetClock();

    // Installs a clock for its own lifetime and restores the previous one; tests use it.
    class ScopedClock {
    public:
        explicit ScopedClock(Engine::WallClock& clock);
        ~ScopedClock();
        ScopedClock(const ScopedClock&) = delete;
        ScopedClock& operator=(const ScopedClock&) = delete;

    private:
        Engine::WallClock* previous = nullptr;
    };

    // The clock now installed, for objects that are handed their clock.
    static const Engine::WallClock& Clock();
    static Engine::DateTime UtcNow();
    static Engine::DateTime LocalNow();
    // Local midnight of LocalNow.
    static Engine::DateTime LocalToday();

    // The zero time stays zero; a UTC time is unchanged; local and unspecified times are read as local.
    static Engine::DateTime ToUtc(Engine::DateTime time);
    // LocalToday + daysFromToday days + timeOfDay, as UTC.
    static Engine::DateTime LocalTimeOfDayAsUtc(Engine::TimeSpan timeOfDay, int daysFromToday);
    // timeOfDay on the local date of utc, as UTC.
    static Engine::DateTime LocalTimeOfDayOn(Engine::DateTime utc, Engine::TimeSpan timeOfDay);
    // The stored reset moment while it is still ahead, else the next local occurrence of timeInDay, as UTC.
    // A timeInDay that the clocks skip that day (spring forward) falls on the transition instant.
    static Engine::DateTime GenerateDailyTimeStamp(Engine::DateTime time, Engine::TimeSpan timeInDay);
    // The same at a given moment instead of the clock's.
    static Engine::DateTime GenerateDailyTimeStamp(Engine::DateTime time, Engine::TimeSpan timeInDay,
                                                   Engine::DateTime utcNow);

    // Invariant-culture text as UTC: ISO 8601 forms or "MM/dd/yyyy HH:mm:ss"; a text without zone is taken
    // as UTC and a zoned one converted. False, with the zero time, for blank or unreadable text.
    static bool TryParseUtc(std::string_view text, Engine::DateTime& time);
};

} // namespace Kivvy
