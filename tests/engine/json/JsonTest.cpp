/*
 * Tests the JSON writer and reader, and the ordered containers they rely on, with small records
 * that list their fields in a Members template. The same Members call serves both directions:
 * Write visits the fields to produce text, and Populate visits them to fill an existing object in
 * place. Objects carry "$id" numbers so that borrowed pointers can be stored as "$ref". Text that
 * cannot be read at all fails the call, while a single bad value is counted in the ReadReport and
 * leaves the member as it was.
 */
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

// The gap before Blue and its missing name below let the tests tell names, numbers and the
// permitted range apart.
enum class Colour : int { Red = 0, Green = 1, Blue = 7 };

struct Leaf {
    int number = 0;
    std::string label = "leaf";
    // The archive decides what happens to each field, so one list covers reading and writing.
    template <class A> void Members(A& a) {
        a("number", number);
        a("label", label);
    }
    bool operator==(const Leaf&) const = default;
};

// Has a member for each kind of value the format knows. Several start with contents, because
// reading merges into some kinds and replaces others.
struct Node {
    Leaf leaf;
    std::vector<int> list;
    OrderedSet<std::string> tags = {"first"};
    OrderedMap<std::string, int> counts = {{"a", 1}};
    std::array<int, 3> slots{};
    std::optional<std::string> note;
    std::unique_ptr<Leaf> owned;
    std::unique_ptr<Leaf> live = std::make_unique<Leaf>();
    // Does not own its leaf. It is stored as a reference, so the leaf must be written elsewhere,
    // under an id.
    Leaf* borrowed = nullptr;
    std::vector<Leaf*> borrowedList;
    Colour colour = Colour::Green;
    OrderedMap<Colour, int> byColour;
    OrderedMap<int, bool> byLevel;
    float ratio = 0.0f;
    std::int64_t big = 0;
    Engine::DateTime when;

    // The order here is the order in the text, and it also decides which object gets which id.
    template <class A> void Members(A& a) {
        a("leaf", leaf);
        a("list", list);
        a("tags", tags);
        a("counts", counts);
        a("slots", slots);
        a("note", note);
        a("owned", owned);
        // Under this rule a stored null keeps the object that is already there.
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
        // Existing entries are filled in place, so pointers to the pooled leaves stay valid across
        // a read.
        a("pool", pool, MemberRule::PopulateEntries);
        a("node", node);
    }
};

// Passes when the text could be read as a whole. Single values may still have been refused, so
// callers check the report's problems themselves.
Engine::Json::ReadReport PopulateOk(std::string_view text, auto& record) {
    auto report = Engine::Json::PopulateFromText(text, record);
    EXPECT_TRUE(report) << (report ? "" : report.Error().message);
    return report ? *report : Engine::Json::ReadReport{};
}

} // namespace

template <> struct Engine::Json::EnumNames<Colour> {
    // Blue is left out on purpose of the table, so it has to be written and read as 7.
    static constexpr std::pair<Colour, std::string_view> VALUES[] = {{Colour::Red, "Red"}, {Colour::Green, "Green"}};
};
template <> struct Engine::Json::EnumRange<Colour> {
    // Bounds for values given as numbers: 7 is accepted, while 99 and -1 are refused.
    static constexpr Colour FIRST = Colour::Red, LAST = Colour::Blue;
};

TEST(JsonWriterTest, WritesEveryObjectWithIdsAndRepeatsAsReferences) {
    Root root;
    auto shared = std::make_shared<Leaf>();
    shared->number = 5;
    // The pool is written before the node, so the leaf already has its id when the borrowed
    // pointers are reached.
    root.pool.Set("x", shared);
    root.node.borrowed = shared.get();
    root.node.borrowedList = {shared.get(), nullptr};
    root.node.list = {1};
    root.node.byColour.Set(Colour::Red, 1);
    root.node.byColour.Set(Colour::Blue, 2); // No name: written as its number.
    root.node.byLevel.Set(3, true);
    // A tick is 100 nanoseconds, so 1,250,000 of them are 0.125 seconds, the ".125" in the text.
    root.node.when = Engine::DateTime(2026, 7, 1, 9, 5, 3, Engine::DateTimeKind::Utc).AddTicks(1'250'000);
    root.node.big = -9'000'000'000;

    // Ids are handed out as objects open: root 1, pool 2, the pooled leaf 3, node 4, and so on to
    // byLevel with 9. Maps count as objects and get one, while lists, arrays and sets do not. An
    // enum value is written as its number ("colour":1), but an enum key by its name when it has
    // one ("Red").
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
    // Whole numbers keep a ".0", large ones switch to an exponent, and the values JSON has no
    // number for become quoted words.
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
    // Control characters and U+2028 are escaped, other valid UTF-8 passes through unchanged, and a
    // stray byte becomes U+FFFD (EF BF BD).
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
        // Whatever went in, the result must be readable JSON again.
        auto parsed = Engine::Json::Parse(out);
        EXPECT_TRUE(parsed);
    }
}

