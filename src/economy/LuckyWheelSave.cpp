/*
 * Answers date and emptiness questions about the wheel save and carries a legacy record into it.
 * The import runs as one chain: the stored text is parsed into a LegacySave, converted into a full
 * save, merged with the player's current one, and only then is the stored key deleted. Text that
 * yields no record ends the chain early, leaving both the save and the key as they were.
 */
#include "economy/LuckyWheelSave.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/PreferenceStore.h"
#include "shell/GameTime.h"

namespace Kivvy {

namespace {

// Compares calendar days, not elapsed time: 23:59 and 00:01 the next morning differ though they
// are two minutes apart.
bool SameUtcDate(Engine::DateTime a, Engine::DateTime b) {
    return a.Date().Ticks() == b.Date().Ticks();
}

} // namespace

bool LuckyWheelSave::IsEmpty() const {
    return WheelId == 0 && TicketsCount == 0 && Tier == 0 && TierSpinsCount == 0 && !TierRewardPaid &&
           !FirstRunTicketsGranted && LastShownUtc <= Never && LastWatchAdUtc <= Never;
}

bool LuckyWheelSave::WasShownToday(Engine::DateTime utcNow) const {
    return SameUtcDate(LastShownUtc, utcNow);
}

bool LuckyWheelSave::HadWatchedAdToday(Engine::DateTime utcNow) const {
    return SameUtcDate(LastWatchAdUtc, utcNow);
}

int LuckyWheelSave::AddTickets(int count) {
    if (count <= 0) {
        return 0;
    }
    // Working from the room left avoids overflowing int: with 3 places left and a count of 10,
    // added is 3. A negative balance counts as 0 here so that the subtraction itself cannot
    // overflow.
    const int room = std::numeric_limits<int>::max() - std::max(TicketsCount, 0);
    const int added = std::min(count, room);
    TicketsCount += added;
    return added;
}

LuckyWheelSave::LegacyMerge LuckyWheelSave::TakeLegacy(const LuckyWheelSave& imported) {
    if (IsEmpty() && ShownTicketAmounts.Empty()) {
        *this = imported;
        return LegacyMerge::Replaced;
    }
    AddTickets(imported.TicketsCount);
    return LegacyMerge::TicketsAdded;
}

std::optional<LuckyWheelSave::LegacyMerge> LuckyWheelSave::ImportLegacyPreference(Engine::PreferenceStore& store,
                                                                                   LuckyWheelSave& save) {
    const std::optional<LuckyWheelSave> imported = FromLegacyJson(store.GetString(LEGACY_SAVE_KEY));
    if (!imported) {
        return std::nullopt;
    }
    const LegacyMerge merge = save.TakeLegacy(*imported);
    store.DeleteKey(LEGACY_SAVE_KEY);
    return merge;
}

std::optional<LuckyWheelSave> LuckyWheelSave::FromLegacyJson(std::string_view json) {
    if (json.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos) {
        return std::nullopt;
    }
    const auto fail = [](const std::string& message) {
        Engine::Log::Error("LuckyWheelSave: unreadable legacy save, starting fresh: " + message);
        return std::nullopt;
    };
    auto document = Engine::Json::Document::Parse(json);
    if (!document) {
        return fail(document.Error().message);
    }
    if (document->Root().IsNull()) {
        return std::nullopt;
    }
    LegacySave legacy;
    auto read = Engine::Json::Populate(*document, legacy);
    if (!read) {
        return fail(read.Error().message);
    }
    // A single reported problem refuses the whole record, so half-read progress never reaches the
    // save.
    if (read->problems > 0) {
        return fail(read->firstProblem);
    }
    LuckyWheelSave save;
    save.TicketsCount = legacy.TicketsCount;
    save.Tier = legacy.Tier;
    save.TierSpinsCount = legacy.TierSpinsCount;
    save.LastShownUtc = ToNeverOrUtc(legacy.LastShownDateTime);
    save.LastWatchAdUtc = ToNeverOrUtc(legacy.LastWatchAdDateTime);
    save.FirstRunTicketsGranted = true; // older players do not get the first-run tickets again
    return save;
}

Engine::DateTime LuckyWheelSave::ToNeverOrUtc(Engine::DateTime time) {
    // Tested before converting, because this is the value a date absent from the legacy text
    // keeps.
    if (time.Ticks() == Engine::DateTime::MinValue().Ticks()) {
        return Never;
    }
    return GameTime::ToUtc(time);
}

} // namespace Kivvy
