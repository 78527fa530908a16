/*
 * Turns durations and dates into display text. Durations are first raised to zero if negative,
 * then the largest non-zero unit picks the layout; float overloads convert to a time span and
 * share the same path. For 90061 seconds, which is 1 day, 1 hour, 1 minute and 1 second, Clock
 * gives "1:01:01:01", Compact "1d 1h" and Words "1 day and 1 hour".
 */
#include "shell/TimeFormat.h"

#include <cstdio>

namespace Kivvy {
namespace {

using Engine::TimeSpan;

// Lets a countdown that has run past its end show "00:00:00" and not negative parts.
TimeSpan NotNegative(TimeSpan duration) {
    return duration < TimeSpan::Zero() ? TimeSpan::Zero() : duration;
}

// A float holds every whole second only up to 16777216, about 194 days; longer durations lose
// precision before they get here.
TimeSpan FromFloatSeconds(float seconds) {
    return TimeSpan::FromSeconds(static_cast<double>(seconds));
}

// "{0} {1}{2}": the amount, the unit, and "s" unless the amount is exactly one.
std::string Part(int amount, const char* unit) {
    return std::to_string(amount) + " " + unit + (amount == 1 ? "" : "s");
}

} // namespace

std::string TimeFormat::Clock(TimeSpan duration) {
    duration = NotNegative(duration);
    char text[48];
    // Without the day field, hours would restart at 00 after a full day.
    if (duration.Days() >= 1) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d:%02d", duration.Days(), duration.Hours(), duration.Minutes(),
                      duration.Seconds());
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", duration.Hours(), duration.Minutes(), duration.Seconds());
    }
    return text;
}

std::string TimeFormat::Clock(float seconds) {
    return Clock(FromFloatSeconds(seconds));
}

std::string TimeFormat::Compact(TimeSpan duration) {
    duration = NotNegative(duration);
    // Smaller units are dropped, not rounded: 1 day, 2 hours and 59 minutes reads "1d 2h".
    if (duration.Days() >= 1) {
        return std::to_string(duration.Days()) + "d " + std::to_string(duration.Hours()) + "h";
    }
    if (duration.Hours() >= 1) {
        return std::to_string(duration.Hours()) + "h " + std::to_string(duration.Minutes()) + "m";
    }
    if (duration.Minutes() >= 1) {
        return std::to_string(duration.Minutes()) + "m";
    }
    return "< 1m";
}

std::string TimeFormat::Compact(float seconds) {
    return Compact(FromFloatSeconds(seconds));
}

std::string TimeFormat::Words(TimeSpan duration) {
    duration = NotNegative(duration);
    if (duration.Days() >= 1) {
        return Part(duration.Days(), "day") + " and " + Part(duration.Hours(), "hour");
    }
    if (duration.Hours() >= 1) {
        return Part(duration.Hours(), "hour") + " and " + Part(duration.Minutes(), "minute");
    }
    if (duration.Minutes() >= 1) {
        // Reached only below one hour, so the minutes stand alone with no second part.
        return Part(duration.Minutes(), "minute");
    }
    return "less than a minute";
}

std::string TimeFormat::ShortDateTime(Engine::DateTime utc) {
    // Tested before the conversion to local time, since an offset could move the zero time away
    // from zero ticks.
    if (utc.Ticks() == 0) {
        return "unknown";
    }
    const Engine::DateTime local = utc.ToLocalTime();
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%04d %02d:%02d", local.Day(), local.Month(), local.Year(), local.Hour(),
                  local.Minute());
    return text;
}

} // namespace Kivvy
