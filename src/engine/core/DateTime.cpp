/*
 * Does calendar arithmetic, formatting and ISO parsing on a single count of 100-nanosecond ticks
 * since 0001-01-01. DaysFromCivil and CivilFromDays translate between day numbers and dates, and
 * the constructors, date getters and AddMonths rest on them. Results of Add and AddMonths stop at
 * the ends of the supported range. The kind travels beside the ticks and decides the suffix in
 * text and whether LocalTimeZone is asked to convert.
 */
#include "engine/core/DateTime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/LocalTime.h"
#include "engine/core/SecondFraction.h"

namespace Engine {
namespace {

// Days from 0001-01-01 for a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Days before each month in an ordinary year. The month indexes this table, so it must be 1 to
    // 12.
    static constexpr int cumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const std::int64_t y = year - 1;
    // Counts full years and their leap days, then the days within this year. For 2024-03-01 that
    // is 738395 + 505 - 20 + 5 + 59 + 0 = 738944, and the leap day below makes 738945.
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + cumulative[month - 1] + day - 1;
    if (month > 2 && DateTime::IsLeapYear(year)) {
        ++days;
    }
    return days;
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil CivilFromDays(std::int64_t days) {
    // 400-year cycles of 146097 days, then centuries, 4-year cycles and years.
    std::int64_t n = days;
    const std::int64_t y400 = n / 146097;
    n -= y400 * 146097;
    std::int64_t y100 = n / 36524;
    // A 400-year cycle has one day more than four centuries of 36524, so its last day would open a
    // fifth century. 2000-12-31 leaves 146096 here, which divides to 4 and must count as 3.
    if (y100 == 4) {
        y100 = 3;
    }
    n -= y100 * 36524;
    const std::int64_t y4 = n / 1461;
    n -= y4 * 1461;
    std::int64_t y1 = n / 365;
    // The same happens on 31 December of a leap year: day 1460 of a four-year cycle divides to 4
    // but still belongs to the fourth year.
    if (y1 == 4) {
        y1 = 3;
    }
    n -= y1 * 365;
    // The parts count completed years, and the calendar starts at year 1, hence the added one.
    const int year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    int month = 1;
    while (true) {
        const int length = DateTime::DaysInMonth(year, month);
        // n is now the zero-based day of the year. It is below the year's length, so the loop ends
        // by December.
        if (n < length) {
            break;
        }
        n -= length;
        ++month;
    }
    return {year, month, static_cast<int>(n) + 1};
}

// The limits are tested before the cast, since converting an out-of-range floating value to an
// integer is undefined.
std::int64_t ClampTicks(long double ticks) {
    if (ticks <= 0) {
        return 0;
    }
    if (ticks >= static_cast<long double>(DateTime::MAX_TICKS)) {
        return DateTime::MAX_TICKS;
    }
    return static_cast<std::int64_t>(ticks);
}

TimeSpan SpanFromDouble(double value, std::int64_t scale) {
    const long double ticks = std::roundl(static_cast<long double>(value) * scale);
    // NaN compares false with everything, so without this test it would pass both limits below and
    // reach the cast.
    if (std::isnan(static_cast<double>(ticks))) {
        return TimeSpan::Zero();
    }
    // Amounts too large for 64 bits, infinities included, become the longest span in their
    // direction.
    if (ticks >= static_cast<long double>(INT64_MAX)) {
        return TimeSpan::MaxValue();
    }
    if (ticks <= static_cast<long double>(INT64_MIN)) {
        return TimeSpan::MinValue();
    }
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

std::string FormatBase(const DateTime& time, char separator) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", time.Year(), time.Month(), time.Day(), separator,
                  time.Hour(), time.Minute(), time.Second());
    return text;
}

std::string KindSuffix(const DateTime& time) {
    switch (time.Kind()) {
    case DateTimeKind::Utc:
        return "Z";
    case DateTimeKind::Unspecified:
        return "";
    case DateTimeKind::Local:
        break;
    }
    // The offset in force at this very time is used, so it can differ between two dates in one
    // zone.
    const std::int64_t offsetMinutes = LocalTimeZone::UtcOffsetForLocal(time).Ticks() / TimeSpan::TICKS_PER_MINUTE;
    // The sign is printed apart from the size, so both parts stay positive: -210 minutes becomes
    // "-03:30".
    const std::int64_t magnitude = std::llabs(offsetMinutes);
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', static_cast<int>(magnitude / 60),
                  static_cast<int>(magnitude % 60));
    return text;
}

