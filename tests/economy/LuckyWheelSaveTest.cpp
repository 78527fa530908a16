/*
 * Checks the saved state of the lucky wheel without a game scene: when a save counts as empty, how
 * the once-per-UTC-day questions are answered, how tickets are added, and how the old JSON record
 * is read and merged. FromLegacyJson turns text into a save or nothing; ImportLegacyPreference
 * starts from a preference store, changes the save it is given and decides whether the stored key
 * goes. The cases build their own saves, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "economy/LuckyWheelSave.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/PreferenceStore.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::LuckyWheelSave;

DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime(y, mo, d, h, mi, s, DateTimeKind::Utc);
}

TEST(LuckyWheelSaveTest, EmptinessAndTheDailyQueries) {
    LuckyWheelSave save;
    EXPECT_TRUE(save.IsEmpty());
    save.TierRewardKnown = true;
    save.ShownTicketAmounts.Set("pack", 10);
    EXPECT_TRUE(save.IsEmpty()) << "the trust flag and remembered packs do not count";
    save.FirstRunTicketsGranted = true;
    EXPECT_FALSE(save.IsEmpty());

    LuckyWheelSave shown;
    // One second before midnight, so the two queries below show that the calendar day counts and
    // not the time elapsed: midnight of the 10th is almost a day away yet the same day, while one
    // second later is a new day.
    shown.LastShownUtc = Utc(2026, 3, 10, 23, 59, 59);
    EXPECT_FALSE(shown.IsEmpty());
    EXPECT_TRUE(shown.WasShownToday(Utc(2026, 3, 10, 0, 0, 0)));
    EXPECT_FALSE(shown.WasShownToday(Utc(2026, 3, 11, 0, 0, 0))) << "a new UTC day";
    EXPECT_FALSE(shown.HadWatchedAdToday(Utc(2026, 3, 10, 12)));
    shown.LastWatchAdUtc = Utc(2026, 3, 10, 1);
    EXPECT_TRUE(shown.HadWatchedAdToday(Utc(2026, 3, 10, 12)));
    EXPECT_FALSE(LuckyWheelSave().WasShownToday(Utc(2026, 3, 10))) << "never shown";
}

TEST(LuckyWheelSaveTest, AddedTicketsRefuseNegativesAndSaturate) {
    struct Case {
        int held;
        int added;
        int expected;
    };
    // INT_MAX - 2 plus 10 would overflow an int, which is undefined in C++, so the limit has to be
    // applied without forming that sum. A negative amount is ignored: 3 and -5 stay at 3.
    const Case cases[] = {{3, 4, 7}, {3, 0, 3}, {3, -5, 3}, {INT_MAX - 2, 10, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.added));
        LuckyWheelSave save;
        save.TicketsCount = c.held;
        save.AddTickets(c.added);
        EXPECT_EQ(save.TicketsCount, c.expected);
    }
}

TEST(LuckyWheelSaveTest, TheLegacyFormReadsWithItsDatesConverted) {
    Engine::LogCapture log;
    const auto imported = LuckyWheelSave::FromLegacyJson(
        R"({"LastShownDateTime": "2026-03-10T11:30:00", "TicketsCount": 4, "LastWatchAdDateTime": "0001-01-01T00:00:00",
            "tier": 2, "TierSpinsCount": 1, "Extra": true})");
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(imported->TicketsCount, 4);
    EXPECT_EQ(imported->Tier, 2) << "keys match without regard to case";
    EXPECT_EQ(imported->TierSpinsCount, 1);
    // TZ=UTC in tests: a local time without zone reads as the same clock time, now of kind UTC.
    EXPECT_EQ(imported->LastShownUtc, Utc(2026, 3, 10, 11, 30));
    EXPECT_EQ(imported->LastShownUtc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(imported->LastWatchAdUtc, LuckyWheelSave::Never) << "the zero date means never";
    // The record has no such key. Setting the flag keeps a returning player from getting the
    // first-run tickets again.
    EXPECT_TRUE(imported->FirstRunTicketsGranted);
    EXPECT_FALSE(imported->TierRewardPaid);
    // The old form does not say whether the tier bonus was paid, so the false in TierRewardPaid is
    // a default and this flag stays false to mark that.
    EXPECT_FALSE(imported->TierRewardKnown);
    EXPECT_EQ(imported->WheelId, 0);
    EXPECT_FALSE(imported->HadWatchedAdToday(Utc(2026, 3, 10)));

    const auto zoned = LuckyWheelSave::FromLegacyJson(R"({"LastShownDateTime": "2026-03-10T11:30:00+02:00"})");
    ASSERT_TRUE(zoned.has_value());
    // An explicit offset is taken off: 11:30 at +02:00 is 09:30 UTC.
    EXPECT_EQ(zoned->LastShownUtc, Utc(2026, 3, 10, 9, 30));
    EXPECT_EQ(zoned->LastWatchAdUtc, LuckyWheelSave::Never) << "absent dates are the zero date";
    EXPECT_TRUE(log.Lines().empty());

    for (const char* nothing : {"", "  \n", "null"}) {
        SCOPED_TRACE(nothing);
        EXPECT_FALSE(LuckyWheelSave::FromLegacyJson(nothing).has_value());
    }
    EXPECT_TRUE(log.Lines().empty()) << "nothing to read is not an error";
    // Broken input returns an empty optional just as missing input does; the one Error line in the
    // log is what tells them apart.
    for (const char* broken : {"{\"TicketsCount\": ", "[1]", R"({"TicketsCount": "four"})"}) {
        SCOPED_TRACE(broken);
        log.Clear();
        EXPECT_FALSE(LuckyWheelSave::FromLegacyJson(broken).has_value());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Error);
        EXPECT_TRUE(log.Lines()[0].text.starts_with("LuckyWheelSave: unreadable legacy save, starting fresh: "));
    }
}

TEST(LuckyWheelSaveTest, TheLegacyPreferenceReplacesAnEmptySaveAndOtherwiseAddsItsTickets) {
    const std::string legacy = R"({"TicketsCount": 4, "Tier": 1, "LastShownDateTime": "2026-03-09T08:00:00Z"})";
    struct Case {
        const char* name;
        LuckyWheelSave save;
        std::string stored;
        std::optional<LuckyWheelSave::LegacyMerge> merge;
        int tickets;
        int tier;
        bool keyKept;
    };
    LuckyWheelSave holding;
    holding.WheelId = 5;
    holding.TicketsCount = 2;
    // IsEmpty is true for this save, as the first test shows, yet the import must not replace it,
    // or the remembered pack amounts would be lost.
    LuckyWheelSave onlyPacks;
    onlyPacks.ShownTicketAmounts.Set("lucky_wheel_tickets_10", 10);
    const Case cases[] = {
        {"an empty save takes the record", LuckyWheelSave(), legacy, LuckyWheelSave::LegacyMerge::Replaced, 4, 1,
         false},
        {"a save in use gains the tickets", holding, legacy, LuckyWheelSave::LegacyMerge::TicketsAdded, 6, 0, false},
        {"remembered packs keep the save", onlyPacks, legacy, LuckyWheelSave::LegacyMerge::TicketsAdded, 4, 0, false},
        {"negative legacy tickets add nothing", holding, R"({"TicketsCount": -9})",
         LuckyWheelSave::LegacyMerge::TicketsAdded, 2, 0, false},
        {"an unreadable record is kept", holding, "{broken", std::nullopt, 2, 0, true},
        {"no record", holding, "", std::nullopt, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        auto store = Engine::PreferenceStore::InMemory();
        // For "no record" the key is not written at all, so keyKept is false there because nothing
        // was stored.
        if (!c.stored.empty()) {
            store->SetString(LuckyWheelSave::LEGACY_SAVE_KEY, c.stored);
        }
        LuckyWheelSave save = c.save;
        EXPECT_EQ(LuckyWheelSave::ImportLegacyPreference(*store, save), c.merge);
        EXPECT_EQ(save.TicketsCount, c.tickets);
        EXPECT_EQ(save.Tier, c.tier);
        // A merged record loses its key, so a second import cannot add the same tickets again. An
        // unreadable one keeps it.
        EXPECT_EQ(store->HasKey(LuckyWheelSave::LEGACY_SAVE_KEY), c.keyKept);
        if (c.merge == LuckyWheelSave::LegacyMerge::TicketsAdded) {
            EXPECT_EQ(save.ShownTicketAmounts.Size(), c.save.ShownTicketAmounts.Size()) << "the save stays";
            EXPECT_FALSE(save.FirstRunTicketsGranted);
        }
    }
}

TEST(LuckyWheelSaveTest, SavesEveryFieldUnderItsKey) {
    LuckyWheelSave save;
    save.WheelId = 3;
    save.TicketsCount = 7;
    save.ShownTicketAmounts.Set("p", 10);
    save.LastShownUtc = Utc(2026, 3, 10, 8);
    const std::string text = Engine::Json::Write(save);
    LuckyWheelSave read;
    ASSERT_TRUE(Engine::Json::PopulateFromText(text, read));
    // Writing the reread save again exposes a field that is lost or changed on the way, as long as
    // its value differs from the default.
    EXPECT_EQ(Engine::Json::Write(read), text);
    EXPECT_NE(text.find("\"lastWatchAdUtc\":\"1970-01-01T00:00:00Z\""), std::string::npos) << text;
}

} // namespace