TEST(JsonReaderTest, PopulatesByTheFormatRules) {
    Root root;
    // Contents from before the read, which show for each kind of member whether the text adds to
    // it, replaces it or leaves it alone.
    root.node.leaf.label = "kept";
    root.node.counts.Set("b", 2);
    root.node.note = "old";
    root.node.list = {1};
    // Remembered so the check below can tell the same object from an equal new one.
    Leaf* const live = root.node.live.get();
    const Engine::Json::ReadReport report = PopulateOk(
        R"({"$id":"1","pool":{"$id":"2","x":{"$id":"3","number":9,"label":"pooled"}},"node":{"$id":"4",)"
        R"("leaf":{"$id":"5","number":4},"list":[2,3],"tags":["first","second"],"counts":{"$id":"6","a":10,"c":3},)"
        R"("slots":[7],"note":null,"owned":{"number":6},"live":null,"borrowed":{"$ref":"3"},)"
        R"("borrowedList":[{"$ref":"3"}],"colour":7,"byColour":{"Red":1,"7":2,"Green":3},)"
        R"("byLevel":{"12":true},"ratio":"NaN","big":1.0e3,"when":"2026-07-01T09:05:03.125Z","unknown":[1]}})",
        root);
    // The unknown member is passed over without counting as a problem, and 1.0e3 is accepted for
    // an integer because its value is whole.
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
    // Stops the test before the next lines follow a null pointer.
    ASSERT_NE(root.pool.Find("x"), nullptr);
    EXPECT_EQ(node.borrowed, root.pool.Find("x")->get());
    EXPECT_EQ(node.borrowedList, (std::vector<Leaf*>{node.borrowed}));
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
    // Each text holds a single bad value. The path in the message leads to the member, with "[]"
    // for any list element. 3000000000 is refused because an int ends at 2147483647, and 2.5
    // because it is not whole.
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
        // A fresh record for each case, so the checks below compare with the defaults of a newly
        // built one.
        Root root;
        const Engine::Json::ReadReport report = PopulateOk(c.text, root);
        EXPECT_EQ(report.problems, 1);
        EXPECT_EQ(report.firstProblem, c.problem);
        EXPECT_EQ(root.node.leaf.number, 0);
        EXPECT_EQ(root.node.counts, (OrderedMap<std::string, int>{{"a", 1}}));
    }
    Root root;
    PopulateOk(R"({"node":{"list":[4,"x",5]}})", root);
    // Only the bad element is dropped; those before and after it are kept.
    EXPECT_EQ(root.node.list, (std::vector<int>{4, 5}));

    // Text that is cut short, or whose top level is no object, fails the call and is not merely
    // counted.
    EXPECT_FALSE(Engine::Json::PopulateFromText("{\"node\":", root));
    EXPECT_FALSE(Engine::Json::PopulateFromText("[1,2]", root));
}

TEST(JsonReaderTest, PopulatedEntriesKeepTheirObjectsAndKeysAreTakenAsWritten) {
    Root root;
    auto asset = std::make_shared<Leaf>();
    // Not mentioned in the text, so it survives only if this very leaf is filled and not replaced.
    asset->label = "asset";
    root.pool.Set("x", asset);
    // Keys holding a quote and a backslash must not be re-read as JSON.
    const Engine::Json::ReadReport report =
        PopulateOk(R"({"pool":{"$id":"2","x":{"$id":"3","number":1},"q\"uo\\te":{"$id":"4","number":2}},)"
                   R"("node":{"borrowedList":[{"$ref":"3"},{"$ref":"4"}]}})",
                   root);
    EXPECT_EQ(report.problems, 0) << report.firstProblem;
    // The same address as before the read, so a pointer borrowed earlier would still hold.
    EXPECT_EQ(root.pool.Find("x")->get(), asset.get());
    EXPECT_EQ(asset->number, 1);
    EXPECT_EQ(asset->label, "asset");
    // The key is q"uo\te once the JSON escapes are undone.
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
    // Comparing texts covers the whole record, including the references: a pointer to the wrong
    // leaf would come out with another id.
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
    // Setting a key that exists changes its value but not its place.
    map.Set("a", 10);
    std::vector<std::pair<std::string, int>> order(map.begin(), map.end());
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"a", 10}, {"e", 5}, {"c", 3}, {"d", 4}}));
    EXPECT_EQ(map.Size(), 4u);

    // The second 3 is ignored, leaving 3, 1, 2. The 9 then takes the place freed by 1.
    OrderedSet<int> set = {3, 1, 3, 2};
    set.Erase(1);
    set.Add(9);
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{3, 9, 2}));
}

