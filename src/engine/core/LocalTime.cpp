/*
 * Converts between UTC and local clock values using the offset the C library reports for a Unix
 * second. Going to local takes one lookup and an addition. Going to UTC is a search, because the
 * offset depends on the very moment being sought. The zone is process-wide state, so a change
 * through Set affects later conversions everywhere.
 */
#include "engine/core/LocalTime.h"

#include <cstdlib>
#include <ctime>

namespace Engine {
namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86400;

// Rounds down where plain division truncates toward zero, so a moment before 1970 falls in the
// second containing it: -15,000,000 ticks give -2, leaving a fraction of +5,000,000.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

// Offset in seconds of the zone at a Unix second.
std::int64_t OffsetSeconds(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return 0;
    }
    return local.tm_gmtoff;
}

std::int64_t UnixSecondsOf(DateTime time) {
    return FloorDiv(time.Ticks() - DateTime::UNIX_EPOCH_TICKS, TimeSpan::TICKS_PER_SECOND);
}

} // namespace

void LocalTimeZone::Set(std::string_view zone) {
    const std::string value(zone);
    setenv("TZ", value.c_str(), 1);
    // localtime_r need not reread TZ by itself, so the old zone could otherwise stay in force.
    tzset();
}

std::string LocalTimeZone::Current() {
    const char* zone = std::getenv("TZ");
    return zone != nullptr ? zone : "";
}

TimeSpan LocalTimeZone::UtcOffsetAt(DateTime utc) {
    return TimeSpan(OffsetSeconds(UnixSecondsOf(utc)) * TimeSpan::TICKS_PER_SECOND);
}

DateTime LocalTimeZone::ToLocal(DateTime utc) {
    return (utc + UtcOffsetAt(utc)).WithKind(DateTimeKind::Local);
}

DateTime LocalTimeZone::ToUtc(DateTime local) {
    if (local.Ticks() == 0) {
        // The zero time means "never"; shifting it would fall out of range.
        return DateTime(0, DateTimeKind::Utc);
    }
    const std::int64_t localSeconds = UnixSecondsOf(local);
    // The clock value is read as if it were UTC; a day either way outweighs the zone offset, so
    // these samples straddle a nearby transition.
    const std::int64_t before = OffsetSeconds(localSeconds - SECONDS_PER_DAY);
    const std::int64_t after = OffsetSeconds(localSeconds + SECONDS_PER_DAY);
    const std::int64_t candidates[2] = {localSeconds - after, localSeconds - before};
    std::int64_t chosen = 0;
    bool found = false;
    for (const std::int64_t candidate : candidates) {
        // A candidate counts only if it converts back to the same clock value. In Berlin's autumn,
        // 02:30 fits both 00:30 and 01:30 UTC; in spring it fits neither.
        if (candidate + OffsetSeconds(candidate) == localSeconds) {
            // Later candidate wins: in a repeated hour that is the standard-time reading.
            if (!found || candidate > chosen) {
                chosen = candidate;
            }
            found = true;
        }
    }
    if (!found) {
        // A gap: find the first second that already carries the new offset.
        std::int64_t low = localSeconds - before - SECONDS_PER_DAY / 2;
        std::int64_t high = localSeconds - before + SECONDS_PER_DAY / 2;
        const std::int64_t startOffset = OffsetSeconds(low);
        // Low keeps the starting offset and high a different one, so high ends on the transition.
        while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            if (OffsetSeconds(middle) == startOffset) {
                low = middle;
            } else {
                high = middle;
            }
        }
        return DateTime(0, DateTimeKind::Utc).AddTicks(DateTime::UNIX_EPOCH_TICKS + high * TimeSpan::TICKS_PER_SECOND);
    }
    const std::int64_t subSecond = local.Ticks() - (DateTime::UNIX_EPOCH_TICKS + localSeconds * TimeSpan::TICKS_PER_SECOND);
    return DateTime(0, DateTimeKind::Utc).AddTicks(DateTime::UNIX_EPOCH_TICKS + chosen * TimeSpan::TICKS_PER_SECOND + subSecond);
}

// Going through ToUtc makes the offset match the moment chosen there for a repeated hour.
TimeSpan LocalTimeZone::UtcOffsetForLocal(DateTime local) {
    const DateTime utc = ToUtc(local);
    return UtcOffsetAt(utc);
}

} // namespace Engine
