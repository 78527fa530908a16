#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/json/JsonText.h"

namespace Engine::Json {

// A read-only parsed JSON text laid out flat for the populating reader: nodes in text order in one array, every
// text in one buffer. Parsing a save this way costs a fraction of building a Value tree. Within one object a
// repeated key counts once, the last one; the object remembers that it had one, so the reader can say so.
class Document {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    class View;
    class Iterator;

    // Never throws: a malformed text gives the parser's message.
    [[nodiscard]] static Result<Document> Parse(std::string_view text);
    static Document FromValue(const Value& value);

    View Root() const;

private:
    friend class DocumentBuilder;

    struct Node {
        Kind kind = Kind::Null;
        bool shadowed = false;     // A later entry of the same object has the same key.
        bool repeatedKeys = false; // An object with shadowed entries.
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t next = 0;       // The next sibling; 0 for none (the root is nobody's sibling).
        std::uint32_t firstChild = 0; // 0 for none.
        std::uint32_t count = 0;      // Children that count.
        union {
            bool boolean;
            std::int64_t integer;
            std::uint64_t unsignedInteger;
            double number;
            struct {
                std::uint32_t offset;
                std::uint32_t length;
            } text;
        };
        Node() : integer(0) {}
    };

    std::vector<Node> nodes;
    std::string strings;
};

// One node of a document; cheap to copy, valid while the document lives.
class Document::View {
public:
    View() = default;

    Kind GetKind() const { return Get().kind; }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBoolean() const { return GetKind() == Kind::Boolean; }
    bool IsNumber() const {
        return GetKind() == Kind::Integer || GetKind() == Kind::Unsigned || GetKind() == Kind::Float;
    }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }
    // "null", "boolean", "number", "string", "array" or "object".
    std::string_view KindName() const;

    bool Boolean() const { return Get().boolean; }
    std::int64_t Integer() const { return Get().integer; }
    std::uint64_t Unsigned() const { return Get().unsignedInteger; }
    // Any number as a double.
    double Number() const;
    std::string_view Text() const;
    // The key under which this node stands in its object.
    std::string_view Key() const;

    bool HasRepeatedKeys() const { return Get().repeatedKeys; }
    // The first key that an object holds more than once.
    std::string_view RepeatedKey() const;

    // Children of an array or object, in text order.
    std::size_t Size() const { return Get().count; }
    bool Empty() const { return Size() == 0; }
    Iterator begin() const;
    Iterator end() const;

private:
    friend class Document;
    friend class Iterator;
    View(const Document* document, std::uint32_t index) : document(document), index(index) {}
    const Node& Get() const { return document->nodes[index]; }

    const Document* document = nullptr;
    std::uint32_t index = 0;
};

class Document::Iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = View;
    using difference_type = std::ptrdiff_t;
    using reference = View;
    using pointer = void;

    Iterator() = default;
    View operator*() const { return View(document, index); }
    Iterator& operator++() {
        index = Skip(document->nodes[index].next);
        return *this;
    }
    bool operator==(const Iterator& other) const { return index == other.index; }

private:
    friend class View;
    Iterator(const Document* document, std::uint32_t index) : document(document), index(Skip(index)) {}
    std::uint32_t Skip(std::uint32_t at) const {
        while (at != 0 && document->nodes[at].shadowed) {
            at = document->nodes[at].next;
        }
        return at;
    }

    const Document* document = nullptr;
    std::uint32_t index = 0;
};

inline Document::View Document::Root() const {
    return View(this, 0);
}
inline Document::Iterator Document::View::begin() const {
    return Iterator(document, Get().firstChild);
}
inline Document::Iterator Document::View::end() const {
    return Iterator(document, 0);
}

} // namespace Engine::Json