TEST(JsonReaderTest, RepeatedKeysCountOnceAndDocumentsFromValuesReadTheSame) {
    Root root;
    auto asset = std::make_shared<Leaf>();
    root.pool.Set("x", asset);
    // The last of repeated keys counts, so a list is never read twice into the same record; the repeat is
    // reported once for the object.
    const Engine::Json::ReadReport report = PopulateOk(
        R"({"node":{"list":[1,2],"leaf":{"number":1},"list":[3],"leaf":{"number":2}},"pool":{"x":null,"y":null}})",
        root);
    EXPECT_EQ(root.node.list, (std::vector<int>{3}));
    EXPECT_EQ(root.node.leaf.number, 2);
    // Entries of a filled-in-place map hold live objects: a stored null neither empties nor adds one.
    EXPECT_EQ(report.problems, 3);
    EXPECT_EQ(report.firstProblem, "node.list: a key given twice");
    EXPECT_EQ(root.pool.Find("x")->get(), asset.get());
    EXPECT_FALSE(root.pool.Contains("y"));

    Root fromValue;
    // Reads from a parsed document instead of text. A null for a borrowed pointer is a proper
    // value and raises no problem.
    const Engine::Json::Value value = Engine::Json::Value::parse(R"({"node":{"list":[5],"borrowed":null,"big":7}})");
    auto read = Engine::Json::Populate(value, fromValue);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->problems, 0);
    EXPECT_EQ(fromValue.node.list, (std::vector<int>{5}));
    EXPECT_EQ(fromValue.node.big, 7);
}

namespace {

// A record shaped like the wallet and a truck: a map of whole objects, and borrowed pointers into a pool.
struct Holder {
    // Starts with values that differ from a default leaf, so an entry that was reset or
    // overwritten shows up.
    OrderedMap<Colour, Leaf> byColour = {{Colour::Red, Leaf{150, "red"}}, {Colour::Green, Leaf{20, "green"}}};
    OrderedMap<std::string, std::shared_ptr<Leaf>> pool;
    std::vector<Leaf*> route;
    Leaf* current = nullptr;
    float ratio = 0.0f;
    std::int64_t big = 0;
    Colour colour = Colour::Green;
    template <class A> void Members(A& a) {
        a("byColour", byColour);
        a("pool", pool, MemberRule::PopulateEntries);
        a("route", route);
        a("current", current);
        a("ratio", ratio);
        a("big", big);
        a("colour", colour);
    }
};

} // namespace

// Each of these once read without a word, or dropped or corrupted what was there.
TEST(JsonReaderTest, DamagedTextsAreReportedAndKeepTheEarlierValue) {
    // Number limits: 3.5e38 is above the largest float (about 3.4028e38), -9223372036854775809 is
    // one below the smallest 64-bit integer, and 18446744073709551616 is 2 to the power 64. As
    // keys, "0" means the same entry as "Red", and "99" lies outside the range of Colour.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {R"({"route":[],"route":[]})", "route: a key given twice"},
        {R"({"byColour":{"Red":{"number":150,"label":"red"},"0":{"number":2}}})",
         "byColour.0: a key that names an entry read before"},
        {R"({"byColour":{"Red":{"number":"many"}}})", "byColour.Red.number: unexpected string"},
        {R"({"byColour":{"99":{"number":1}}})", "byColour.99: unreadable key"},
        {R"({"byColour":{"Red":{"$id":"2","number":1}}})", "byColour.Red: an \"$id\" given twice"},
        {R"({"ratio":3.5e38})", "ratio: unexpected number"},
        {R"({"ratio":-1e39})", "ratio: unexpected number"},
        {R"({"big":-9223372036854775809})", "big: unexpected number"},
        {R"({"big":18446744073709551616})", "big: unexpected number"},
        {R"({"colour":99})", "colour: unexpected number"},
        {R"({"colour":-1})", "colour: unexpected number"},
        {R"({"route":[null]})", "route[]: unexpected null"},
        {R"({"route":[{"$ref":"9"}]})", "route[]: unknown reference \"9\""},
        {R"({"current":{"$ref":"9"}})", "current: unknown reference \"9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Holder holder;
        auto stop = std::make_shared<Leaf>();
        holder.pool.Set("stop", stop);
        // The list and the pointer both start on the pooled leaf, so a refused value that still
        // emptied or cleared them would be noticed.
        holder.route = {stop.get()};
        holder.current = stop.get();
        // Every case starts from a text that registers the pooled leaf as "2".
        const std::string text = R"({"pool":{"stop":{"$id":"2"}},)" + std::string(c.text + 1);
        const Engine::Json::ReadReport report = PopulateOk(text, holder);
        // Only a lower bound, as the exact check is on the first problem.
        EXPECT_GE(report.problems, 1);
        EXPECT_EQ(report.firstProblem, c.problem);
        // The same checks run for every case, so damage in one member must not spill into another.
        EXPECT_EQ(holder.byColour,
                  (OrderedMap<Colour, Leaf>{{Colour::Red, Leaf{150, "red"}}, {Colour::Green, Leaf{20, "green"}}}));
        EXPECT_EQ(holder.route, (std::vector<Leaf*>{stop.get()}));
        EXPECT_EQ(holder.current, stop.get());
        EXPECT_EQ(holder.ratio, 0.0f);
        EXPECT_EQ(holder.big, 0);
        EXPECT_EQ(holder.colour, Colour::Green);
    }
}