// Needs exactly count digits and moves the cursor past them. On failure the cursor may already
// have moved, so callers give up rather than retry.
bool ReadDigits(std::string_view text, std::size_t& at, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') {
            return false;
        }
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return true;
}

// Leaves the cursor alone on a mismatch, which lets ParseIso use it for optional characters too.
bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

// Fractions count to the nearest tick: FromMinutes(0.5) is 300,000,000 ticks.
TimeSpan TimeSpan::FromSeconds(double seconds) { return SpanFromDouble(seconds, TICKS_PER_SECOND); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) { return SpanFromDouble(milliseconds, TICKS_PER_MILLISECOND); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return SpanFromDouble(minutes, TICKS_PER_MINUTE); }
TimeSpan TimeSpan::FromHours(double hours) { return SpanFromDouble(hours, TICKS_PER_HOUR); }
TimeSpan TimeSpan::FromDays(double days) { return SpanFromDouble(days, TICKS_PER_DAY); }

DateTime::DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind(kind) {
    // The parts are not range-checked here, so callers pass a real date; ParseIso checks its
    // fields first. An hour of 24 would simply carry into the next day.
    ticks = DaysFromCivil(year, month, day) * TimeSpan::TICKS_PER_DAY + hour * TimeSpan::TICKS_PER_HOUR +
            minute * TimeSpan::TICKS_PER_MINUTE + second * TimeSpan::TICKS_PER_SECOND +
            millisecond * TimeSpan::TICKS_PER_MILLISECOND;
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
    return DateTime(UNIX_EPOCH_TICKS, kind).Add(TimeSpan::FromSeconds(seconds));
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) {
        return 29;
    }
    return lengths[month - 1];
}

int DateTime::Year() const { return CivilFromDays(ticks / TimeSpan::TICKS_PER_DAY).year; }
int DateTime::Month() const { return CivilFromDays(ticks / TimeSpan::TICKS_PER_DAY).month; }
int DateTime::Day() const { return CivilFromDays(ticks / TimeSpan::TICKS_PER_DAY).day; }

// Day 0 gives 1, so the enum has to place Monday at 1 and Sunday at 0.
DayOfWeek DateTime::DayOfWeekValue() const {
    // 0001-01-01 was a Monday.
    return static_cast<DayOfWeek>((ticks / TimeSpan::TICKS_PER_DAY + 1) % 7);
}

int DateTime::DayOfYear() const {
    const std::int64_t days = ticks / TimeSpan::TICKS_PER_DAY;
    // Subtracts the day number of 1 January, then adds one so that 1 January is day 1.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

double DateTime::ToUnixSeconds() const {
    // Times before 1970 come out negative.
    return static_cast<double>(ticks - UNIX_EPOCH_TICKS) / TimeSpan::TICKS_PER_SECOND;
}

DateTime DateTime::Add(TimeSpan span) const {
    // Adding in floating point cannot wrap as 64-bit integers would; ClampTicks then brings the
    // sum back into range.
    return DateTime(ClampTicks(static_cast<long double>(ticks) + span.Ticks()), kind);
}

DateTime DateTime::AddMonths(int months) const {
    const Civil civil = CivilFromDays(ticks / TimeSpan::TICKS_PER_DAY);
    // Months are counted from year 0 with January as 0, so division and remainder give the new
    // date. 2024-01-31 plus one month is 24289, which is year 2024, month 2.
    const int total = civil.year * 12 + (civil.month - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    // Must come before the day is worked out, because a negative total can give a month below 1,
    // which DaysInMonth cannot index.
    if (year < 1 || year > 9999) {
        return DateTime(year < 1 ? 0 : MAX_TICKS, kind);
    }
    // The day drops to the month's last when it does not exist there: 31 January 2024 plus one
    // month is 29 February.
    const int day = civil.day < DaysInMonth(year, month) ? civil.day : DaysInMonth(year, month);
    return DateTime(DaysFromCivil(year, month, day) * TimeSpan::TICKS_PER_DAY + TimeOfDay().Ticks(), kind);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) {
        return *this;
    }
    // Unspecified times take this path as well as local ones.
    return LocalTimeZone::ToUtc(*this);
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) {
        return *this;
    }
    return LocalTimeZone::ToLocal(*this);
}

