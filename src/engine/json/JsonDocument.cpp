/*
 * Builds a flat document from JSON text or from a Value tree, and reads values back out of it.
 * Parser events and a recursive walk both feed one builder, which appends nodes to one array and
 * texts to one string buffer. Children form a chain of node indices, where 0 can mean none because
 * it belongs to the root. In an object the key is handed over before its value, and a container is
 * closed after its last child. Views then read both buffers without copying text.
 */
#include "engine/json/JsonDocument.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_set>

namespace Engine::Json {

// Appends nodes in text order and links each to its container.
class DocumentBuilder {
public:
    explicit DocumentBuilder(std::size_t expectedBytes) {
        document.nodes.reserve(expectedBytes / 8 + 1);
        document.strings.reserve(expectedBytes / 2 + 1);
    }

    // Keeps offsets and lengths within 32 bits. Subtracting the stored size instead of adding it
    // avoids overflow: with 10 bytes stored, the longest text accepted is 4294967284 bytes.
    bool Fits(std::size_t textBytes) const {
        return textBytes < std::numeric_limits<std::uint32_t>::max() - document.strings.size();
    }

    // The key waits here until Link copies it into the next node added, so the value must be added
    // before another key arrives. For a nested object this holds because the object itself takes
    // its key before its members begin.
    void Key(std::string_view key) {
        pendingKeyOffset = static_cast<std::uint32_t>(document.strings.size());
        pendingKeyLength = static_cast<std::uint32_t>(key.size());
        document.strings.append(key);
    }

    // The returned reference points into the node array and holds only until the next Add, which
    // may move the array.
    Document::Node& Add(Document::Kind kind) {
        const auto index = static_cast<std::uint32_t>(document.nodes.size());
        document.nodes.emplace_back();
        document.nodes[index].kind = kind;
        // Linking comes before the push below, or a new container would become its own child. With
        // nothing open the node is the root and has no parent to join.
        if (!open.empty()) {
            Link(index);
        }
        if (kind == Document::Kind::Array || kind == Document::Kind::Object) {
            open.push_back(Open{index, 0});
        }
        return document.nodes[index];
    }

    void AddText(std::string_view text) {
        Document::Node& node = Add(Document::Kind::String);
        node.text.offset = static_cast<std::uint32_t>(document.strings.size());
        node.text.length = static_cast<std::uint32_t>(text.size());
        document.strings.append(text);
    }

    void Close() {
        // Drops the key set of the container being closed; otherwise the next object at this depth
        // would find this one's keys. With three containers open at most two slots remain, and min
        // keeps a shorter list from growing.
        keySets.resize(std::min(keySets.size(), open.size() - 1));
        open.pop_back();
    }

    Document Finish() { return std::move(document); }

private:
    struct Open {
        std::uint32_t container;
        std::uint32_t last; // Last child so far; 0 for none.
    };

    std::string_view KeyOf(const Document::Node& node) const {
        return std::string_view(document.strings).substr(node.keyOffset, node.keyLength);
    }

    // Hashes and compares children of an object by their key text, so a set of node indices finds repeats.
    struct KeyHash {
        // The node array is reached through the builder at lookup time, so stored indices stay
        // good after the array moves.
        const DocumentBuilder* builder;
        std::size_t operator()(std::uint32_t at) const {
            return std::hash<std::string_view>()(builder->KeyOf(builder->document.nodes[at]));
        }
    };
    struct KeyEqual {
        const DocumentBuilder* builder;
        bool operator()(std::uint32_t a, std::uint32_t b) const {
            return builder->KeyOf(builder->document.nodes[a]) == builder->KeyOf(builder->document.nodes[b]);
        }
    };
    using KeySet = std::unordered_set<std::uint32_t, KeyHash, KeyEqual>;
    // Objects up to this many entries are searched in place; larger ones get a hash set, so an object of n keys
    // costs O(n), whatever a damaged text holds.
    static constexpr std::uint32_t LINEAR_SEARCH_LIMIT = 8;

