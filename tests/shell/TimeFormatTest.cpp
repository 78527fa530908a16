/*
 * Checks the texts that TimeFormat makes for durations and dates. A table of durations built by
 * Span goes through Clock, Compact and Words row by row, which pins how the three read the same
 * input. The later tests pass plain float seconds, then dates read in a fixed time zone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/DateTime.h"
#include "shell/TimeFormat.h"
#include "support/TimeZoneScope.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;
using Kivvy::TimeFormat;

// Days go in as ticks and the rest through the three-part constructor, so Span(1, 1, 0, 0) is 25
// hours.
TimeSpan Span(int days, int hours, int minutes, int seconds) {
    return TimeSpan(days * TimeSpan::TICKS_PER_DAY) + TimeSpan(hours, minutes, seconds);
}

// Units below the ones shown are cut, not rounded: 59.999 seconds is still "00:00:59" and under a
// minute, and 45 days 23:59:59 is "45d 23h". Negative durations read as zero.
TEST(TimeFormatTest, TextsFromSecondsToDays) {
    const struct {
        TimeSpan duration;
        const char* clock;
        const char* compact;
        const char* words;
    } cases[] = {
        {Span(0, 0, 0, 0), "00:00:00", "< 1m", "less than a minute"},
        {Span(0, 0, 0, 9), "00:00:09", "< 1m", "less than a minute"},
        {Span(0, 0, 0, 59) + TimeSpan::FromMilliseconds(999), "00:00:59", "< 1m", "less than a minute"},
        {Span(0, 0, 1, 0), "00:01:00", "1m", "1 minute"},
        {Span(0, 0, 2, 30), "00:02:30", "2m", "2 minutes"},
        {Span(0, 0, 59, 59), "00:59:59", "59m", "59 minutes"},
        {Span(0, 1, 0, 0), "01:00:00", "1h 0m", "1 hour and 0 minutes"},
        {Span(0, 1, 1, 0), "01:01:00", "1h 1m", "1 hour and 1 minute"},
        {Span(0, 5, 7, 9), "05:07:09", "5h 7m", "5 hours and 7 minutes"},
        {Span(0, 23, 59, 59), "23:59:59", "23h 59m", "23 hours and 59 minutes"},
        {Span(1, 0, 0, 0), "1:00:00:00", "1d 0h", "1 day and 0 hours"},
        {Span(1, 1, 0, 0), "1:01:00:00", "1d 1h", "1 day and 1 hour"},
        {Span(2, 3, 0, 0), "2:03:00:00", "2d 3h", "2 days and 3 hours"},
        {Span(45, 23, 59, 59), "45:23:59:59", "45d 23h", "45 days and 23 hours"},
        {-Span(0, 0, 0, 1), "00:00:00", "< 1m", "less than a minute"},
        {-Span(3, 0, 0, 0), "00:00:00", "< 1m", "less than a minute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration.TotalSeconds()) + " s");
        EXPECT_EQ(TimeFormat::Clock(c.duration), c.clock);
        EXPECT_EQ(TimeFormat::Compact(c.duration), c.compact);
        EXPECT_EQ(TimeFormat::Words(c.duration), c.words);
    }
}

// 3725 is 3600 + 2 * 60 + 5, and 90000 is 86400 + 3600, one day and one hour.
TEST(TimeFormatTest, FloatSecondsReadAsDurations) {
    EXPECT_EQ(TimeFormat::Clock(3725.0f), "01:02:05");
    EXPECT_EQ(TimeFormat::Clock(90000.0f), "1:01:00:00");
    EXPECT_EQ(TimeFormat::Clock(-5.0f), "00:00:00");
    EXPECT_EQ(TimeFormat::Compact(59.9f), "< 1m");
    EXPECT_EQ(TimeFormat::Compact(3600.0f), "1h 0m");
}

TEST(TimeFormatTest, ShortDateTimeIsLocal) {
    // Fixes the local zone so that the expected texts don't depend on the machine.
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    EXPECT_EQ(TimeFormat::ShortDateTime(DateTime::MinValue()), "unknown");
    // Berlin is one hour ahead of UTC in January and two in July, so 22:30 on 9 July lands on the
    // next day.
    EXPECT_EQ(TimeFormat::ShortDateTime(DateTime(2026, 1, 31, 2, 5, 0, DateTimeKind::Utc)), "31.1.2026 03:05");
    EXPECT_EQ(TimeFormat::ShortDateTime(DateTime(2026, 7, 9, 22, 30, 0, DateTimeKind::Utc)), "10.7.2026 00:30");
    // An unspecified time is taken as UTC, a local one as it stands.
    EXPECT_EQ(TimeFormat::ShortDateTime(DateTime(2026, 12, 1, 8, 0, 0, DateTimeKind::Unspecified)), "1.12.2026 09:00");
    EXPECT_EQ(TimeFormat::ShortDateTime(DateTime(2026, 12, 1, 8, 0, 0, DateTimeKind::Local)), "1.12.2026 08:00");
}

} // namespace
