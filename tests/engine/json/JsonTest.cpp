#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace {

using Engine::Json::MemberRule;
using Engine::Json::OrderedMap;
using Engine::Json::OrderedSet;

enum class Colour : int { Red = 0, Green = 1, Blue = 7 };

struct Leaf {
    int number = 0;
    std::string label = "leaf";
    template <class A> void Members(A& a) {
        a("number", number);
        a("label", label);
    }
};

struct Node {
    Leaf leaf;
    std::vector<int> list;
    OrderedSet<std::string> tags = {"first"};
    OrderedMap<std::string, int> counts = {{"a", 1}};
    std::array<int, 3> slots{};
    std::optional<std::string> note;
    std::unique_ptr<Leaf> owned;
    std::unique_ptr<Leaf> live = std::make_unique<Leaf>();
    Leaf* borrowed = nullptr;
    std::vector<Leaf*> borrowedList;
    Colour colour = Colour::Green;
    OrderedMap<Colour, int> byColour;
    OrderedMap<int, bool> byLevel;
    float ratio = 0.0f;
    std::int64_t big = 0;
    Engine::DateTime when;

    template <class A> void Members(A& a) {
        a("leaf", leaf);
        a("list", list);
        a("tags", tags);
        a("counts", counts);
        a("slots", slots);
        a("note", note);
        a("owned", owned);
        a("live", live, MemberRule::KeepLiveOnNull);
        a("borrowed", borrowed);
        a("borrowedList", borrowedList);
        a("colour", colour);
        a("byColour", byColour);
        a("byLevel", byLevel);
        a("ratio", ratio);
        a("big", big);
        a("when", when);
    }
};

// Holds leaves that the pointers of a Node refer to; written first so that references can follow.
struct Root {
    OrderedMap<std::string, std::shared_ptr<Leaf>> pool;
    Node node;
    template <class A> void Members(A& a) {
        a("pool", pool, MemberRule::PopulateEntries);
        a("node", node);
    }
};

Engine::Json::ReadReport PopulateOk(std::string_view text, auto& record) {
    auto report = Engine::Json::PopulateFromText(text, record);
    EXPECT_TRUE(report) << (report ? "" : report.Error().message);
    return report ? *report : Engine::Json::ReadReport{};
}

} // namespace

template <> struct Engine::Json::EnumNames<Colour> {
    static constexpr std::pair<Colour, std::string_view> VALUES[] = {{Colour::Red, "Red"}, {Colour::Green, "Green"}};
};

TEST(JsonWriterTest, WritesEveryObjectWithIdsAndRepeatsAsReferences) {
    Root root;
    auto shared = std::make_shared<Leaf>();
    shared->number = 5;
    root.pool.Set("x", shared);
    root.node.borrowed = shared.get();
    root.node.borrowedList = {shared.get(), nullptr};
    root.node.list = {1};
    root.node.byColour.Set(Colour::Red, 1);
    root.node.byColour.Set(Colour::Blue, 2); // No name: written as its number.
    root.node.byLevel.Set(3, true);
    root.node.when = Engine::DateTime(2026, 7, 1, 9, 5, 3, Engine::DateTimeKind::Utc).AddTicks(1'250'000);
    root.node.big = -9'000'000'000;

    EXPECT_EQ(Engine::Json::Write(root),
              R"({"$id":"1","pool":{"$id":"2","x":{"$id":"3","number":5,"label":"leaf"}},)"
              R"("node":{"$id":"4","leaf":{"$id":"5","number":0,"label":"leaf"},"list":[1],"tags":["first"],)"
              R"("counts":{"$id":"6","a":1},"slots":[0,0,0],"note":null,"owned":null,)"
              R"("live":{"$id":"7","number":0,"label":"leaf"},"borrowed":{"$ref":"3"},)"
              R"("borrowedList":[{"$ref":"3"},null],"colour":1,"byColour":{"$id":"8","Red":1,"7":2},)"
              R"("byLevel":{"$id":"9","3":true},"ratio":0.0,"big":-9000000000,)"
              R"("when":"2026-07-01T09:05:03.125Z"}})");
}