    // The earlier entry of the container with the same key as the node, or 0.
    std::uint32_t FindEarlier(std::size_t depth, std::uint32_t index) {
        // Link has already given the new node its key, which the search needs, but has not chained
        // it yet, so the walk meets earlier entries only.
        const Open& top = open[depth];
        const Document::Node& container = document.nodes[top.container];
        if (keySets.size() <= depth) {
            keySets.resize(depth + 1);
        }
        std::unique_ptr<KeySet>& keys = keySets[depth];
        if (keys == nullptr) {
            const std::string_view key = KeyOf(document.nodes[index]);
            std::uint32_t found = 0;
            std::uint32_t seen = 0;
            for (std::uint32_t at = container.firstChild; at != 0; at = document.nodes[at].next, ++seen) {
                if (!document.nodes[at].shadowed && KeyOf(document.nodes[at]) == key) {
                    found = at;
                }
            }
            // The count includes shadowed entries. The eighth entry sees 7 before it and is still
            // searched in place; the ninth sees 8 and builds the set.
            if (seen < LINEAR_SEARCH_LIMIT) {
                return found;
            }
            keys = std::make_unique<KeySet>(16, KeyHash{this}, KeyEqual{this});
            for (std::uint32_t at = container.firstChild; at != 0; at = document.nodes[at].next) {
                if (!document.nodes[at].shadowed) {
                    keys->insert(at);
                }
            }
        }
        std::uint32_t found = 0;
        if (const auto earlier = keys->find(index); earlier != keys->end()) {
            found = *earlier;
            // The old index has to go first: insert does nothing when an equal key is present, and
            // the set would keep naming the shadowed entry.
            keys->erase(earlier);
        }
        keys->insert(index);
        return found;
    }

    void Link(std::uint32_t index) {
        const std::size_t depth = open.size() - 1;
        Open& top = open.back();
        if (document.nodes[top.container].kind == Document::Kind::Object) {
            document.nodes[index].keyOffset = pendingKeyOffset;
            document.nodes[index].keyLength = pendingKeyLength;
            if (const std::uint32_t earlier = FindEarlier(depth, index); earlier != 0) {
                document.nodes[earlier].shadowed = true;
                document.nodes[top.container].repeatedKeys = true;
                // Balances the increment at the end, so a repeat leaves the count unchanged: for
                // {"a":1,"b":2,"a":3} it goes 1, 2, then down to 1 and back to 2.
                --document.nodes[top.container].count;
            }
        }
        Document::Node& container = document.nodes[top.container];
        if (top.last != 0) {
            document.nodes[top.last].next = index;
        } else {
            container.firstChild = index;
        }
        top.last = index;
        ++container.count;
    }

    Document document;
    std::vector<Open> open;
    std::vector<std::unique_ptr<KeySet>> keySets; // One per open container that grew past the linear limit.
    std::uint32_t pendingKeyOffset = 0;
    std::uint32_t pendingKeyLength = 0;
};

namespace {

// Passes parser events on to the builder. A false return stops the parse, and message then holds
// the reason for Parse to report.
class SaxHandler final : public nlohmann::json_sax<Value> {
public:
    explicit SaxHandler(DocumentBuilder& builder) : builder(builder) {}

    bool null() override {
        builder.Add(Document::Kind::Null);
        return true;
    }
    bool boolean(bool value) override {
        builder.Add(Document::Kind::Boolean).boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) override {
        builder.Add(Document::Kind::Integer).integer = value;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        builder.Add(Document::Kind::Unsigned).unsignedInteger = value;
        return true;
    }
    bool number_float(number_float_t value, const string_t&) override {
        builder.Add(Document::Kind::Float).number = value;
        return true;
    }
    bool string(string_t& value) override {
        if (!builder.Fits(value.size())) {
            return Refuse();
        }
        builder.AddText(value);
        return true;
    }
    bool binary(binary_t&) override { return Refuse(); }
    bool start_object(std::size_t) override {
        builder.Add(Document::Kind::Object);
        return true;
    }
    bool key(string_t& value) override {
        if (!builder.Fits(value.size())) {
            return Refuse();
        }
        builder.Key(value);
        return true;
    }
    bool end_object() override {
        builder.Close();
        return true;
    }
    bool start_array(std::size_t) override {
        builder.Add(Document::Kind::Array);
        return true;
    }
    bool end_array() override {
        builder.Close();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& failure) override {
        message = failure.what();
        return false;
    }

