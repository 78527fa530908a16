/*
 * Checks how UTC instants are turned into the player's local day, how the daily reset stamp is
 * chosen, and how stored text is parsed back to UTC. Each test first installs a time zone for its
 * scope, since the local conversions depend on it. The table tests share one path: a row sets the
 * fixture's manual clock, the stamp is generated from the stored time and that clock's now, and
 * the result is compared with a UTC time worked out by hand. A stored stamp at or after now is
 * kept; an older one is replaced by the next local reset strictly after now.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "shell/GameTime.h"
#include "support/TimeZoneScope.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;
using Kivvy::GameTime;

DateTime Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Utc);
}

// Lies before the now of every row, so it counts as a past stamp and forces a new one to be worked
// out.
const DateTime NEVER = DateTime::MinValue();
const TimeSpan ONE_SECOND = TimeSpan::FromSeconds(1);

// The reset time is a local time of day, while now and expected are UTC instants. The stored time
// may be of another kind; one row passes a local one.
struct ResetCase {
    const char* name;
    DateTime now;
    DateTime stored;
    TimeSpan timeInDay;
    DateTime expected;
};

class GameTimeTest : public ::testing::Test {
protected:
    void Check(const ResetCase& c) {
        SCOPED_TRACE(c.name);
        // The clock has to be set before now is read from it in the next statement.
        clock.Set(c.now);
        const DateTime stamp = GameTime::GenerateDailyTimeStamp(c.stored, c.timeInDay, GameTime::UtcNow(clock));
        // Comparing text makes a failing row print readable times.
        EXPECT_EQ(stamp.ToRoundTripString(), c.expected.ToRoundTripString());
    }

    Engine::ManualWallClock clock;
};

TEST_F(GameTimeTest, ReadsNowFromTheGivenClock) {
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    clock.Set(Utc(2026, 1, 30, 23, 30));
    const DateTime now = GameTime::UtcNow(clock);
    EXPECT_EQ(now, Utc(2026, 1, 30, 23, 30));
    EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
    // Half past midnight in Berlin is already the next local day.
    EXPECT_EQ(GameTime::LocalNow(now), DateTime(2026, 1, 31, 0, 30, 0));
    EXPECT_EQ(GameTime::LocalToday(now), DateTime(2026, 1, 31));
    // Now is 00:30 on 31 January in Berlin, so one day on is 1 February; 14:00 there is 13:00Z.
    // Counting from the UTC date, still the 30th, would land a day early.
    EXPECT_EQ(GameTime::LocalTimeOfDayAsUtc(TimeSpan(14, 0, 0), 1, now), Utc(2026, 2, 1, 13));
    // Takes the day from the given instant with no day offset: 23:30Z on the 30th belongs to the
    // 31st in Berlin, so the result is 13:00Z on the 31st.
    EXPECT_EQ(GameTime::LocalTimeOfDayOn(Utc(2026, 1, 30, 23, 30), TimeSpan(14, 0, 0)), Utc(2026, 1, 31, 13));
}

// Tick 0 is the earliest time, and taking off Berlin's offset would go below it, so it is passed
// through unshifted. Other local or unspecified times use the offset of their own date: 02:00 in
// January is 01:00Z, 02:00 in July is 00:00Z.
TEST_F(GameTimeTest, ToUtcKeepsTheZeroTimeAndReadsOtherKindsAsLocal) {
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    const struct {
        DateTime time;
        DateTime expected;
    } cases[] = {
        {DateTime(0, DateTimeKind::Local), DateTime(0, DateTimeKind::Utc)},
        {DateTime(0, DateTimeKind::Unspecified), DateTime(0, DateTimeKind::Utc)},
        {Utc(2026, 1, 31, 2), Utc(2026, 1, 31, 2)},
        {DateTime(2026, 1, 31, 2, 0, 0, DateTimeKind::Local), Utc(2026, 1, 31, 1)},
        {DateTime(2026, 7, 1, 2, 0, 0, DateTimeKind::Unspecified), Utc(2026, 7, 1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.ToRoundTripString());
        const DateTime utc = GameTime::ToUtc(c.time);
        EXPECT_EQ(utc.Ticks(), c.expected.Ticks());
        // For the zero time the ticks alone are checked; its kind is left open.
        if (c.time.Ticks() != 0) {
            EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
        }
    }
}

// Both limits are exact. A stored time equal to now stays, while one second less gives a new
// stamp. One tick before 01:00Z the reset is still today's; at 01:00Z itself it has been reached,
// and the stamp moves to 1 February.
TEST_F(GameTimeTest, DailyStampAroundTheResetHour) {
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    // The two late rows meet at one stamp by different ways. 22:30Z is 23:30 on the 30th in
    // Berlin, past that day's 02:00, so the reset is tomorrow's; 23:30Z is already 00:30 on the
    // 31st, so it is today's. Both are 01:00Z on the 31st.
    const TimeSpan two(2, 0, 0);
    // Berlin is UTC+1 in winter: 02:00 local is 01:00Z.
    const ResetCase cases[] = {
        {"stored one second ahead stays", Utc(2026, 1, 31, 0), Utc(2026, 1, 31, 0, 0, 1), two,
         Utc(2026, 1, 31, 0, 0, 1)},
        {"stored exactly now stays", Utc(2026, 1, 31, 0), Utc(2026, 1, 31, 0), two, Utc(2026, 1, 31, 0)},
        {"past, before the hour: today", Utc(2026, 1, 31, 0), Utc(2026, 1, 30, 23, 59, 59), two, Utc(2026, 1, 31, 1)},
        {"past, one tick before the hour: today", Utc(2026, 1, 31, 1) - TimeSpan(1), NEVER, two, Utc(2026, 1, 31, 1)},
        {"past, exactly at the hour: tomorrow", Utc(2026, 1, 31, 1), Utc(2026, 1, 31, 1) - ONE_SECOND, two,
         Utc(2026, 2, 1, 1)},
        {"past, after the hour: tomorrow", Utc(2026, 1, 31, 12), Utc(2026, 1, 31, 1), two, Utc(2026, 2, 1, 1)},
        {"never: the next reset", Utc(2026, 1, 31, 12), NEVER, TimeSpan(14, 0, 0), Utc(2026, 1, 31, 13)},
        {"a stored local time is read as local", Utc(2026, 1, 31, 0),
         DateTime(2026, 1, 31, 1, 30, 0, DateTimeKind::Local), two, Utc(2026, 1, 31, 0, 30)},
        // The local day turns before the UTC one.
        {"local midnight passed, UTC still yesterday", Utc(2026, 1, 30, 23, 30), NEVER, two, Utc(2026, 1, 31, 1)},
        {"late evening: after tonight's midnight", Utc(2026, 1, 30, 22, 30), NEVER, two, Utc(2026, 1, 31, 1)},
        {"end of the month and year", Utc(2026, 12, 31, 12), NEVER, two, Utc(2027, 1, 1, 1)},
    };
    for (const ResetCase& c : cases) {
        Check(c);
    }
}

TEST_F(GameTimeTest, DailyStampWestOfGreenwich) {
    KivvyTest::TimeZoneScope zone("America/New_York");
    // 03:00Z on the 31st is 22:00 on the 30th in New York. That day's 02:00 is over, so the next
    // is 02:00 on the 31st, or 07:00Z. At 07:00Z a 14:00 reset still lies ahead on the same local
    // day, at 19:00Z.
    const TimeSpan two(2, 0, 0);
    // New York is UTC-5 in winter: the UTC day turns before the local one.
    const ResetCase cases[] = {
        {"UTC already tomorrow, local still today", Utc(2026, 1, 31, 3), NEVER, two, Utc(2026, 1, 31, 7)},
        {"local evening", Utc(2026, 1, 31, 1), NEVER, two, Utc(2026, 1, 31, 7)},
        {"local after the hour", Utc(2026, 1, 31, 7), NEVER, two, Utc(2026, 2, 1, 7)},
        {"a 14:00 reset later the same local day", Utc(2026, 1, 31, 7), NEVER, TimeSpan(14, 0, 0),
         Utc(2026, 1, 31, 19)},
    };
    for (const ResetCase& c : cases) {
        Check(c);
    }
}

TEST_F(GameTimeTest, DailyStampAcrossDaylightSaving) {
    // Resets are not always 24 hours apart, so a stamp cannot be made by adding a day to the last
    // one. In Berlin 01:00Z on 29 March is followed by 00:00Z on 30 March, 23 hours later. In
    // autumn 00:00Z on 24 October is followed by 01:00Z on the 25th, 25 hours later, because the
    // second 02:00 counts.
    const TimeSpan two(2, 0, 0);
    {
        // The missing 02:00 is read with the winter offset and gives 01:00Z, the moment of the
        // jump itself.
        KivvyTest::TimeZoneScope zone("Europe/Berlin");
        // 2026-03-29: clocks jump from 02:00 CET (01:00Z) to 03:00 CEST; 02:00 that day does not exist.
        // 2026-10-25: clocks fall back from 03:00 CEST to 02:00 CET (01:00Z); 02:00 comes twice.
        const ResetCase cases[] = {
            {"the day before spring forward", Utc(2026, 3, 28, 12), NEVER, two, Utc(2026, 3, 29, 1)},
            {"spring forward, before the gap", Utc(2026, 3, 29, 0, 30), NEVER, two, Utc(2026, 3, 29, 1)},
            {"spring forward, at the transition", Utc(2026, 3, 29, 1), NEVER, two, Utc(2026, 3, 30, 0)},
            {"the day after spring forward", Utc(2026, 3, 30, 0, 30), NEVER, two, Utc(2026, 3, 31, 0)},
            {"the day before falling back", Utc(2026, 10, 24, 12), NEVER, two, Utc(2026, 10, 25, 1)},
            {"falling back, second 02:00 taken", Utc(2026, 10, 24, 23, 30), NEVER, two, Utc(2026, 10, 25, 1)},
            {"after falling back", Utc(2026, 10, 25, 2), NEVER, two, Utc(2026, 10, 26, 1)},
        };
        for (const ResetCase& c : cases) {
            Check(c);
        }
    }
    {
        // The earlier zone has ended with its block, so the two do not overlap.
        KivvyTest::TimeZoneScope zone("America/New_York");
        // 2026-03-08: 02:00 EST (07:00Z) jumps to 03:00 EDT.
        Check({"New York spring forward", Utc(2026, 3, 8, 5), NEVER, two, Utc(2026, 3, 8, 7)});
        // From the jump on the offset is four hours, so the next 02:00 is 06:00Z, 23 hours after
        // the last reset.
        Check({"New York after the jump", Utc(2026, 3, 8, 7), NEVER, two, Utc(2026, 3, 9, 6)});
    }
}

TEST(GameTimeParseTest, TryParseUtcReadsInvariantTextAsUtc) {
    // Berlin is set to show that text without an offset is read as UTC: as local time, 02:00 would
    // become 01:00Z. A written offset is applied, so 03:00+01:00 and 21:00-05:00 the evening
    // before both give 02:00Z.
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    const DateTime two = Utc(2026, 1, 31, 2);
    const struct {
        const char* text;
        bool read;
        DateTime expected;
    } cases[] = {
        {"2026-01-31T02:00:00.0000000Z", true, two},
        {"2026-01-31T02:00:00Z", true, two},
        {"2026-01-31T03:00:00+01:00", true, two},
        {"2026-01-30T21:00:00-05:00", true, two},
        {"2026-01-31T02:00:00", true, two},
        {"2026-01-31 02:00:00Z", true, two},
        {"  2026-01-31 02:00:00  ", true, two},
        {"01/31/2026 02:00:00", true, two},
        {"2026-01-31", true, Utc(2026, 1, 31, 0)},
        {"", false, DateTime(0, DateTimeKind::Utc)},
        {"   ", false, DateTime(0, DateTimeKind::Utc)},
        {"tomorrow", false, DateTime(0, DateTimeKind::Utc)},
        {"2026-02-30T00:00:00Z", false, DateTime(0, DateTimeKind::Utc)},
        {"2026-01-31T25:00:00Z", false, DateTime(0, DateTimeKind::Utc)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // Starts from an unrelated valid time, so a failed parse that left the output untouched
        // would show. Failure has to reset it to zero ticks, also for impossible values such as 30
        // February or hour 25.
        DateTime parsed = Utc(1999, 9, 9, 9);
        EXPECT_EQ(GameTime::TryParseUtc(c.text, parsed), c.read);
        EXPECT_EQ(parsed.Ticks(), c.expected.Ticks());
        if (c.read) {
            EXPECT_EQ(parsed.Kind(), DateTimeKind::Utc);
        }
    }
}

} // namespace
