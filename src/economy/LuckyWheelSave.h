#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/json/OrderedMap.h"

namespace Engine {
class PreferenceStore;
}

namespace Kivvy {

// The player's lucky-wheel progress. Its saved fields are plain values, each listed once in Members.
class LuckyWheelSave {
public:
    // The moment that means never for both dates: 1970-01-01 00:00:00 UTC.
    static constexpr Engine::DateTime Never =
        Engine::DateTime(Engine::DateTime::UNIX_EPOCH_TICKS, Engine::DateTimeKind::Utc);

    // The form older versions kept under the device preference "luckyWheelSave".
    struct LegacySave {
        static constexpr bool JSON_KEYS_IGNORE_CASE = true;

        Engine::DateTime LastShownDateTime = Engine::DateTime::MinValue();
        int TicketsCount = 0;
        Engine::DateTime LastWatchAdDateTime = Engine::DateTime::MinValue();
        int Tier = 0;
        int TierSpinsCount = 0;

        template <class A> void Members(A& a) {
            a("LastShownDateTime", LastShownDateTime);
            a("TicketsCount", TicketsCount);
            a("LastWatchAdDateTime", LastWatchAdDateTime);
            a("Tier", Tier);
            a("TierSpinsCount", TierSpinsCount);
        }
    };

    // What taking a legacy record did to the save.
    enum class LegacyMerge { Replaced, TicketsAdded };

    int WheelId = 0; // The campaign this progress belongs to; 0 for none yet.
    int TicketsCount = 0;
    int Tier = 0;
    int TierSpinsCount = 0;
    bool TierRewardPaid = false;
    bool TierRewardKnown = false;
    bool FirstRunTicketsGranted = false;
    Engine::DateTime LastShownUtc = Never;
    Engine::DateTime LastWatchAdUtc = Never;
    Engine::Json::OrderedMap<std::string, int> ShownTicketAmounts; // By ticket-pack product id.

    template <class A> void Members(A& a) {
        a("wheelId", WheelId);
        a("ticketsCount", TicketsCount);
        a("tier", Tier);
        a("tierSpinsCount", TierSpinsCount);
        a("tierRewardPaid", TierRewardPaid);
        a("tierRewardKnown", TierRewardKnown);
        a("firstRunTicketsGranted", FirstRunTicketsGranted);
        a("lastShownUtc", LastShownUtc);
        a("lastWatchAdUtc", LastWatchAdUtc);
        a("shownTicketAmounts", ShownTicketAmounts);
    }

    // No progress, no tickets, never shown and no ad watched (the trust flag and remembered packs aside).
    bool IsEmpty() const;
    // Both dates fall on the UTC calendar date of utcNow.
    bool WasShownToday(Engine::DateTime utcNow) const;
    bool HadWatchedAdToday(Engine::DateTime utcNow) const;

    // Adds tickets from outside the wheel's own flow (legacy carry-over): a negative count adds nothing and the
    // sum stops at the largest count. Returns the tickets actually added.
    int AddTickets(int count);
    // Takes an imported legacy record: it replaces a save that holds nothing (remembered pack amounts count as
    // something, so they are never thrown away), otherwise only its tickets are added.
    LegacyMerge TakeLegacy(const LuckyWheelSave& imported);

    // The device preference older versions kept the wheel under.
    static constexpr const char* LEGACY_SAVE_KEY = "luckyWheelSave";
    // Takes a readable legacy record into the save and deletes the key; none (the key kept) when there is none
    // or it does not read.
    static std::optional<LegacyMerge> ImportLegacyPreference(Engine::PreferenceStore& store, LuckyWheelSave& save);

    // None for blank text, the JSON null or text that does not read (logged); else the imported state, its
    // first-run tickets counted as given.
    static std::optional<LuckyWheelSave> FromLegacyJson(std::string_view json);
    // The time as UTC (a local or unspecified time is taken as device local time), Never for the zero time.
    static Engine::DateTime ToNeverOrUtc(Engine::DateTime time);
};

} // namespace Kivvy
