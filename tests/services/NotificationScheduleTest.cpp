/*
 * Checks the planning of notifications, which turns a snapshot of the game's state into texts with
 * fire times in UTC. Expected times are mostly written as local time in Paris and converted, since
 * the rules follow the player's clock and must survive a clock change. Tests that use local times
 * therefore set the time zone first. The cases cover a new season, unclaimed pass rewards, the
 * daily tasks and the last truck to arrive.
 */
#include "services/NotificationSchedule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/SaveTimestamps.h"
#include "support/TimeZoneScope.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::NotificationSchedule;
using Kivvy::NotificationScheduleInput;

// Paris: UTC+1 in winter, UTC+2 from 2026-03-29 02:00 local.
constexpr const char* ZONE = "Europe/Paris";

// The year is fixed at 2026, so the one expected time in 2027 is written out in full.
DateTime Local(int month, int day, int hour, int minute = 0) {
    return DateTime(2026, month, day, hour, minute, 0, 0, DateTimeKind::Local);
}

// The result depends on the time zone in force, so a test must open its TimeZoneScope before it
// builds its table of cases.
DateTime AsUtc(DateTime local) {
    return Engine::LocalTimeZone::ToUtc(local);
}

// Only the time is set. With everything else at its default, the plan holds just the daily tasks,
// which the test for them relies on.
NotificationScheduleInput At(DateTime local) {
    NotificationScheduleInput input;
    input.utcNow = AsUtc(local);
    return input;
}

// The fire time of the one planned notification with that body; the zero time when there is none.
DateTime FireOf(const NotificationScheduleInput& input, const std::string& body) {
    for (const Kivvy::PlannedNotification& planned : NotificationSchedule::Plan(input)) {
        if (planned.body == body) {
            return planned.fireUtc;
        }
    }
    return DateTime::MinValue();
}

