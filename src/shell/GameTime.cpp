/*
 * Converts clock readings between UTC and local time and finds the daily reset moments. Days are
 * added in local time and converted to UTC last, so a reset keeps its local hour when a clock
 * change makes a day shorter or longer.
 */
#include "shell/GameTime.h"

#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/LocalTime.h"
#include "shell/DateText.h"

namespace Kivvy {
namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

} // namespace

Engine::WallClock& GameTime::SystemClock() {
    static Engine::SystemWallClock clock;
    return clock;
}

DateTime GameTime::UtcNow(const Engine::WallClock& clock) {
    return clock.UtcNow().WithKind(DateTimeKind::Utc);
}

DateTime GameTime::UtcNow(const Engine::WallClock* clock) {
    return clock != nullptr ? UtcNow(*clock) : UtcNow(SystemClock());
}

DateTime GameTime::LocalNow(DateTime utcNow) {
    return Engine::LocalTimeZone::ToLocal(utcNow);
}

DateTime GameTime::LocalToday(DateTime utcNow) {
    return LocalNow(utcNow).Date();
}

DateTime GameTime::ToUtc(DateTime time) {
    // Returned before converting, because the zone offset would shift it and it would no longer
    // compare as zero.
    if (time.Ticks() == 0) {
        return time;
    }
    return time.ToUniversalTime();
}

DateTime GameTime::LocalTimeOfDayAsUtc(TimeSpan timeOfDay, int daysFromToday, DateTime utcNow) {
    const DateTime local = LocalToday(utcNow) + TimeSpan(daysFromToday * TimeSpan::TICKS_PER_DAY) + timeOfDay;
    return Engine::LocalTimeZone::ToUtc(local);
}

DateTime GameTime::LocalTimeOfDayOn(DateTime utc, TimeSpan timeOfDay) {
    // The local date can differ from the UTC one: 23:00 UTC in a UTC+2 zone already belongs to the
    // next day.
    const DateTime localDate = Engine::LocalTimeZone::ToLocal(ToUtc(utc)).Date();
    return Engine::LocalTimeZone::ToUtc(localDate + timeOfDay);
}

DateTime GameTime::GenerateDailyTimeStamp(DateTime time, TimeSpan timeInDay, DateTime utcNow) {
    const DateTime stored = ToUtc(time);
    if (utcNow <= stored) {
        return stored;
    }
    const DateTime localNow = Engine::LocalTimeZone::ToLocal(utcNow);
    const DateTime todaysReset = localNow.Date() + timeInDay;
    // With a 06:00 reset in UTC+2, 03:00 UTC is 05:00 local and gives today's reset, 04:00 UTC;
    // 05:00 UTC is 07:00 local and gives tomorrow's.
    const DateTime nextReset = localNow >= todaysReset ? todaysReset + TimeSpan(TimeSpan::TICKS_PER_DAY) : todaysReset;
    return Engine::LocalTimeZone::ToUtc(nextReset);
}

bool GameTime::TryParseUtc(std::string_view text, DateTime& time) {
    time = DateTime(0, DateTimeKind::Utc);
    const std::optional<DateTime> parsed = DateText::ParseInvariant(text);
    if (!parsed) {
        return false;
    }
    time = *parsed;
    return true;
}

} // namespace Kivvy
