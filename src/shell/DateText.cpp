/*
 * Turns stored date texts into DateTime values and answers nullopt when a text fits none of the
 * accepted forms. The small readers share one index that moves forward as characters are consumed,
 * so chained calls stop at the first mismatch. ISO texts with a zone go through IsoAsUtc, which
 * separates a numeric offset, parses the rest and subtracts the offset. ParseInvariant tries that
 * path first and falls back to the slashed form of ParseCurrentCulture, relabelled as UTC. Nothing
 * is kept between calls.
 */
#include "shell/DateText.h"

#include <cctype>
#include <optional>

#include "engine/core/SecondFraction.h"

namespace Kivvy {
namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads minDigits to maxDigits digits.
bool ReadNumber(std::string_view text, std::size_t& at, int minDigits, int maxDigits, int& value) {
    value = 0;
    int digits = 0;
    // Stops at maxDigits even when more digits follow; the caller's next step then meets the extra
    // digit and refuses the text. The index stays advanced after a failure, so a failed read
    // cannot simply be retried from it.
    while (at < text.size() && IsDigit(text[at]) && digits < maxDigits) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    return digits >= minDigits;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// Returns the new position instead of moving the caller's index, so the caller can tell whether
// there was a blank at all.
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    return at;
}

bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// "AM" or "PM" in any case: 0 for AM, 12 for PM, -1 for anything else.
int Designator(std::string_view text) {
    if (text.size() != 2 || std::toupper(static_cast<unsigned char>(text[1])) != 'M') {
        return -1;
    }
    const int first = std::toupper(static_cast<unsigned char>(text[0]));
    if (first == 'A') {
        return 0;
    }
    if (first == 'P') {
        return 12;
    }
    return -1;
}

// Splits a trailing "+hh:mm", "-hh:mm", "+hhmm" or "+hh" off an ISO text. The date's own dashes sit before
// index 10, so only a sign after it starts an offset.
bool SplitOffset(std::string_view text, std::string_view& clock, TimeSpan& offset) {
    // A bare date such as 2026-01-31 has its last dash at index 7 and so counts as having no
    // offset. In 2026-01-31T02:00:00+02:00 the sign is at index 19, and everything before it
    // becomes the clock.
    const std::size_t sign = text.find_last_of("+-");
    if (sign == std::string_view::npos || sign <= 10) {
        return false;
    }
    const std::string_view digits = text.substr(sign + 1);
    std::size_t at = 0;
    int hours = 0, minutes = 0;
    if (!ReadNumber(digits, at, 2, 2, hours)) {
        return false;
    }
    // The result is ignored because the colon is optional: "+0200" and "+02:00" read the same.
    Expect(digits, at, ':');
    if (at < digits.size() && !ReadNumber(digits, at, 2, 2, minutes)) {
        return false;
    }
    if (at != digits.size() || hours > 14 || minutes > 59) {
        return false;
    }
    const std::int64_t magnitude = hours * TimeSpan::TICKS_PER_HOUR + minutes * TimeSpan::TICKS_PER_MINUTE;
    offset = TimeSpan(text[sign] == '-' ? -magnitude : magnitude);
    clock = text.substr(0, sign);
    return true;
}

// An ISO text as UTC: "Z" as it stands, an offset subtracted from the clock (exactly, not through the local
// zone, whose repeated autumn hour would be ambiguous), no zone taken as UTC.
std::optional<DateTime> IsoAsUtc(std::string_view text) {
    std::string_view clockText = text;
    TimeSpan offset;
    // When no offset is split off, clockText is still the whole text, so a malformed offset is
    // left for ParseIso to judge.
    const bool zoned = SplitOffset(text, clockText, offset);
    Engine::Result<DateTime> clock = DateTime::ParseIso(clockText);
    if (!clock) {
        return std::nullopt;
    }
    if (zoned) {
        // A clock part that already states its own kind contradicts the offset after it, so the
        // text is refused.
        if (clock->Kind() != DateTimeKind::Unspecified) {
            return std::nullopt;
        }
        // A clock of 02:00 with offset +02:00 becomes 00:00 UTC; a negative offset moves the clock
        // later.
        return (*clock - offset).WithKind(DateTimeKind::Utc);
    }
    return clock->WithKind(DateTimeKind::Utc);
}

} // namespace

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view DateText::Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<DateTime> DateText::ParseRoundTrip(std::string_view text) {
    text = Trim(text);
    // 2026-01-31T02:00:00.0000000 is 27 characters; the suffix is nothing, "Z" or "+02:00".
    constexpr std::size_t BASE = 27;
    // The length is tested first, which makes the fixed positions readable. Only the separators
    // and the seven fraction digits are checked here; the other fields are left to ParseIso.
    if (text.size() < BASE || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || !AllDigits(text.substr(20, 7))) {
        return std::nullopt;
    }
    const std::string_view suffix = text.substr(BASE);
    // Stricter than SplitOffset, which also takes "+02" and "+0200": here the colon and both digit
    // pairs are required.
    const bool offset = suffix.size() == 6 && (suffix[0] == '+' || suffix[0] == '-') && suffix[3] == ':' &&
                        AllDigits(suffix.substr(1, 2)) && AllDigits(suffix.substr(4, 2));
    if (!suffix.empty() && suffix != "Z" && !offset) {
        return std::nullopt;
    }
    // Kept apart from IsoAsUtc, which would label a clock without a zone as UTC.
    if (suffix.empty()) {
        Engine::Result<DateTime> clock = DateTime::ParseIso(text);
        if (!clock) {
            return std::nullopt;
        }
        return *clock;
    }
    return IsoAsUtc(text);
}