std::string DateTime::ToRoundTripString() const {
    char fraction[16];
    // Seven digits hold every fraction of a second: 5,000 ticks give ".0005000".
    std::snprintf(fraction, sizeof fraction, ".%07lld", static_cast<long long>(ticks % TimeSpan::TICKS_PER_SECOND));
    return FormatBase(*this, 'T') + fraction + KindSuffix(*this);
}

std::string DateTime::ToSaveString() const {
    std::string text = FormatBase(*this, 'T');
    std::int64_t fraction = ticks % TimeSpan::TICKS_PER_SECOND;
    if (fraction != 0) {
        char digits[16];
        // Padding to seven digits before trimming keeps the leading zeros that fix the value:
        // 5,000,000 ticks become ".5", and 50,000 become ".005".
        std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(fraction));
        std::string trimmed = digits;
        while (!trimmed.empty() && trimmed.back() == '0') {
            trimmed.pop_back();
        }
        text += '.' + trimmed;
    }
    return text + KindSuffix(*this);
}

std::string DateTime::ToUniversalSortableString() const { return FormatBase(*this, ' ') + "Z"; }

Result<DateTime> DateTime::ParseIso(std::string_view text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const Error invalid{"not an ISO 8601 time: '" + std::string(text) + "'"};
    if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month) ||
        !Expect(text, at, '-') || !ReadDigits(text, at, 2, day)) {
        return invalid;
    }
    // The month is checked before DaysInMonth uses it as an index; the order of these tests
    // matters.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return invalid;
    }
    std::int64_t fractionTicks = 0;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        ++at;
        if (!ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, minute)) {
            return invalid;
        }
        // Seconds may be left out, but a second colon must be followed by two digits.
        if (Expect(text, at, ':') && !ReadDigits(text, at, 2, second)) {
            return invalid;
        }
        if (hour > 23 || minute > 59 || second > 59) {
            return invalid;
        }
        if (Expect(text, at, '.')) {
            const std::optional<std::int64_t> fraction = SecondFraction::Read(text, at);
            if (!fraction) {
                return invalid;
            }
            fractionTicks = *fraction;
        }
    }
    const DateTime clock = DateTime(year, month, day, hour, minute, second, DateTimeKind::Unspecified).AddTicks(fractionTicks);
    // With no zone in the text the time stays Unspecified, and a date alone means midnight.
    if (at == text.size()) {
        return clock;
    }
    if (text[at] == 'Z' && at + 1 == text.size()) {
        return clock.WithKind(DateTimeKind::Utc);
    }
    if (text[at] == '+' || text[at] == '-') {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int offsetHours = 0, offsetMinutes = 0;
        if (!ReadDigits(text, at, 2, offsetHours)) {
            return invalid;
        }
        // The result is ignored because the colon is optional: "+05:30", "+0530" and "+05" are all
        // accepted.
        Expect(text, at, ':');
        if (at < text.size() && !ReadDigits(text, at, 2, offsetMinutes)) {
            return invalid;
        }
        if (at != text.size() || offsetHours > 14 || offsetMinutes > 59) {
            return invalid;
        }
        const TimeSpan offset = TimeSpan(sign * (offsetHours * TimeSpan::TICKS_PER_HOUR + offsetMinutes * TimeSpan::TICKS_PER_MINUTE));
        // The written clock runs ahead of UTC by the offset, so it is subtracted: 12:00+02:00 is
        // 10:00 UTC.
        const DateTime utc = (clock - offset).WithKind(DateTimeKind::Utc);
        // Only the instant is kept; the offset in the text is not stored.
        return LocalTimeZone::ToLocal(utc);
    }
    // Reached by leftover text, such as characters after "Z".
    return invalid;
}

} // namespace Engine
