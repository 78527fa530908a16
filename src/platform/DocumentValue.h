#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Result.h"

namespace Platform {

// A moment as the document store keeps it: UTC, to the microsecond.
struct DocumentTimestamp {
    std::int64_t microsecondsSinceUnixEpoch = 0;

    // Takes the ticks as UTC whatever the kind says (turning a local time into UTC is the caller's rule) and
    // drops what is finer than a microsecond, as the store does.
    static DocumentTimestamp FromDateTime(Engine::DateTime utc);
    // A UTC date-time.
    Engine::DateTime ToDateTime() const;

    friend auto operator<=>(const DocumentTimestamp&, const DocumentTimestamp&) = default;
};

class DocumentValue;
using DocumentArray = std::vector<DocumentValue>;
using DocumentMap = std::map<std::string, DocumentValue, std::less<>>;

// One value of a cloud document: null, boolean, 64-bit integer, double (NaN and the infinities included),
// string, timestamp, array, or map with string keys.
class DocumentValue {
public:
    enum class Type : std::uint8_t { Null, Boolean, Integer, Double, String, Timestamp, Array, Map };

    // How deep arrays and maps may nest; deeper stored text is refused rather than walked.
    static constexpr int MAX_DEPTH = 64;

    DocumentValue() = default;
    DocumentValue(std::nullptr_t) {}
    DocumentValue(bool value) : value(value) {}
    DocumentValue(int value) : value(static_cast<std::int64_t>(value)) {}
    DocumentValue(std::int64_t value) : value(value) {}
    DocumentValue(double value) : value(value) {}
    DocumentValue(std::string value) : value(std::move(value)) {}
    DocumentValue(std::string_view value) : value(std::string(value)) {}
    DocumentValue(const char* value) : value(std::string(value)) {}
    DocumentValue(DocumentTimestamp value) : value(value) {}
    DocumentValue(DocumentArray value) : value(std::move(value)) {}
    DocumentValue(DocumentMap value) : value(std::move(value)) {}

    Type GetType() const { return static_cast<Type>(value.index()); }
    bool IsNull() const { return GetType() == Type::Null; }

    // The value when it has that type, else null; a borrowed pointer, valid while this value lives unchanged.
    const bool* AsBoolean() const { return std::get_if<bool>(&value); }
    const std::int64_t* AsInteger() const { return std::get_if<std::int64_t>(&value); }
    const double* AsDouble() const { return std::get_if<double>(&value); }
    const std::string* AsString() const { return std::get_if<std::string>(&value); }
    const DocumentTimestamp* AsTimestamp() const { return std::get_if<DocumentTimestamp>(&value); }
    const DocumentArray* AsArray() const { return std::get_if<DocumentArray>(&value); }
    const DocumentMap* AsMap() const { return std::get_if<DocumentMap>(&value); }
    DocumentArray* AsArray() { return std::get_if<DocumentArray>(&value); }
    DocumentMap* AsMap() { return std::get_if<DocumentMap>(&value); }

    // The entry under key of a map; null for a missing key or when this is not a map.
    const DocumentValue* Find(std::string_view key) const;

    // Same type and same value; a NaN equals a NaN (the store compares documents this way), and 1 differs
    // from 1.0.
    friend bool operator==(const DocumentValue& a, const DocumentValue& b);

    static const char* TypeName(Type type);

    // Lossless text for keeping a document in a file: JSON where JSON says it exactly, tagged objects
    // ({"$double": "NaN"}, {"$timestamp": 123}, {"$map": {...}}) where it cannot.
    std::string ToStorageText() const;
    [[nodiscard]] static Engine::Result<DocumentValue> FromStorageText(std::string_view text);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, DocumentTimestamp, DocumentArray,
                 DocumentMap>
        value;
};

} // namespace Platform