TEST(JsonWriterTest, FloatsAndTextsKeepTheirFormat) {
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {0.0f, "0.0"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {-3.0f, "-3.0"},
        {1e20f, "1E+20"},
        {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
        {std::numeric_limits<float>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.text);
        std::string out;
        Engine::Json::AppendFloat(out, c.value);
        EXPECT_EQ(out, c.text);
    }
    const struct {
        std::string text;
        const char* quoted;
    } texts[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"tab\tnew\nline\x01", R"("tab\tnew\nline\u0001")"},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"sep\xE2\x80\xA8", R"("sep\u2028")"},
        {"bad\xFFtail", "\"bad\xEF\xBF\xBDtail\""}, // Invalid UTF-8 would make the whole save unreadable.
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.quoted);
        std::string out;
        Engine::Json::AppendQuoted(out, c.text);
        EXPECT_EQ(out, c.quoted);
        auto parsed = Engine::Json::Parse(out);
        EXPECT_TRUE(parsed);
    }
}

TEST(JsonReaderTest, PopulatesByTheFormatRules) {
    Root root;
    root.node.leaf.label = "kept";
    root.node.counts.Set("b", 2);
    root.node.note = "old";
    root.node.list = {1};
    Leaf* const live = root.node.live.get();
    const Engine::Json::ReadReport report = PopulateOk(
        R"({"$id":"1","pool":{"$id":"2","x":{"$id":"3","number":9,"label":"pooled"}},"node":{"$id":"4",)"
        R"("leaf":{"$id":"5","number":4},"list":[2,3],"tags":["first","second"],"counts":{"$id":"6","a":10,"c":3},)"
        R"("slots":[7],"note":null,"owned":{"number":6},"live":null,"borrowed":{"$ref":"3"},)"
        R"("borrowedList":[{"$ref":"3"},null],"colour":7,"byColour":{"Red":1,"7":2,"Green":3},)"
        R"("byLevel":{"12":true},"ratio":"NaN","big":1.0e3,"when":"2026-07-01T09:05:03.125Z","unknown":[1]}})",
        root);
    EXPECT_EQ(report.problems, 0) << report.firstProblem;

    const Node& node = root.node;
    EXPECT_EQ(node.leaf.number, 4);
    EXPECT_EQ(node.leaf.label, "kept");                // Filled in place: what the text does not mention stays.
    EXPECT_EQ(node.list, (std::vector<int>{1, 2, 3})); // Lists are appended to.
    EXPECT_EQ(node.tags, (OrderedSet<std::string>{"first", "second"})); // Sets too, without duplicates.
    EXPECT_EQ(node.counts, (OrderedMap<std::string, int>{{"a", 10}, {"b", 2}, {"c", 3}})); // Entries are set.
    EXPECT_EQ(node.slots, (std::array<int, 3>{7, 0, 0}));                                  // Arrays are replaced.
    EXPECT_FALSE(node.note.has_value());
    ASSERT_NE(node.owned, nullptr);
    EXPECT_EQ(node.owned->number, 6);
    EXPECT_EQ(node.live.get(), live); // Kept live through the stored null.
    ASSERT_NE(root.pool.Find("x"), nullptr);
    EXPECT_EQ(node.borrowed, root.pool.Find("x")->get());
    EXPECT_EQ(node.borrowedList, (std::vector<Leaf*>{node.borrowed, nullptr}));
    EXPECT_EQ(node.borrowed->label, "pooled");
    EXPECT_EQ(node.colour, Colour::Blue);
    EXPECT_EQ(node.byColour, (OrderedMap<Colour, int>{{Colour::Red, 1}, {Colour::Blue, 2}, {Colour::Green, 3}}));
    EXPECT_EQ(node.byLevel, (OrderedMap<int, bool>{{12, true}}));
    EXPECT_TRUE(std::isnan(node.ratio));
    EXPECT_EQ(node.big, 1000);
    EXPECT_EQ(node.when.Kind(), Engine::DateTimeKind::Utc);
    EXPECT_EQ(node.when.ToSaveString(), "2026-07-01T09:05:03.125Z");
}