    std::string message;

private:
    bool Refuse() {
        message = "the text is too large";
        return false;
    }
    DocumentBuilder& builder;
};

void Walk(DocumentBuilder& builder, const Value& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        builder.Add(Document::Kind::Boolean).boolean = value.get<bool>();
        return;
    case nlohmann::json::value_t::number_integer:
        builder.Add(Document::Kind::Integer).integer = value.get<std::int64_t>();
        return;
    case nlohmann::json::value_t::number_unsigned:
        builder.Add(Document::Kind::Unsigned).unsignedInteger = value.get<std::uint64_t>();
        return;
    case nlohmann::json::value_t::number_float:
        builder.Add(Document::Kind::Float).number = value.get<double>();
        return;
    case nlohmann::json::value_t::string:
        builder.AddText(value.get_ref<const std::string&>());
        return;
    case nlohmann::json::value_t::array:
        builder.Add(Document::Kind::Array);
        for (const Value& element : value) {
            Walk(builder, element);
        }
        builder.Close();
        return;
    case nlohmann::json::value_t::object:
        builder.Add(Document::Kind::Object);
        for (auto it = value.begin(); it != value.end(); ++it) {
            builder.Key(it.key());
            Walk(builder, it.value());
        }
        builder.Close();
        return;
    // Takes null, and also the binary and discarded types, which have no kind of their own here.
    default:
        builder.Add(Document::Kind::Null);
        return;
    }
}

} // namespace

Result<Document> Document::Parse(std::string_view text) {
    DocumentBuilder builder(text.size());
    // The buffer is still empty, so this limits the whole text. A node takes at least one byte of
    // text, so node indices fit in 32 bits as well.
    if (!builder.Fits(text.size())) {
        return Error{"the text is too large"};
    }
    SaxHandler handler(builder);
    try {
        if (!Value::sax_parse(text.begin(), text.end(), &handler)) {
            return Error{handler.message.empty() ? std::string("unreadable JSON") : handler.message};
        }
    } catch (const nlohmann::json::exception& failure) {
        return Error{failure.what()};
    }
    return builder.Finish();
}

Document Document::FromValue(const Value& value) {
    DocumentBuilder builder(1024);
    Walk(builder, value);
    return builder.Finish();
}

std::string_view Document::View::KindName() const {
    switch (GetKind()) {
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return "boolean";
    case Kind::Integer:
    case Kind::Unsigned:
    case Kind::Float:
        return "number";
    case Kind::String:
        return "string";
    case Kind::Array:
        return "array";
    case Kind::Object:
        return "object";
    }
    return "null";
}

// An integer beyond 2^53 may be rounded, as 9007199254740993 becomes 9007199254740992. Other kinds
// give 0.0, so a caller that must tell them apart checks the kind first.
double Document::View::Number() const {
    switch (GetKind()) {
    case Kind::Integer:
        return static_cast<double>(Get().integer);
    case Kind::Unsigned:
        return static_cast<double>(Get().unsignedInteger);
    case Kind::Float:
        return Get().number;
    default:
        return 0.0;
    }
}

std::string_view Document::View::Text() const {
    const Node& node = Get();
    // The text range shares a union with the numbers, so the kind must be checked before reading
    // it.
    if (node.kind != Kind::String) {
        return {};
    }
    return std::string_view(document->strings).substr(node.text.offset, node.text.length);
}

std::string_view Document::View::RepeatedKey() const {
    const Node& node = Get();
    if (!node.repeatedKeys) {
        return {};
    }
    // Walks the raw chain because Iterator skips shadowed nodes. First means first in the text:
    // {"a":1,"b":2,"b":3,"a":4} gives "a".
    for (std::uint32_t at = node.firstChild; at != 0; at = document->nodes[at].next) {
        if (document->nodes[at].shadowed) {
            return View(document, at).Key();
        }
    }
    return {};
}

// The root and array elements keep offset and length 0 and so give an empty key.
std::string_view Document::View::Key() const {
    const Node& node = Get();
    return std::string_view(document->strings).substr(node.keyOffset, node.keyLength);
}

} // namespace Engine::Json
