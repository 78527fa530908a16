/*
 * Checks how UTC times are kept as text in a preference store and which texts are accepted on the
 * way back. Each test gets a new fixture with an empty in-memory store and a clock stopped at noon
 * on 31 January 2026, against which times in the future are judged. Missing, unreadable or
 * implausible values are expected to come back as the zero time NEVER, not as an error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/store/PreferenceStore.h"
#include "shell/GameTime.h"
#include "shell/SaveTimestamps.h"
#include "support/TimeZoneScope.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;
using Kivvy::GameTime;
using Kivvy::SaveTimestamps;

DateTime Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Utc);
}

// Zero ticks, so tests can recognise it by the tick count alone.
const DateTime NEVER = DateTime::MinValue();

class SaveTimestampsTest : public ::testing::Test {
protected:
    // Noon UTC; Berlin so that a text read as local would come out an hour off.
    KivvyTest::TimeZoneScope zone{"Europe/Berlin"};
    Engine::ManualWallClock clock{Utc(2026, 1, 31, 12)};
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
};

TEST_F(SaveTimestampsTest, WritesTheRoundTripFormAndReadsItBack) {
    // 1234567 ticks of 100 nanoseconds are 0.1234567 seconds. The written form has seven
    // fractional digits even when they are zeros, as the Format check below shows.
    const DateTime written = Utc(2026, 1, 31, 2).AddTicks(1234567);
    SaveTimestamps::WriteUtc(*store, "lastSavedTime", written);
    EXPECT_EQ(store->GetString("lastSavedTime"), "2026-01-31T02:00:00.1234567Z");
    const DateTime read = SaveTimestamps::ReadUtc(*store, "lastSavedTime", clock.UtcNow());
    EXPECT_EQ(read.Ticks(), written.Ticks());
    EXPECT_EQ(read.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(SaveTimestamps::Format(Utc(2026, 1, 31, 2)), "2026-01-31T02:00:00.0000000Z");
    EXPECT_EQ(SaveTimestamps::ReadUtc(*store, "highestSeenUtc", clock.UtcNow()), NEVER);
}

TEST_F(SaveTimestampsTest, ParseUtcTrustsOnlyTheExactFormAheadOfNow) {
    // The limit for looser forms is noon on 1 February, one day after the clock: 12:00:00 PM
    // passes and 12:00:01 PM does not. The form with seven fractional digits is exempt, which is
    // why 2099 is accepted, while ".5Z" has one digit and is refused for being half a second late.
    // An offset is converted, so 03:00+01:00 gives 02:00, and a text without a zone is taken as
    // UTC.
    const struct {
        const char* raw;
        DateTime expected;
    } cases[] = {
        {"2026-01-31T02:00:00.0000000Z", Utc(2026, 1, 31, 2)},
        // The exact form is taken however far ahead it lies.
        {"2099-12-31T23:59:59.9999999Z", Utc(2099, 12, 31, 23, 59, 59).AddTicks(9999999)},
        {"2026-01-31T03:00:00.0000000+01:00", Utc(2026, 1, 31, 2)},
        {"2026-01-31T02:00:00.0000000", Utc(2026, 1, 31, 2)},
        // The device's own (English) date format, at most a day ahead.
        {"1/31/2026 2:00:00 PM", Utc(2026, 1, 31, 14)},
        {"1/31/2026 12:05:00 AM", Utc(2026, 1, 31, 0, 5)},
        {"01/31/2026 14:00:00", Utc(2026, 1, 31, 14)},
        {"1/31/2026", Utc(2026, 1, 31, 0)},
        {"2/1/2026 12:00:00 PM", Utc(2026, 2, 1, 12)},
        {"2/1/2026 12:00:01 PM", NEVER},
        {"2/2/2026 2:00:00 PM", NEVER},
        // Other ISO forms, converted when zoned, at most a day ahead.
        {"2026-01-31T03:00:00+01:00", Utc(2026, 1, 31, 2)},
        {"2026-01-31 02:00:00", Utc(2026, 1, 31, 2)},
        {"2026-02-01T12:00:00Z", Utc(2026, 2, 1, 12)},
        {"2026-02-01T12:00:00.5Z", NEVER},
        {"2026-02-02T12:00:00Z", NEVER},
        // Garbage.
        {"", NEVER},
        {"   ", NEVER},
        {"banana", NEVER},
        {"31.01.2026 02:00", NEVER},
        {"13/31/2026 2:00:00 PM", NEVER},
        {"1/31/2026 13:00:00 PM", NEVER},
        {"2026-13-01T00:00:00.0000000Z", NEVER},
        {"2026-01-31T02:00:00.0000000Q", NEVER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.raw + "'");
        const DateTime parsed = SaveTimestamps::ParseUtc(c.raw, clock.UtcNow());
        EXPECT_EQ(parsed.Ticks(), c.expected.Ticks());
        // The kind is checked for real times alone, as NEVER is not a UTC time.
        if (parsed.Ticks() != 0) {
            EXPECT_EQ(parsed.Kind(), DateTimeKind::Utc);
        }
    }
}

TEST_F(SaveTimestampsTest, ReadInvariantSkipsThePlausibilityTest) {
    // This date is years ahead and lacks the fractional digits, so ReadUtc refuses it while
    // ReadInvariantUtc takes it. Text that is no date gives NEVER from both.
    store->SetString("lastCloudSyncTime", "2030-06-01T08:00:00Z");
    store->SetString("lastUploadSentTime", "whenever");
    store->SetInt("keepCloudPending", 1);
    EXPECT_EQ(SaveTimestamps::ReadInvariantUtc(*store, "lastCloudSyncTime"), Utc(2030, 6, 1, 8));
    EXPECT_EQ(SaveTimestamps::ReadUtc(*store, "lastCloudSyncTime", clock.UtcNow()), NEVER);
    EXPECT_EQ(SaveTimestamps::ReadInvariantUtc(*store, "lastUploadSentTime"), NEVER);
    EXPECT_EQ(SaveTimestamps::ReadUtc(*store, "lastUploadSentTime", clock.UtcNow()), NEVER);
    // A value of another type reads as no text.
    EXPECT_EQ(SaveTimestamps::ReadUtc(*store, "keepCloudPending", clock.UtcNow()), NEVER);
    EXPECT_EQ(SaveTimestamps::ReadInvariantUtc(*store, "absent"), NEVER);
}

TEST_F(SaveTimestampsTest, PlausibleMeansAtMostOneDayAhead) {
    EXPECT_TRUE(SaveTimestamps::IsPlausible(NEVER, clock.UtcNow()));
    // The limit itself still counts as plausible; a single tick more does not. The largest date
    // must be refused without the sum overflowing.
    EXPECT_TRUE(SaveTimestamps::IsPlausible(clock.UtcNow() + TimeSpan::FromDays(1), clock.UtcNow()));
    EXPECT_FALSE(SaveTimestamps::IsPlausible(clock.UtcNow() + TimeSpan::FromDays(1) + TimeSpan(1), clock.UtcNow()));
    EXPECT_FALSE(SaveTimestamps::IsPlausible(DateTime::MaxValue(), clock.UtcNow()));
}

} // namespace
