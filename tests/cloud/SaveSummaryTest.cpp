/*
 * Checks the summary shown for a save: level, Zindo, vehicles, cities, VIP and save time. One save
 * goes in as a cloud document and as device JSON, and both routes must give equal figures;
 * hand-written JSON then covers references, unreadable input and the level table. The save time is
 * handed in by the caller and must come back unchanged even when the details are unavailable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/CloudSaveFixture.h"
#include "cloud/FirestoreSaveData.h"
#include "cloud/SaveSummary.h"
#include "engine/core/Log.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::SaveSummary;

const DateTime SAVED(2026, 3, 14, 15, 30, 0, DateTimeKind::Utc);
const std::vector<std::int64_t> LEVELS = {0, 100, 200, 400}; // 345 points: level 3.

// Holds for readable saves; the time is compared with SAVED, so callers must pass SAVED to the
// summary they check.
void ExpectFigures(const SaveSummary& summary, int level, std::int64_t zindo, int vehicles, int cities, bool vip) {
    EXPECT_TRUE(summary.detailsAvailable);
    EXPECT_EQ(summary.level, level);
    EXPECT_EQ(summary.zindo, zindo);
    EXPECT_EQ(summary.vehicles, vehicles);
    EXPECT_EQ(summary.cities, cities);
    EXPECT_EQ(summary.isVIP, vip);
    EXPECT_EQ(summary.savedAtUtc, SAVED);
}

TEST(SaveSummaryTest, BothSourcesGiveTheSameFiguresForTheSameSave) {
    KivvyTest::CloudSaveFixture fixture;
    KivvyTest::CloudCityAssets cities;
    auto save = fixture.GoldenSave(cities);
    ASSERT_NE(save, nullptr);
    // One truck is taken away so that the count has to look at the owned flag: truck_red stays in
    // the dictionary but must not be among the 1 vehicle expected below.
    save->trucksDict.Find("truck_red")->owned = false;
    save->isVIP = true;
    Kivvy::FirestoreSaveData cloud;
    cloud.InitializeData(*save);
    // Through the document, as the summary gets it from the store.
    auto read = Kivvy::FirestoreSaveData::FromDocument(cloud.ToDocument());
    ASSERT_TRUE(read) << read.Error().message;

    ExpectFigures(SaveSummary::FromCloud(&*read, SAVED, LEVELS), 3, 42, 1, 2, true);
    ExpectFigures(SaveSummary::FromLocalJson(Engine::Json::Write(*save), SAVED, LEVELS), 3, 42, 1, 2, true);
}

TEST(SaveSummaryTest, DeviceTextIsCountedThroughItsReferences) {
    // "trucks" refers to an object defined earlier under a key the record does not know; the first object with
    // an id wins when the id repeats; a city entry may itself be a reference.
    const std::string text = R"({"$id":"1",
        "spare":{"$id":"9","$note":{"owned":true},"a":{"$id":"10","owned":true},"b":{"owned":false},"c":{"$ref":"10"}},
        "again":{"$id":"9","x":{"owned":true},"y":{"owned":true},"z":{"owned":true},"w":{"owned":true}},
        "cities":{"$id":"2","One":{"$id":"3","unlocked":true},"Two":{"$ref":"3"},"Three":{"$ref":"404"}},
        "trucks":{"$ref":"9"},
        "playerWallet":{"$id":"4","currencies":{"$id":"5","Zindo":{"$id":"6","Type":1,"Amount":12345}}},
        "playerXp":{"$id":"7","progressionPoints":150},
        "isVIP":false})";
    // Trucks resolve to "spare": a and c (a reference to a) count, b is not owned and $note is
    // metadata, which gives 2; counting "again" would give 4. Cities One and Two count, while
    // Three points at an id that does not exist. 150 points pass the bounds 0 and 100, so level 2.
    ExpectFigures(SaveSummary::FromLocalJson(text, SAVED, LEVELS), 2, 12345, 2, 2, false);
    // A dangling reference and missing sections count as nothing, yet the save is still readable;
    // 0 points reach the first bound of 0, so level 1.
    ExpectFigures(SaveSummary::FromLocalJson(R"({"trucks":{"$ref":"1"}})", SAVED, LEVELS), 1, 0, 0, 0, false);
}

TEST(SaveSummaryTest, AnUnreadableSaveHasNoDetailsAndSaysWhy) {
    const struct {
        const char* text;
        bool logged;
    } cases[] = {
        {"", false},
        {"{\"playerXp\":", true},
        {"[1, 2]", true},
        {R"({"playerXp":{"progressionPoints":"lots"}})", true},
        {R"({"playerWallet":{"currencies":{"Zindo":{"Amount":1.5}}}})", true},
        {R"({"isVIP":"yes"})", true},
        {R"({"trucks":{"t":{"owned":1}}})", true},
        {R"({"cities":{"c":{"$ref":7}}})", true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        // Made anew for each case, so a message from an earlier text cannot satisfy this one.
        Engine::LogCapture log;
        const SaveSummary summary = SaveSummary::FromLocalJson(entry.text, SAVED, LEVELS);
        EXPECT_FALSE(summary.detailsAvailable);
        EXPECT_EQ(summary.level, 0);
        EXPECT_EQ(summary.savedAtUtc, SAVED);
        // Empty text is the one case without a message; malformed JSON, a non-object root and
        // wrongly typed fields must each be logged.
        EXPECT_EQ(log.Contains("[SaveSummary] Could not read the local save: "), entry.logged);
    }
    const SaveSummary none = SaveSummary::FromCloud(nullptr, DateTime::MinValue(), LEVELS);
    EXPECT_FALSE(none.detailsAvailable);
    EXPECT_EQ(none.savedAtUtc, DateTime::MinValue());
}

// The level is the number of bounds at or below the points: 100 in {0, 100} gives 2, and 5 in {10,
// 100} gives 0. Points past the last bound stay at the table's size, and an empty table gives 0.
TEST(SaveSummaryTest, LevelFromPointsReadsTheTableAsCumulativeBounds) {
    const struct {
        std::int64_t points;
        std::vector<std::int64_t> levels;
        int level;
    } cases[] = {
        {500, {}, 0}, {-5, {0, 100}, 0}, {5, {10, 100}, 0}, {0, {0, 100}, 1}, {100, {0, 100}, 2}, {1000, {0, 100}, 2},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.points);
        EXPECT_EQ(SaveSummary::LevelFromPoints(entry.points, entry.levels), entry.level);
    }
}

} // namespace
