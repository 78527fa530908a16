/*
 * Stores UTC times as text in the preference store and reads them back through a chain of parsers,
 * from the exact written form to looser date forms. Text that no parser accepts ends as the
 * minimum time, so callers get a value and not an error.
 */
#include "shell/SaveTimestamps.h"

#include <optional>

#include "engine/store/PreferenceStore.h"
#include "shell/DateText.h"

namespace Kivvy {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

DateTime SaveTimestamps::ReadUtc(const Engine::PreferenceStore& store, std::string_view key, DateTime utcNow) {
    if (!store.HasKey(key)) {
        return DateTime::MinValue();
    }
    return ParseUtc(store.GetString(key), utcNow);
}

DateTime SaveTimestamps::ParseUtc(std::string_view raw, DateTime utcNow) {
    if (DateText::Trim(raw).empty()) {
        return DateTime::MinValue();
    }
    // The form this class writes is trusted whatever its distance from now.
    if (const std::optional<DateTime> exact = DateText::ParseRoundTrip(raw)) {
        // Marks a time parsed with another kind as UTC, so this path always returns a UTC time.
        return exact->Kind() == DateTimeKind::Utc ? *exact : exact->WithKind(DateTimeKind::Utc);
    }
    if (const std::optional<DateTime> culture = DateText::ParseCurrentCulture(raw)) {
        const DateTime utc = culture->WithKind(DateTimeKind::Utc);
        // A wrong reading of an ambiguous date can land far in the future; such a result is
        // dropped and the invariant parser gets its turn.
        if (IsPlausible(utc, utcNow)) {
            return utc;
        }
    }
    if (const std::optional<DateTime> invariant = DateText::ParseInvariant(raw)) {
        if (IsPlausible(*invariant, utcNow)) {
            return *invariant;
        }
    }
    return DateTime::MinValue();
}

// Unlike ReadUtc, this takes no current time and so accepts a date however far ahead it lies.
DateTime SaveTimestamps::ReadInvariantUtc(const Engine::PreferenceStore& store, std::string_view key) {
    const std::optional<DateTime> parsed = DateText::ParseInvariant(store.GetString(key));
    return parsed ? *parsed : DateTime::MinValue();
}

void SaveTimestamps::WriteUtc(Engine::PreferenceStore& store, std::string_view key, DateTime utc) {
    store.SetString(key, Format(utc));
}

std::string SaveTimestamps::Format(DateTime utc) {
    return utc.ToRoundTripString();
}

bool SaveTimestamps::IsPlausible(DateTime utc, DateTime utcNow) {
    // The limit is inclusive: at 10:00 on 1 February, a time up to 10:00 on 2 February passes.
    // Past times always pass.
    return utc <= utcNow + TimeSpan(TimeSpan::TICKS_PER_DAY);
}

} // namespace Kivvy
