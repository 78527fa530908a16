/*
 * Checks a set of small helpers that share no state with each other: names and icons, number text,
 * log tags, task lists, list reordering, random choice, vectors, points along a line, sprite
 * choice and the clipboard. Tables of input and expected result cover most of the edge cases, such
 * as unknown enum values, empty lists and numbers at their limits. The random tests depend on one
 * global generator, so they seed or copy it before comparing. The line tests measure a line once
 * and hand the stored lengths to each lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/os/Os.h"
#include "shell/ExtensionMethods.h"

namespace Kivvy {

// Stand-ins for game classes, to see the tag a log line gets.
class LogTagProbe {};
// The virtual destructor makes the class polymorphic, so typeid on a reference to it gives the
// class of the actual object rather than LogTagBase.
class LogTagBase {
public:
    virtual ~LogTagBase() = default;
};
class LogTagDerived final : public LogTagBase {};
template <class T> class LogTagTemplate {};

} // namespace Kivvy

namespace {

using Engine::Color;
using Engine::Polyline;
using Engine::Vector2;
using Engine::Vector3;
using Kivvy::CargoType;
using Kivvy::CurrencyType;
using Kivvy::ExtensionMethods;

TEST(ExtensionMethodsTest, CurrencyAndCargoWords) {
    const struct {
        CurrencyType type;
        const char* id;
        const char* name;
        const char* icon;
    } currencies[] = {
        {CurrencyType::Coins, "coins", "coins", "<sprite=2>"},
        {CurrencyType::Zindo, "zindo", "zindo", "<sprite=1>"},
        {CurrencyType::Scrap, "scrap", "scrap", "<sprite=11>"},
        {CurrencyType::CityKeys, "city_keys", "city keys", "<sprite=0>"},
        {static_cast<CurrencyType>(7), "7", "7", "???"},
    };
    for (const auto& c : currencies) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ExtensionMethods::GetCurrencyTypeNameAsId(c.type), c.id);
        EXPECT_EQ(ExtensionMethods::GetCurrencyTypeName(c.type), c.name);
        EXPECT_EQ(ExtensionMethods::GetCurrencyIcon(c.type), c.icon);
    }
    const struct {
        CargoType type;
        const char* name;
        const char* glyph;
    } cargo[] = {
        {CargoType::Crate, "crate", "<sprite=13>"},
        {CargoType::Animal, "animal", "<sprite=14>"},
        {CargoType::FrozenGoods, "frozen_goods", "<sprite=16>"},
        {CargoType::SuperHeavyLoad, "super_heavy_load", "<sprite=17>"},
        {CargoType::Liquid, "liquid", "<sprite=15>"},
        {static_cast<CargoType>(-1), "-1", "?"},
    };
    for (const auto& c : cargo) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtensionMethods::GetCargoTypeName(c.type), c.name);
        EXPECT_EQ(ExtensionMethods::ToSpriteGlyph(c.type), c.glyph);
    }
}

// Rows sit on both sides of each change of unit. The unit is not picked again after rounding to
// two decimals, so 999999 stays in thousands and reads 1,000.00K. There is no unit above B, so
// larger amounts only gain grouped digits. The smallest 64-bit value has no positive counterpart,
// so flipping its sign as an integer would overflow.
TEST(ExtensionMethodsTest, AbbreviateNumberAtItsThresholds) {
    const struct {
        std::int64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1.00K"},
        {-1000, "-1.00K"},
        {1234, "1.23K"},
        {1235, "1.24K"},
        // An exact half rounds away from zero.
        {1125, "1.13K"},
        {-1125, "-1.13K"},
        {-2500, "-2.50K"},
        {999500, "999.50K"},
        {999999, "1,000.00K"},
        {1000000, "1.00M"},
        {1500000, "1.50M"},
        {-1500000, "-1.50M"},
        {999994999, "999.99M"},
        // 999999999 is 1e9 in single precision.
        {999999999, "1.00B"},
        {1000000000, "1.00B"},
        {1234567890123, "1,234.57B"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036.85B"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036.85B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n));
        EXPECT_EQ(ExtensionMethods::AbbreviateNumber(c.n), c.text);
    }
}

TEST(ExtensionMethodsTest, FormatNumberGroupsAndRounds) {
    // The explicit 64-bit type selects the overload for whole numbers, which takes no count of
    // decimals.
    EXPECT_EQ(ExtensionMethods::FormatNumber(std::int64_t{1234567}), "1,234,567");
    // Six digits behind a minus sign must not give a separator straight after the sign, as in
    // -,100,000.
    EXPECT_EQ(ExtensionMethods::FormatNumber(std::int64_t{-100000}), "-100,000");
    EXPECT_EQ(ExtensionMethods::FormatNumber(std::int64_t{100}), "100");
    EXPECT_EQ(ExtensionMethods::FormatNumber(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(ExtensionMethods::FormatNumber(1234.5, 2), "1,234.50");
    // Halves as the binary value holds them: 1.005 is just below, 999.995 just above.
    EXPECT_EQ(ExtensionMethods::FormatNumber(1.005, 2), "1.00");
    EXPECT_EQ(ExtensionMethods::FormatNumber(999.995, 2), "1,000.00");
    // A tie goes up to 3, where rounding to the nearest even number would give 2.
    EXPECT_EQ(ExtensionMethods::FormatNumber(2.5, 0), "3");
    // A negative value that rounds to zero loses its sign, so -0.00 is never shown for it.
    EXPECT_EQ(ExtensionMethods::FormatNumber(-0.001, 2), "0.00");
}

TEST(ExtensionMethodsTest, LogLinesCarryTheShortRunTimeClassName) {
    // Created before the first log call, since it can only hold lines written while it exists.
    Engine::LogCapture capture;
    const Kivvy::LogTagProbe probe;
    const Kivvy::LogTagDerived derived;
    const Kivvy::LogTagBase& base = derived;
    const Kivvy::LogTagTemplate<Kivvy::LogTagProbe> templated;
    ExtensionMethods::ThisObjectLog(probe, "Started.");
    // The tag follows the object's real class, not the type of the reference. Namespace and
    // template arguments are left out of it, and a pointer is tagged with the class it points to.
    ExtensionMethods::ThisObjectLogWarning(base, "Seen through its base.");
    ExtensionMethods::ThisObjectLogError(&derived, "Through a pointer.");
    ExtensionMethods::ThisObjectLog(templated, "No template arguments.");
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[0].text, "[LogTagProbe] Started.");
    EXPECT_EQ(capture.Lines()[0].level, Engine::LogLevel::Info);
    EXPECT_EQ(capture.Lines()[1].text, "[LogTagDerived] Seen through its base.");
    EXPECT_EQ(capture.Lines()[1].level, Engine::LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[2].text, "[LogTagDerived] Through a pointer.");
    EXPECT_EQ(capture.Lines()[2].level, Engine::LogLevel::Error);
    EXPECT_EQ(capture.Lines()[3].text, "[LogTagTemplate] No template arguments.");
}

// Offers just the members the task helpers use, and writes each call into a list it does not own.
// Several tasks share that list, which makes the order across tasks visible.
struct FakeTask {
    std::string id;
    std::vector<std::string>* calls = nullptr;
    void RegisterTask() { calls->push_back("register " + id); }
    void UnregisterTask() { calls->push_back("unregister " + id); }
};

// Holds what the version comparison is tried on: progress belongs to the player, while target
// belongs to the task's definition.
struct FakeTaskData {
    std::string id;
    int progress = 0;
    int target = 0;
};

TEST(ExtensionMethodsTest, TaskHelpers) {
    std::vector<std::string> calls;
    std::vector<FakeTask> byValue = {{"daily_0", &calls}, {"daily_1", &calls}};
    std::vector<std::unique_ptr<FakeTask>> owned;
    owned.push_back(std::make_unique<FakeTask>(FakeTask{"weekly_0", &calls}));
    // An empty pointer in a list is skipped, so the calls go from weekly_0 straight to weekly_1.
    owned.push_back(nullptr);
    owned.push_back(std::make_unique<FakeTask>(FakeTask{"weekly_1", &calls}));
    ExtensionMethods::RegisterTasks(byValue);
    ExtensionMethods::RegisterTasks(owned);
    ExtensionMethods::UnregisterTasks(owned);
    EXPECT_EQ(calls, (std::vector<std::string>{"register daily_0", "register daily_1", "register weekly_0",
                                               "register weekly_1", "unregister weekly_0", "unregister weekly_1"}));

    // Different progress, 3 against 0, does not count as a change of the task, but a target that
    // moves from 10 to 12 does.
    EXPECT_FALSE(ExtensionMethods::GameTaskWasChangedSinceTheLastVersion(FakeTaskData{"daily_0", 3, 10},
                                                                         FakeTaskData{"daily_0", 0, 10}));
    EXPECT_TRUE(ExtensionMethods::GameTaskWasChangedSinceTheLastVersion(FakeTaskData{"daily_0", 3, 10},
                                                                        FakeTaskData{"daily_0", 3, 12}));

    const struct {
        const char* id;
        bool cityRelated;
    } ids[] = {{"campaign_1", true},
               {"campaign_3", true},
               {"campaign_7", true},
               {"campaign_17", true},
               {"campaign_21", true},
               {"campaign_2", false},
               {"campaign_10", false},
               {"campaign_210", false},
               {"daily_1", false},
               {"Campaign_1", false},
               {"", false}};
    for (const auto& c : ids) {
        SCOPED_TRACE(c.id);
        // The whole id has to match, including case. campaign_210 begins with campaign_21 and
        // still does not count, so comparing prefixes would be wrong.
        EXPECT_EQ(ExtensionMethods::IsCityRelatedTask(FakeTask{c.id, &calls}), c.cityRelated);
    }
}

// The helper moves matching elements to the front and returns how many there are. Trying each
// pattern from size 0 to 8 gives 511 lists, including the empty one.
TEST(ExtensionMethodsTest, OrderByPredicateCountsAndPartitionsEveryPattern) {
    // Every pattern of up to 8 elements, including those a plain left/right scan miscounts: [no], [match, no].
    for (int size = 0; size <= 8; ++size) {
        for (int bits = 0; bits < (1 << size); ++bits) {
            std::vector<int> items;
            for (int i = 0; i < size; ++i) {
                // Bit i decides whether element i matches. Size 3 with pattern 5 gives 100, 1,
                // 102: the values stay distinct, so a lost or doubled element shows up.
                items.push_back((bits >> i & 1) != 0 ? 100 + i : i); // Matching values are 100 and up.
            }
            SCOPED_TRACE("size " + std::to_string(size) + " pattern " + std::to_string(bits));
            std::vector<int> ordered = items;
            const int count = ExtensionMethods::OrderByPredicate(ordered, [](int v) { return v >= 100; });
            EXPECT_EQ(count, std::count_if(items.begin(), items.end(), [](int v) { return v >= 100; }));
            EXPECT_TRUE(std::is_partitioned(ordered.begin(), ordered.end(), [](int v) { return v >= 100; }));
            // Compares contents without order, because the helper is not held to keeping the
            // original order within either group.
            EXPECT_TRUE(std::is_permutation(ordered.begin(), ordered.end(), items.begin()));
        }
    }
    std::vector<char> allMatch = {'m', 'm', 'm'};
    EXPECT_EQ(ExtensionMethods::OrderByPredicate(allMatch, [](char c) { return c == 'm'; }), 3);
    EXPECT_EQ(allMatch, (std::vector<char>{'m', 'm', 'm'}));
    std::vector<char> oneFirst = {'n', 'm', 'm', 'm'};
    EXPECT_EQ(ExtensionMethods::OrderByPredicate(oneFirst, [](char c) { return c == 'm'; }), 3);
    // The last place must hold the one element that does not match, even though it started in
    // front of three that do.
    EXPECT_EQ(oneFirst.back(), 'n');
    std::vector<char> matchThenNot = {'m', 'n'};
    EXPECT_EQ(ExtensionMethods::OrderByPredicate(matchThenNot, [](char c) { return c == 'm'; }), 1);
    EXPECT_EQ(matchThenNot, (std::vector<char>{'m', 'n'}));
}

// Both helpers draw from the global generator, so the same seed has to give the same result. This
// lets a test, or any caller that seeds it, repeat a sequence.
TEST(ExtensionMethodsTest, ShuffleAndRandomValueFollowTheGlobalGenerator) {
    const std::vector<int> original = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Engine::Random::Global().Seed(42);
    std::vector<int> first = original;
    ExtensionMethods::Shuffle(first);
    Engine::Random::Global().Seed(42);
    std::vector<int> second = original;
    ExtensionMethods::Shuffle(second);
    EXPECT_EQ(first, second);
    // A shuffle may in principle return the original order; with this seed it does not. Changing
    // the seed means checking that this still holds.
    EXPECT_NE(first, original);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), original.begin()));

    // Every order of three comes up.
    std::set<std::vector<int>> orders;
    // Three elements have 6 possible orders. The generator continues from the seeded state, so
    // these 200 shuffles are the same on each run rather than a matter of luck.
    for (int i = 0; i < 200; ++i) {
        std::vector<int> three = {1, 2, 3};
        ExtensionMethods::Shuffle(three);
        orders.insert(three);
    }
    EXPECT_EQ(orders.size(), 6u);

    const std::array<int, 4> values = {10, 20, 30, 40};
    // A copy, not a reference: it starts in the same state and then advances separately. Each
    // later draw from the global generator is matched by one draw here, so the two must be used in
    // the same order.
    Engine::Random expected = Engine::Random::Global();
    EXPECT_EQ(ExtensionMethods::RandomValue(values), values[static_cast<std::size_t>(expected.Range(0, 4))]);
    const int plain[] = {7, 8, 9};
    // The upper bound is exclusive, so Range(0, 3) yields an index from 0 to 2 and fits the three
    // elements.
    EXPECT_EQ(ExtensionMethods::RandomValue(plain), plain[expected.Range(0, 3)]);

    // An empty list gives the default and leaves the generator alone.
    const std::vector<const char*> none;
    EXPECT_EQ(ExtensionMethods::RandomValue(none), nullptr);
    EXPECT_EQ(ExtensionMethods::RandomValue(std::vector<int>{}), 0);
    // Equal next values prove that the two calls on empty lists drew nothing. A single extra draw
    // would have put the global generator one step ahead of the copy.
    EXPECT_EQ(Engine::Random::Global().NextU64(), expected.NextU64());
}

TEST(ExtensionMethodsTest, ToHashSetKeepsDistinctElements) {
    const std::vector<std::string> names = {"a", "b", "a", "c", "b"};
    const auto set = ExtensionMethods::ToHashSet(names);
    // A hash set has no defined order, so the test looks at the size and at membership: five names
    // with two repeats leave three.
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.count("c"), 1u);
}

TEST(ExtensionMethodsTest, VectorsAndColours) {
    EXPECT_EQ(ExtensionMethods::SumOfDistances({}, Vector2{1, 1}), 0.0f);
    const std::vector<Vector2> touches = {{3, 4}, {0, 0}, {-3, -4}};
    // The distances are 5, 0 and 5 from the given point, which sum to 10.
    EXPECT_FLOAT_EQ(ExtensionMethods::SumOfDistances(touches, Vector2{0, 0}), 10.0f);
    EXPECT_EQ(ExtensionMethods::AverageVector(touches), (Vector2{0, 0}));
    EXPECT_EQ(ExtensionMethods::AverageVector(std::vector<Vector2>{{1, 2}, {3, 6}}), (Vector2{2, 4}));
    // An empty list gives the zero vector; dividing by its count would give NaN.
    EXPECT_EQ(ExtensionMethods::AverageVector({}), (Vector2{0, 0}));
    EXPECT_EQ(ExtensionMethods::SetAlpha(Color{0.1f, 0.2f, 0.3f, 1}, 0.5f), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
}

// Compares each component within a small tolerance, since positions along a line pass through
// float divisions and seldom come out exact.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Finds a point by its share of the total length, not by its share of the points. Fraction 11/17
// means 11 units along: 5 use up the first segment, and the remaining 6 are half of the second,
// giving (3, 4, 6). Fractions below 0 or above 1 stop at the ends.
TEST(ExtensionMethodsTest, PointAtFractionOfAPolyline) {
    Polyline road;
    road.points = {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}};
    const std::vector<float> cache = ExtensionMethods::CacheLineLength(road);
    // Slot 0 holds the total and slot i the length of segment i, so the lookup can find its
    // segment without measuring the line again.
    EXPECT_EQ(cache, (std::vector<float>{17, 5, 12}));
    const struct {
        float fraction;
        Vector3 point;
        Vector3 direction;
    } cases[] = {
        {0.0f, {0, 0, 0}, {3, 4, 0}},      {-0.5f, {0, 0, 0}, {3, 4, 0}},       {2.5f / 17, {1.5f, 2, 0}, {3, 4, 0}},
        {5.0f / 17, {3, 4, 0}, {3, 4, 0}}, {11.0f / 17, {3, 4, 6}, {0, 0, 12}}, {1.0f, {3, 4, 12}, {0, 0, 12}},
        {1.5f, {3, 4, 12}, {0, 0, 12}},    {3.0f, {3, 4, 12}, {0, 0, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fraction));
        Vector3 direction;
        ExpectNear(ExtensionMethods::CachedPointAtFraction(road, cache, c.fraction, direction), c.point);
        // The direction is the difference between the segment's two ends and is not normalised. At
        // 5/17, exactly on the middle point, it is still that of the segment just finished.
        ExpectNear(direction, c.direction);
    }

    // Local points come out in world coordinates; the direction stays in the line's own.
    Polyline local = road;
    local.useWorldSpace = false;
    local.position = {10, 20, 0};
    local.scale = {2, 2, 1};
    Vector3 direction;
    // The stored lengths still fit, because they were measured on the same local points. Half of
    // the first segment is (1.5, 2, 0), and scale and position make it 1.5 * 2 + 10 = 13 and 2 * 2
    // + 20 = 24.
    ExpectNear(ExtensionMethods::CachedPointAtFraction(local, cache, 2.5f / 17, direction), {13, 24, 0});
    ExpectNear(direction, {3, 4, 0});
}

// These lines have no length, or a segment without any, where dividing by the length would give
// NaN or infinity and spread into the position.
TEST(ExtensionMethodsTest, PointAtFractionOfDegenerateLines) {
    const auto finite = [](Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    Polyline empty;
    EXPECT_EQ(ExtensionMethods::CacheLineLength(empty), (std::vector<float>{0}));
    Polyline single;
    single.points = {{2, 3, 0}};
    EXPECT_EQ(ExtensionMethods::CacheLineLength(single), (std::vector<float>{0}));
    Polyline still;
    still.points = {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
    Polyline kink;
    // Measures 2 in total, with segments of 1, 0 and 1. Fraction 0.75 lies 1.5 units along, so the
    // lookup has to pass the empty segment and go halfway into the last one, to x = 1.5.
    kink.points = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const struct {
        const char* name;
        const Polyline& line;
        float fraction;
        Vector3 point;
    } cases[] = {
        {"no points", empty, 0.5f, {0, 0, 0}},
        {"one point", single, 0.5f, {2, 3, 0}},
        {"all points equal", still, 0.5f, {1, 1, 0}},
        {"all points equal, end", still, 1.0f, {1, 1, 0}},
        {"zero-length middle segment", kink, 0.5f, {1, 0, 0}},
        {"past the zero-length segment", kink, 0.75f, {1.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with finite values, so a lookup that leaves the direction untouched passes the
        // check as well.
        Vector3 direction{9, 9, 9};
        const Vector3 point = ExtensionMethods::CachedPointAtFraction(c.line, ExtensionMethods::CacheLineLength(c.line),
                                                                      c.fraction, direction);
        EXPECT_TRUE(finite(point));
        EXPECT_TRUE(finite(direction));
        ExpectNear(point, c.point);
    }
    // A cache from a longer line, or none at all, reads nothing outside either.
    Vector3 direction;
    const std::vector<float> longer = {10, 1, 2, 3, 4};
    // The stored lengths speak of four segments while the line has a single point, so segment
    // numbers must be limited by the line as well as by the list.
    EXPECT_TRUE(finite(ExtensionMethods::CachedPointAtFraction(single, longer, 1.0f, direction)));
    EXPECT_TRUE(finite(ExtensionMethods::CachedPointAtFraction(kink, {}, 0.5f, direction)));
    // Comparisons with NaN are false, so a fraction of NaN can slip through range checks written
    // as simple comparisons. The result must be finite all the same.
    EXPECT_TRUE(finite(ExtensionMethods::CachedPointAtFraction(kink, longer, std::nanf(""), direction)));
}

// Pins the sprite numbers of the main directions: up is 0, right is 2, down is 4 and left is 6, so
// a quarter turn is two sprites. A zero vector has no direction and gets 4. Length does not
// matter, as the opposite of the reference gives 0 at either scale.
TEST(ExtensionMethodsTest, SpriteIndexOfDirections) {
    const Vector2 reference{0.38268346f, -0.9238795f};
    const struct {
        Vector2 v;
        int index;
    } cases[] = {
        {{0, 0}, 4},
        {reference, 4},
        {{1, 0}, 2},
        {{0, 1}, 0},
        {{0, -1}, 4},
        {{-1, 0}, 6},
        // Straight against the reference: angle 180, the same sprite as just short of it on the other side.
        {-reference, 0},
        {-reference * 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v.x) + ", " + std::to_string(c.v.y));
        EXPECT_EQ(ExtensionMethods::ToSpriteIndex(c.v), c.index);
    }
    // Every direction lands on one of the eight sprites, and each sprite gets a share.
    std::set<int> seen;
    // Goes round the full circle in steps of a tenth of a degree. The factor of 7.5 makes the
    // vectors longer than one, as callers need not normalise them.
    for (int step = 0; step < 3600; ++step) {
        const float radians = static_cast<float>(step) * 3.14159265f / 1800;
        const int index = ExtensionMethods::ToSpriteIndex(Vector2{std::cos(radians), std::sin(radians)} * 7.5f);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 7);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 8u);
    const float infinity = std::numeric_limits<float>::infinity();
    // Converting NaN to an integer is undefined in C++, so the index has to be kept in range by
    // other means. Which sprite comes out is left open.
    const int odd = ExtensionMethods::ToSpriteIndex(Vector2{infinity, std::nanf("")});
    EXPECT_GE(odd, 0);
    EXPECT_LE(odd, 7);
}

TEST(ExtensionMethodsTest, CopiedTextReachesTheClipboard) {
    Engine::SdlOs os; // Headless: the engine keeps the clipboard in the process.
    os.SetClipboard("before");
    ExtensionMethods::CopyToClipboard(os, "player-id");
    EXPECT_EQ(os.Clipboard(), "player-id");
    // Empty text is copied like any other and replaces what was there, rather than being ignored.
    ExtensionMethods::CopyToClipboard(os, "");
    EXPECT_EQ(os.Clipboard(), "");
}

} // namespace
