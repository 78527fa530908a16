/*
 * Checks dates, their text forms, conversion between local time and UTC, and time spans. A
 * DateTime is a count of ticks of 100 ns with a kind beside it, and comparing two of them looks at
 * the ticks alone, so tests that care about the kind check it separately. Whatever depends on
 * local time first sets a time zone for the length of the test, which keeps the results the same
 * on each machine.
 */
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/LocalTime.h"
#include "support/TimeZoneScope.h"

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

TEST(DateTimeTest, MinimumValueIsUsableAsDefault) {
    const DateTime never;
    EXPECT_EQ(never, DateTime::MinValue());
    EXPECT_EQ(never.Year(), 1);
    EXPECT_EQ(never.Month(), 1);
    EXPECT_EQ(never.Day(), 1);
    const DateTime later = never + TimeSpan::FromMinutes(30);
    EXPECT_EQ(later.Minute(), 30);
    EXPECT_EQ(later.Year(), 1);
    // Stepping below year 1 clamps instead of wrapping.
    EXPECT_EQ((never - TimeSpan::FromDays(1)).Ticks(), 0);
    // Comparison ignores the kind.
    EXPECT_EQ(DateTime(0, DateTimeKind::Utc), DateTime(0, DateTimeKind::Local));
}

TEST(DateTimeTest, CalendarFieldsRoundTripAcrossLeapYears) {
    // 1600 and 2000 are leap years but 1900 is not, so its 1 March follows 28 February. The first
    // and last dates are the ends of years 1 to 9999.
    const struct {
        int year, month, day;
    } dates[] = {{1, 1, 1}, {1600, 2, 29}, {1900, 3, 1}, {2000, 2, 29}, {2024, 12, 31}, {2026, 3, 29}, {9999, 12, 31}};
    for (const auto& date : dates) {
        SCOPED_TRACE(std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day));
        const DateTime time(date.year, date.month, date.day, 13, 45, 7, DateTimeKind::Utc);
        EXPECT_EQ(time.Year(), date.year);
        EXPECT_EQ(time.Month(), date.month);
        EXPECT_EQ(time.Day(), date.day);
        EXPECT_EQ(time.Hour(), 13);
        EXPECT_EQ(time.Second(), 7);
    }
    EXPECT_EQ(DateTime(2026, 12, 27).DayOfWeekValue(), Engine::DayOfWeek::Sunday);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UNIX_EPOCH_TICKS);
}

TEST(DateTimeTest, TextFormsCarryTheKind) {
    // The local case needs this zone: Berlin is two hours ahead of UTC in July, which gives the
    // +02:00 in the text and lets it read back to the same ticks.
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    const DateTime utc = DateTime(2026, 1, 31, 2, 0, 0, DateTimeKind::Utc);
    // 1,250,000 ticks are 0.125 s. The round trip form writes all seven digits, while the save
    // form drops trailing zeros and leaves out a zero fraction.
    const DateTime fraction = DateTime(2026, 7, 1, 9, 5, 3, DateTimeKind::Local).AddTicks(1'250'000);
    const DateTime unspecified = DateTime(2026, 7, 1, 9, 5, 3, DateTimeKind::Unspecified).AddTicks(1);
    const struct {
        DateTime time;
        const char* roundTrip;
        const char* save;
    } cases[] = {
        {utc, "2026-01-31T02:00:00.0000000Z", "2026-01-31T02:00:00Z"},
        {fraction, "2026-07-01T09:05:03.1250000+02:00", "2026-07-01T09:05:03.125+02:00"},
        {unspecified, "2026-07-01T09:05:03.0000001", "2026-07-01T09:05:03.0000001"},
        {DateTime::MinValue(), "0001-01-01T00:00:00.0000000", "0001-01-01T00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roundTrip);
        EXPECT_EQ(c.time.ToRoundTripString(), c.roundTrip);
        EXPECT_EQ(c.time.ToSaveString(), c.save);
        // Both forms have to read back to the same ticks and kind, so the shorter save form loses
        // nothing.
        for (const char* text : {c.roundTrip, c.save}) {
            auto parsed = DateTime::ParseIso(text);
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->Ticks(), c.time.Ticks());
            EXPECT_EQ(parsed->Kind(), c.time.Kind());
        }
    }
}