// The notification falls on the first ten o'clock at or after the season start. A start at 11:00
// on 11 January gives 10:00 on 12 January, while a start at exactly 10:00 fires at once. A moment
// that has already passed gives none.
TEST(NotificationScheduleTest, NewSeasonAtTenLocalOnTheStartDateOrTheDayAfter) {
    KivvyTest::TimeZoneScope zone(ZONE);
    struct Case {
        const char* name;
        int level;
        DateTime start;
        DateTime fire; // MinValue: none
    };
    const Case cases[] = {
        {"level 2 never hears of it", 2, Local(1, 11, 8), DateTime::MinValue()},
        {"before ten", 3, Local(1, 11, 8), AsUtc(Local(1, 11, 10))},
        {"after ten", 3, Local(1, 11, 11), AsUtc(Local(1, 12, 10))},
        {"exactly ten", 3, Local(1, 11, 10), AsUtc(Local(1, 11, 10))},
        {"a start already past", 3, Local(1, 9, 8), DateTime::MinValue()},
        // The clocks go forward that night: ten local is 08:00 UTC the next day, not 09:00.
        {"after ten, day before the change", 3, Local(3, 28, 11), AsUtc(Local(3, 29, 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The present is noon on 10 January for every row, so a start on 9 January lies in the
        // past.
        NotificationScheduleInput input = At(Local(1, 10, 12));
        input.playerLevel = c.level;
        input.seasonStart = AsUtc(c.start);
        EXPECT_EQ(FireOf(input, NotificationSchedule::NEW_SEASON_TEXT), c.fire);
    }
    // Expected and planned times share the same conversion, so a mistake in it could cancel out.
    // This line ties it to a fixed value: 10:00 at UTC+2 is 08:00 UTC.
    EXPECT_EQ(AsUtc(Local(3, 29, 10)), DateTime(2026, 3, 29, 8, 0, 0, 0, DateTimeKind::Utc));
}

// The candidate is the next 18:00 local, and it must come strictly before the season ends. At
// 19:00 on 3 February it is 18:00 on the 4th, too late for a season that ends at 12:00 that day.
// An end at exactly 18:00 also gives none.
TEST(NotificationScheduleTest, UnclaimedPassRewardsAtSixLocalBeforeTheSeasonEnds) {
    KivvyTest::TimeZoneScope zone(ZONE);
    struct Case {
        const char* name;
        DateTime now;
        DateTime end;
        bool active;
        bool unclaimed;
        DateTime fire;
    };
    const Case cases[] = {
        {"afternoon", Local(2, 3, 15), Local(3, 1, 0), true, true, AsUtc(Local(2, 3, 18))},
        {"evening", Local(2, 3, 19), Local(3, 1, 0), true, true, AsUtc(Local(2, 4, 18))},
        {"season ends first", Local(2, 3, 19), Local(2, 4, 12), true, true, DateTime::MinValue()},
        {"season ends at that moment", Local(2, 3, 15), Local(2, 3, 18), true, true, DateTime::MinValue()},
        {"nothing to claim", Local(2, 3, 15), Local(3, 1, 0), true, false, DateTime::MinValue()},
        {"no season", Local(2, 3, 15), Local(3, 1, 0), false, true, DateTime::MinValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationScheduleInput input = At(c.now);
        input.seasonActive = c.active;
        input.seasonEnd = AsUtc(c.end);
        input.hasUnclaimedPassRewards = c.unclaimed;
        EXPECT_EQ(FireOf(input, NotificationSchedule::UNCLAIMED_PASS_REWARDS_TEXT), c.fire);
    }
}

// Tomorrow is counted by the local date. At 00:30 on 10 January in Paris it is still 9 January in
// UTC, yet the notification belongs to the 11th. On the night of the clock change, 09:00 local
// becomes 07:00 UTC.
TEST(NotificationScheduleTest, DailyTasksTomorrowAtNineLocalAcrossDatesAndTheClockChange) {
    KivvyTest::TimeZoneScope zone(ZONE);
    struct Case {
        DateTime now;
        DateTime fire;
    };
    const Case cases[] = {
        {Local(1, 10, 0, 30), AsUtc(Local(1, 11, 9))},
        {Local(1, 10, 23, 59), AsUtc(Local(1, 11, 9))},
        {Local(12, 31, 22), AsUtc(DateTime(2027, 1, 1, 9, 0, 0, 0, DateTimeKind::Local))},
        {Local(3, 28, 21), DateTime(2026, 3, 29, 7, 0, 0, 0, DateTimeKind::Utc)},
    };
    for (const Case& c : cases) {
        // These rows have no names, so the formatted time identifies a failing one.
        SCOPED_TRACE(Kivvy::SaveTimestamps::Format(AsUtc(c.now)));
        const auto planned = NotificationSchedule::Plan(At(c.now));
        // Stops the test before the first element is read if the plan is empty, and also shows
        // that nothing else was planned.
        ASSERT_EQ(planned.size(), 1u);
        EXPECT_EQ(planned[0].body, NotificationSchedule::DAILY_TASKS_TEXT);
        EXPECT_EQ(planned[0].fireUtc, c.fire);
    }
}

// The longest remaining trip sets the time, wherever it stands in the list: 3600 seconds from
// 12:00 gives 13:00. Trips with zero or negative time left count as no trip. Only UTC times are
// compared, so no time zone is set.
TEST(NotificationScheduleTest, OneArrivalForTheTruckWithTheMostTimeLeft) {
    const DateTime now(2026, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    struct Case {
        std::vector<float> remaining;
        DateTime fire;
    };
    const Case cases[] = {
        {{120, 3600}, now.AddSeconds(3600)},
        {{3600, 120, 3600}, now.AddSeconds(3600)},
        {{0, -5}, DateTime::MinValue()},
        {{}, DateTime::MinValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining.size());
        NotificationScheduleInput input;
        input.utcNow = now;
        input.remainingTripSeconds = c.remaining;
        // The plan can hold other notifications too, so the arrival is looked up by its text and
        // not by its position.
        EXPECT_EQ(FireOf(input, NotificationSchedule::LAST_ARRIVAL_TEXT), c.fire);
    }
}

} // namespace