std::optional<DateTime> DateText::ParseCurrentCulture(std::string_view text) {
    text = Trim(text);
    std::size_t at = 0;
    int month = 0, day = 0, year = 0;
    if (!ReadNumber(text, at, 1, 2, month) || !Expect(text, at, '/') || !ReadNumber(text, at, 1, 2, day) ||
        !Expect(text, at, '/') || !ReadNumber(text, at, 4, 4, year)) {
        return std::nullopt;
    }
    // The month is checked before DaysInMonth is asked about it, and the DateTime is built only
    // from a date that exists, so 2/29 passes in leap years alone.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month)) {
        return std::nullopt;
    }
    const DateTime date(year, month, day, DateTimeKind::Unspecified);
    if (at == text.size()) {
        return date;
    }
    const std::size_t timeStart = SkipBlanks(text, at);
    // At least one blank must separate date and time. This also refuses a fifth year digit, since
    // reading the year stops after four.
    if (timeStart == at) {
        return std::nullopt;
    }
    at = timeStart;
    int hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, at, 1, 2, hour) || !Expect(text, at, ':') || !ReadNumber(text, at, 2, 2, minute)) {
        return std::nullopt;
    }
    std::int64_t fractionTicks = 0;
    if (Expect(text, at, ':')) {
        if (!ReadNumber(text, at, 2, 2, second)) {
            return std::nullopt;
        }
        if (Expect(text, at, '.')) {
            const std::optional<std::int64_t> fraction = Engine::SecondFraction::Read(text, at);
            if (!fraction) {
                return std::nullopt;
            }
            fractionTicks = *fraction;
        }
    }
    // Anything left after the time must be a designator with a blank before it: "2:05 PM" is read,
    // "2:05PM" is refused. With a designator the hour must be 1 to 12.
    if (at < text.size()) {
        const std::size_t designatorStart = SkipBlanks(text, at);
        const int designator = designatorStart > at ? Designator(text.substr(designatorStart)) : -1;
        if (designator < 0 || hour < 1 || hour > 12) {
            return std::nullopt;
        }
        // The remainder turns 12 into 0 first, so 12 AM is hour 0, 12 PM is 12 and 2 PM is 14.
        hour = hour % 12 + designator;
    }
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return date + TimeSpan(hour, minute, second) + TimeSpan(fractionTicks);
}

std::optional<DateTime> DateText::ParseInvariant(std::string_view text) {
    text = Trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    if (std::optional<DateTime> iso = IsoAsUtc(text)) {
        return iso;
    }
    // Reuses the slashed reader, so AM and PM forms are accepted here as well; the clock value is
    // only marked as UTC, not shifted.
    if (std::optional<DateTime> slashed = ParseCurrentCulture(text)) {
        return slashed->WithKind(DateTimeKind::Utc);
    }
    return std::nullopt;
}

} // namespace Kivvy