TEST(DateTimeTest, OffsetTextIsReadAsLocalTime) {
    KivvyTest::TimeZoneScope zone("America/New_York");
    auto parsed = DateTime::ParseIso("2026-01-10T02:00:00+02:00");
    ASSERT_TRUE(parsed);
    // Checked by itself, as the comparison below would also pass with another kind.
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Local);
    // 00:00 UTC is 19:00 the day before in New York (EST).
    EXPECT_EQ(*parsed, DateTime(2026, 1, 9, 19, 0, 0));
    EXPECT_EQ(parsed->ToUniversalTime(), DateTime(2026, 1, 10, 0, 0, 0, DateTimeKind::Utc));
}

TEST(DateTimeTest, RejectsMalformedText) {
    // Some of these have the right shape but impossible values, such as month 13, 30 February or
    // hour 25. Others break the form, such as an unknown suffix or a point without digits.
    for (const char* text : {"", "2026", "2026-13-01T00:00:00Z", "2026-02-30", "2026-01-01T25:00:00", "yesterday",
                             "2026-01-01T00:00:00Q", "2026-01-01T00:00:00."}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::ParseIso(text));
    }
}

TEST(LocalTimeZoneTest, SpringForwardGapMapsToTheTransition) {
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    // 2026-03-29 02:00 does not exist in Berlin: clocks jump from 02:00 CET to 03:00 CEST at 01:00 UTC.
    const DateTime inGap(2026, 3, 29, 2, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(Engine::LocalTimeZone::ToUtc(inGap), DateTime(2026, 3, 29, 1, 0, 0, DateTimeKind::Utc));
    // Times in the gap are not shifted by an offset, which would give 01:59 or 00:59 UTC. They all
    // land on the moment of the change.
    const DateTime lateInGap(2026, 3, 29, 2, 59, 0, DateTimeKind::Local);
    EXPECT_EQ(Engine::LocalTimeZone::ToUtc(lateInGap), DateTime(2026, 3, 29, 1, 0, 0, DateTimeKind::Utc));
    // Around the gap, ordinary conversion in both directions.
    const DateTime before(2026, 3, 29, 1, 30, 0, DateTimeKind::Local);
    EXPECT_EQ(Engine::LocalTimeZone::ToUtc(before), DateTime(2026, 3, 29, 0, 30, 0));
    const DateTime after(2026, 3, 29, 3, 0, 0, DateTimeKind::Local);
    // 03:00 in summer time is the same moment as the gap times above, and converting 01:00 UTC
    // back gives 03:00, so a time in the gap does not survive a round trip.
    EXPECT_EQ(Engine::LocalTimeZone::ToUtc(after), DateTime(2026, 3, 29, 1, 0, 0));
    EXPECT_EQ(Engine::LocalTimeZone::ToLocal(DateTime(2026, 3, 29, 1, 0, 0, DateTimeKind::Utc)), after);
    // The repeated hour in October reads as standard time.
    const DateTime repeated(2026, 10, 25, 2, 30, 0, DateTimeKind::Local);
    // 02:30 occurs twice that night. Standard time is one hour ahead, giving 01:30 UTC, where
    // summer time would give 00:30.
    EXPECT_EQ(Engine::LocalTimeZone::ToUtc(repeated), DateTime(2026, 10, 25, 1, 30, 0));
}

TEST(TimeSpanTest, ComponentsAndConversions) {
    const TimeSpan span = TimeSpan::FromDays(2) + TimeSpan(3, 4, 5) + TimeSpan::FromMilliseconds(6);
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 3);
    EXPECT_EQ(span.Minutes(), 4);
    EXPECT_EQ(span.Seconds(), 5);
    EXPECT_EQ(span.Milliseconds(), 6);
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(1.5).TotalSeconds(), 1.5);
    // Values too large for the tick count stop at the maximum instead of overflowing.
    EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue());
    // Days are cut towards zero: minus 25 hours is minus one day and one hour, not minus two days.
    EXPECT_EQ((-TimeSpan::FromHours(25)).Days(), -1);
}
