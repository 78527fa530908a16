/*
 * Checks the value type that holds stored documents. A sample document with awkward values is
 * written to storage text, read back and compared; further tests cover equality, the conversion
 * between timestamps and DateTime, and text that must be refused. The text is JSON in which keys
 * starting with a dollar sign mark types that plain JSON can't express, so ordinary maps that use
 * such keys have to survive as well.
 */
#include "platform/DocumentValue.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace Platform {
namespace {

// Every entry is a value that a careless round trip could change, such as a whole double turning
// into an integer, or NaN and the infinities, for which JSON has no number.
DocumentValue SampleDocument() {
    DocumentMap saveData;
    saveData["IsVIP"] = true;
    saveData["playerXp"] = std::int64_t{9'007'199'254'740'993}; // Not representable as a double.
    saveData["routeLegProgress"] = std::numeric_limits<double>::quiet_NaN();
    saveData["speed"] = 0.1;
    saveData["whole"] = 2.0;
    saveData["negativeZero"] = -0.0;
    saveData["up"] = std::numeric_limits<double>::infinity();
    saveData["down"] = -std::numeric_limits<double>::infinity();
    saveData["name"] = "Zoë \"the\" driver\n";
    saveData["none"] = nullptr;
    saveData["list"] = DocumentArray{1, "two", DocumentArray{}, DocumentMap{}};
    // This map looks just like the stored form of a NaN double and must still come back as a map.
    saveData["onlyTag"] = DocumentMap{{"$double", "NaN"}};
    saveData["nestedTag"] = DocumentMap{{"$map", DocumentMap{{"$timestamp", 5}}}};
    DocumentMap body;
    body["SaveData"] = std::move(saveData);
    body["LastSavedTime"] = DocumentTimestamp{1'767'225'600'123'456};
    // Lies before the Unix epoch, so its count of microseconds is negative.
    body["Year1"] = DocumentTimestamp::FromDateTime(Engine::DateTime::MinValue());
    return DocumentValue(std::move(body));
}

TEST(DocumentValueTest, StorageTextKeepsEveryTypeAndValue) {
    const DocumentValue document = SampleDocument();
    const auto read = DocumentValue::FromStorageText(document.ToStorageText());
    ASSERT_TRUE(read) << read.Error().message;
    // This can succeed only because equality treats NaN as equal to itself; with plain double
    // comparison the document wouldn't even equal its own copy.
    EXPECT_EQ(*read, document);

    const DocumentValue* save = read->Find("SaveData");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(*save->Find("playerXp")->AsInteger(), 9'007'199'254'740'993);
    EXPECT_TRUE(std::isnan(*save->Find("routeLegProgress")->AsDouble()));
    // Plain doubles compare -0.0 and 0.0 as equal, so the sign is checked on its own.
    EXPECT_TRUE(std::signbit(*save->Find("negativeZero")->AsDouble()));
    // A whole double stays a double and a map of one "$" key stays a map.
    EXPECT_EQ(save->Find("whole")->GetType(), DocumentValue::Type::Double);
    EXPECT_EQ(*save->Find("onlyTag"), (DocumentMap{{"$double", "NaN"}}));
    EXPECT_EQ(*save->Find("nestedTag")->Find("$map"), (DocumentMap{{"$timestamp", 5}}));
}

TEST(DocumentValueTest, EqualityComparesTypesAndTreatsNaNAsItself) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(DocumentValue(nan), DocumentValue(nan));
    EXPECT_EQ(DocumentValue(DocumentArray{nan}), DocumentValue(DocumentArray{nan}));
    // The type is part of the value: the integer 1 and the double 1.0 differ, just as null and an
    // empty string do.
    EXPECT_NE(DocumentValue(1), DocumentValue(1.0));
    EXPECT_NE(DocumentValue(), DocumentValue(""));
    EXPECT_NE(DocumentValue(DocumentMap{{"a", 1}}), DocumentValue(DocumentMap{{"a", 2}}));
}

TEST(DocumentValueTest, TimestampsKeepMicrosecondsAsUtc) {
    struct Case {
        Engine::DateTime time;
        std::int64_t micros;
    };
    // A tick is 100 nanoseconds, so ten make a microsecond and the rest is rounded down: 19 ticks
    // after the epoch give 1, and one tick before it gives -1, not 0.
    const Case cases[] = {
        {Engine::DateTime(Engine::DateTime::UNIX_EPOCH_TICKS + 19, Engine::DateTimeKind::Utc), 1},
        {Engine::DateTime(Engine::DateTime::UNIX_EPOCH_TICKS - 1, Engine::DateTimeKind::Utc), -1},
        {Engine::DateTime(2026, 1, 31, 2, 0, 0, 0, Engine::DateTimeKind::Utc), 1'769'824'800'000'000},
        {Engine::DateTime::MinValue(), -62'135'596'800'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.micros);
        const DocumentTimestamp stamp = DocumentTimestamp::FromDateTime(c.time);
        EXPECT_EQ(stamp.microsecondsSinceUnixEpoch, c.micros);
        const Engine::DateTime back = stamp.ToDateTime();
        EXPECT_EQ(back.Kind(), Engine::DateTimeKind::Utc);
        // Ticks count up from year 1, so dropping the remainder moves to the earlier microsecond
        // on both sides of the epoch.
        EXPECT_EQ(back.Ticks(), c.time.Ticks() - (c.time.Ticks() % 10));
    }
    // Stored text outside the calendar reads as its nearest end, never as a wrapped time.
    EXPECT_EQ(DocumentTimestamp{std::numeric_limits<std::int64_t>::min()}.ToDateTime().Ticks(), 0);
    // The upper end is the last whole microsecond, so the leftover ticks of MAX_TICKS are cut off.
    EXPECT_EQ(DocumentTimestamp{std::numeric_limits<std::int64_t>::max()}.ToDateTime().Ticks(),
              Engine::DateTime::MAX_TICKS - Engine::DateTime::MAX_TICKS % 10);
}

TEST(DocumentValueTest, BadStorageTextIsRefused) {
    std::string deep;
    // Runs from 0 to MAX_DEPTH + 1 inclusive, which makes MAX_DEPTH + 2 opening brackets. The same
    // number of closing ones follows, so depth is the only thing wrong with this text.
    for (int i = 0; i <= DocumentValue::MAX_DEPTH + 1; ++i) {
        deep += '[';
    }
    deep += std::string(DocumentValue::MAX_DEPTH + 2, ']');
    // The two long numbers are 2^64 - 1 and 2^63, both too large for a signed 64-bit integer. The
    // tag cases show that spelling and type count: NaN needs its capitals, a timestamp must be a
    // number, a map tag must hold an object, and an unknown tag is an error.
    const std::string cases[] = {
        "{",
        "18446744073709551615",
        R"({"$double":"nan"})",
        R"({"$timestamp":"5"})",
        R"({"$timestamp":9223372036854775808})",
        R"({"$map":[]})",
        R"({"$other":1})",
        deep,
    };
    for (const std::string& text : cases) {
        // Cut to 40 characters so that the deeply nested text doesn't flood a failure message.
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(DocumentValue::FromStorageText(text));
    }
}

} // namespace
} // namespace Platform
