#include "services/NotificationSchedule.h"

#include "shell/GameTime.h"

namespace Kivvy {
namespace {

constexpr Engine::TimeSpan Hours(int hours) {
    return Engine::TimeSpan::FromTicks(hours * Engine::TimeSpan::TICKS_PER_HOUR);
}

} // namespace

std::vector<PlannedNotification> NotificationSchedule::Plan(const NotificationScheduleInput& input) {
    std::vector<PlannedNotification> planned;
    const Engine::DateTime now = input.utcNow;

    if (input.playerLevel > 2 && input.seasonStart.has_value() && *input.seasonStart > now) {
        const Engine::DateTime start = *input.seasonStart;
        Engine::DateTime fire = GameTime::LocalTimeOfDayOn(start, Hours(10));
        if (fire < start) {
            // A day later in local terms: a whole day of UTC may land on 09:00 or 11:00 across a clock change,
            // but always on the next local date.
            fire = GameTime::LocalTimeOfDayOn(fire + Hours(24), Hours(10));
        }
        planned.push_back({fire, NEW_SEASON_TEXT});
    }

    if (input.seasonActive && input.hasUnclaimedPassRewards) {
        Engine::DateTime fire = GameTime::LocalTimeOfDayAsUtc(Hours(18), 0, now);
        if (now > fire) {
            fire = GameTime::LocalTimeOfDayAsUtc(Hours(18), 1, now);
        }
        if (fire < input.seasonEnd) {
            planned.push_back({fire, UNCLAIMED_PASS_REWARDS_TEXT});
        }
    }

    planned.push_back({GameTime::LocalTimeOfDayAsUtc(Hours(9), 1, now), DAILY_TASKS_TEXT});

    float longest = 0;
    for (const float seconds : input.remainingTripSeconds) {
        if (seconds > longest) { // strictly: the first of equals wins, and 0 or less never counts
            longest = seconds;
        }
    }
    if (longest > 0) {
        planned.push_back({now.AddSeconds(longest), LAST_ARRIVAL_TEXT});
    }
    return planned;
}

} // namespace Kivvy