TEST(JsonReaderTest, TheLimitsOfEachTypeReadBackExactly) {
    std::string text;
    {
        Holder limits;
        limits.ratio = std::numeric_limits<float>::max();
        limits.big = std::numeric_limits<std::int64_t>::min();
        text = Engine::Json::Write(limits);
    }
    // The shortest digits that read back as the largest float.
    EXPECT_NE(text.find("3.4028235E+38"), std::string::npos);
    Holder holder;
    const Engine::Json::ReadReport report = PopulateOk(text, holder);
    EXPECT_EQ(report.problems, 0) << report.firstProblem;
    EXPECT_EQ(holder.ratio, std::numeric_limits<float>::max());
    EXPECT_EQ(holder.big, std::numeric_limits<std::int64_t>::min());
    // Slightly beyond the largest float in size, but less than half a step, so it rounds back to
    // it. The 3.5e38 refused above is far past that point.
    PopulateOk(R"({"ratio":-3.4028235677973362e38})", holder); // Still rounds to the lowest float.
    EXPECT_EQ(holder.ratio, -std::numeric_limits<float>::max());
}

// An alias must not free an entry whose "$id" a later "$ref" copies (once a heap use-after-free).
TEST(JsonReaderTest, AnAliasedKeyNeverFreesWhatAnIdPointsTo) {
    Holder holder;
    // "0" is another spelling of "Red", so its value is refused and the first entry stays. Green
    // then copies 500 and "first" from it through "$ref", since this map holds whole leaves and
    // not pointers.
    const Engine::Json::ReadReport report = PopulateOk(
        R"({"byColour":{"Red":{"$id":"2","number":500,"label":"first"},"0":{"number":1},"Green":{"$ref":"2"}}})",
        holder);
    EXPECT_EQ(report.problems, 1);
    EXPECT_EQ(holder.byColour,
              (OrderedMap<Colour, Leaf>{{Colour::Red, Leaf{500, "first"}}, {Colour::Green, Leaf{500, "first"}}}));
}

// Repeats must be found in a big object too, and with a first occurrence far from the second.
TEST(JsonReaderTest, LargeObjectsFindTheirRepeatedKeys) {
    std::string text = R"({"pool":{)";
    for (int i = 0; i < 200; ++i) {
        text += "\"k" + std::to_string(i) + "\":{\"number\":" + std::to_string(i) + "},";
    }
    // Each entry above ends with a comma, so the repeated key can follow directly. Its -1 replaces
    // the 150 given earlier.
    text += R"("k150":{"number":-1}}})";
    Holder holder;
    const Engine::Json::ReadReport report = PopulateOk(text, holder);
    EXPECT_EQ(report.problems, 1);
    EXPECT_EQ(report.firstProblem, "pool.k150: a key given twice");
    // The repeat adds no entry: 200, not 201.
    EXPECT_EQ(holder.pool.Size(), 200u);
    EXPECT_EQ((*holder.pool.Find("k150"))->number, -1);
    EXPECT_EQ((*holder.pool.Find("k199"))->number, 199);
}
