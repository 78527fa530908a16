/*
 * Checks a time window parsed from two texts: which moments it contains, what a failed parse
 * leaves behind and how it describes itself. The window is half open, with the start inside and
 * the end outside, and the description changes state at the same two edges. Utc builds the moments
 * to compare with.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/DateTime.h"
#include "shell/UtcWindow.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;
using Kivvy::UtcWindow;

DateTime Utc(int year, int month, int day, int hour = 0) {
    return DateTime(year, month, day, hour, 0, 0, DateTimeKind::Utc);
}

TEST(UtcWindowTest, StartIsInsideAndEndIsOutside) {
    UtcWindow window;
    // Starts filled to show that a successful parse clears the text of an earlier error.
    std::string error = "left over";
    // The end is written with a space for the T and without a zone, and still reads as 02:00 with
    // no shift.
    ASSERT_TRUE(UtcWindow::TryParse("2026-01-31T02:00:00Z", "2026-02-28 02:00:00", window, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(window.Start(), Utc(2026, 1, 31, 2));
    EXPECT_EQ(window.End(), Utc(2026, 2, 28, 2));
    // A step of a single tick puts the cases directly on either side of each edge.
    const TimeSpan tick(1);
    const struct {
        DateTime now;
        bool inside;
    } cases[] = {
        {window.Start() - tick, false}, {window.Start(), true}, {window.Start() + tick, true},
        {window.End() - tick, true},    {window.End(), false},  {window.End() + tick, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.ToRoundTripString());
        EXPECT_EQ(window.Contains(c.now), c.inside);
    }
}

// In the last row 03:00 at +01:00 is 02:00 UTC, equal to the start, so the window would be empty
// and is refused.
TEST(UtcWindowTest, ParseErrorsGiveTheZeroWindowAndAReason) {
    const struct {
        const char* start;
        const char* end;
        const char* error;
    } cases[] = {
        {"not a date", "2026-02-28T02:00:00Z", "unparsable dates ('not a date', '2026-02-28T02:00:00Z')"},
        {"2026-01-31T02:00:00Z", "", "unparsable dates ('2026-01-31T02:00:00Z', '')"},
        {"", "", "unparsable dates ('', '')"},
        {"2026-02-28T02:00:00Z", "2026-02-28T02:00:00Z", "the end is not after the start"},
        {"2026-02-28T02:00:00Z", "2026-01-31T02:00:00Z", "the end is not after the start"},
        // The same moment written with an offset is still not after the start.
        {"2026-02-28T02:00:00Z", "2026-02-28T03:00:00+01:00", "the end is not after the start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.end);
        // A window that held a value before the failed parse.
        UtcWindow window;
        std::string error;
        // Fills the window first, so the zero ticks below prove that the failed parse reset it.
        ASSERT_TRUE(UtcWindow::TryParse("2026-01-01", "2027-01-01", window, error));
        EXPECT_FALSE(UtcWindow::TryParse(c.start, c.end, window, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(window.Start().Ticks(), 0);
        EXPECT_EQ(window.End().Ticks(), 0);
        // The earlier window, all of 2026, held 1 June. With start and end equal, no moment is
        // inside.
        EXPECT_FALSE(window.Contains(Utc(2026, 6, 1)));
    }
}

TEST(UtcWindowTest, DescribeNamesTheStateAndTheTimes) {
    UtcWindow window;
    std::string error;
    ASSERT_TRUE(UtcWindow::TryParse("2026-01-31T02:00:00Z", "2026-02-28T02:00:00Z", window, error));
    EXPECT_EQ(window.Describe(Utc(2026, 1, 30)),
              "not started yet: 2026-01-31 02:00:00Z to 2026-02-28 02:00:00Z, now 2026-01-30 00:00:00Z");
    // Exactly at the start the window is already running, and exactly at the end it has ended, as
    // in Contains.
    EXPECT_EQ(window.Describe(Utc(2026, 1, 31, 2)),
              "running: 2026-01-31 02:00:00Z to 2026-02-28 02:00:00Z, now 2026-01-31 02:00:00Z");
    EXPECT_EQ(window.Describe(Utc(2026, 2, 28, 2)),
              "already ended: 2026-01-31 02:00:00Z to 2026-02-28 02:00:00Z, now 2026-02-28 02:00:00Z");
}

} // namespace