TEST(JsonReaderTest, ValuesThatDoNotFitAreCountedAndLeaveTheMember) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {R"({"node":{"leaf":{"number":"four"}}})", "node.leaf.number: unexpected string"},
        {R"({"node":{"leaf":{"number":3000000000}}})", "node.leaf.number: unexpected number"},
        {R"({"node":{"leaf":{"number":2.5}}})", "node.leaf.number: unexpected number"},
        {R"({"node":{"list":[4,"x",5]}})", "node.list[]: unexpected string"},
        {R"({"node":{"when":"yesterday"}})", "node.when: unexpected string"},
        {R"({"node":{"borrowed":{"$ref":"99"}}})", "node.borrowed: unknown reference \"99\""},
        {R"({"node":{"byLevel":{"one":true}}})", "node.byLevel.one: unreadable key"},
        {R"({"node":{"counts":{"a":null}}})", "node.counts.a: unexpected null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Root root;
        const Engine::Json::ReadReport report = PopulateOk(c.text, root);
        EXPECT_EQ(report.problems, 1);
        EXPECT_EQ(report.firstProblem, c.problem);
        EXPECT_EQ(root.node.leaf.number, 0);
        EXPECT_EQ(root.node.counts, (OrderedMap<std::string, int>{{"a", 1}}));
    }
    Root root;
    PopulateOk(R"({"node":{"list":[4,"x",5]}})", root);
    EXPECT_EQ(root.node.list, (std::vector<int>{4, 5}));

    EXPECT_FALSE(Engine::Json::PopulateFromText("{\"node\":", root));
    EXPECT_FALSE(Engine::Json::PopulateFromText("[1,2]", root));
}

TEST(JsonReaderTest, PopulatedEntriesKeepTheirObjectsAndKeysAreTakenAsWritten) {
    Root root;
    auto asset = std::make_shared<Leaf>();
    asset->label = "asset";
    root.pool.Set("x", asset);
    // Keys holding a quote and a backslash must not be re-read as JSON.
    const Engine::Json::ReadReport report =
        PopulateOk(R"({"pool":{"$id":"2","x":{"$id":"3","number":1},"q\"uo\\te":{"$id":"4","number":2}},)"
                   R"("node":{"borrowedList":[{"$ref":"3"},{"$ref":"4"}]}})",
                   root);
    EXPECT_EQ(report.problems, 0) << report.firstProblem;
    EXPECT_EQ(root.pool.Find("x")->get(), asset.get());
    EXPECT_EQ(asset->number, 1);
    EXPECT_EQ(asset->label, "asset");
    const auto* added = root.pool.Find("q\"uo\\te");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ((*added)->number, 2);
    EXPECT_EQ(root.node.borrowedList, (std::vector<Leaf*>{asset.get(), added->get()}));

    // Written back, the same text comes out.
    root.node = Node();
    root.node.borrowedList = {asset.get(), added->get()};
    const std::string text = Engine::Json::Write(root);
    Root again;
    PopulateOk(text, again);
    EXPECT_EQ(Engine::Json::Write(again), text);
}

TEST(OrderedMapTest, KeepsInsertionOrderAndReusesFreedPlaces) {
    OrderedMap<std::string, int> map;
    map.Set("a", 1);
    map.Set("b", 2);
    map.Set("c", 3);
    const int* b = map.Find("b");
    map.Set("d", 4);
    EXPECT_EQ(map.Find("b"), b); // Values never move.
    map.Erase("b");
    map.Set("e", 5); // Takes the freed place of "b".
    map.Set("a", 10);
    std::vector<std::pair<std::string, int>> order(map.begin(), map.end());
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"a", 10}, {"e", 5}, {"c", 3}, {"d", 4}}));
    EXPECT_EQ(map.Size(), 4u);

    OrderedSet<int> set = {3, 1, 3, 2};
    set.Erase(1);
    set.Add(9);
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{3, 9, 2}));
}

TEST(JsonReaderTest, RepeatedKeysCountOnceAndDocumentsFromValuesReadTheSame) {
    Root root;
    auto asset = std::make_shared<Leaf>();
    root.pool.Set("x", asset);
    // The last of repeated keys counts, so a list is never read twice into the same record.
    const Engine::Json::ReadReport report = PopulateOk(
        R"({"node":{"list":[1,2],"leaf":{"number":1},"list":[3],"leaf":{"number":2}},"pool":{"x":null,"y":null}})",
        root);
    EXPECT_EQ(root.node.list, (std::vector<int>{3}));
    EXPECT_EQ(root.node.leaf.number, 2);
    // Entries of a filled-in-place map hold live objects: a stored null neither empties nor adds one.
    EXPECT_EQ(report.problems, 2);
    EXPECT_EQ(report.firstProblem, "pool.x: unexpected null");
    EXPECT_EQ(root.pool.Find("x")->get(), asset.get());
    EXPECT_FALSE(root.pool.Contains("y"));

    Root fromValue;
    const Engine::Json::Value value = Engine::Json::Value::parse(R"({"node":{"list":[5],"borrowed":null,"big":7}})");
    auto read = Engine::Json::Populate(value, fromValue);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->problems, 0);
    EXPECT_EQ(fromValue.node.list, (std::vector<int>{5}));
    EXPECT_EQ(fromValue.node.big, 7);
}
