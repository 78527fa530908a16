/*
 * Converts document values to JSON text and back without losing their type, and holds their
 * comparison and timestamp arithmetic. Writing and reading are mirror-image recursions: what JSON
 * cannot express becomes an object with a single "$" key, and the reader treats exactly that shape
 * as a tag. A change to one side therefore needs the same change on the other. Reading reports bad
 * input as an error and stops at the first one.
 */
#include "platform/DocumentValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/json/JsonText.h"

namespace Platform {
namespace {

using Json = Engine::Json::Value;

// These tags are part of the stored format; text already saved can only be read while they keep
// their spelling.
constexpr std::string_view DOUBLE_TAG = "$double";
constexpr std::string_view TIMESTAMP_TAG = "$timestamp";
constexpr std::string_view MAP_TAG = "$map";

Json ToJson(const DocumentValue& value);

Json MapToJson(const DocumentMap& map) {
    Json object = Json::object();
    for (const auto& [key, entry] : map) {
        object[key] = ToJson(entry);
    }
    // A lone "$..." key would read back as a tag, so such a map goes inside one.
    if (map.size() == 1 && map.begin()->first.starts_with('$')) {
        Json wrapped = Json::object();
        wrapped[std::string(MAP_TAG)] = std::move(object);
        return wrapped;
    }
    return object;
}

// GetType has already chosen the alternative in each case, so the pointer dereferenced there is
// not null.
Json ToJson(const DocumentValue& value) {
    switch (value.GetType()) {
    case DocumentValue::Type::Null:
        return nullptr;
    case DocumentValue::Type::Boolean:
        return *value.AsBoolean();
    case DocumentValue::Type::Integer:
        return *value.AsInteger();
    case DocumentValue::Type::Double: {
        const double number = *value.AsDouble();
        // JSON has no notation for NaN or the infinities, so these go out as tagged strings.
        if (std::isfinite(number)) {
            return number;
        }
        Json tagged = Json::object();
        tagged[std::string(DOUBLE_TAG)] = std::isnan(number) ? "NaN" : (number > 0 ? "Infinity" : "-Infinity");
        return tagged;
    }
    case DocumentValue::Type::String:
        return *value.AsString();
    case DocumentValue::Type::Timestamp: {
        Json tagged = Json::object();
        tagged[std::string(TIMESTAMP_TAG)] = value.AsTimestamp()->microsecondsSinceUnixEpoch;
        return tagged;
    }
    case DocumentValue::Type::Array: {
        Json array = Json::array();
        for (const DocumentValue& item : *value.AsArray()) {
            array.push_back(ToJson(item));
        }
        return array;
    }
    case DocumentValue::Type::Map:
        return MapToJson(*value.AsMap());
    }
    return nullptr;
}

Engine::Result<DocumentValue> FromJson(const Json& json, int depth);

// Each entry lies one level deeper than its map. The first entry that fails ends the whole read.
Engine::Result<DocumentValue> MapFromJson(const Json& object, int depth) {
    DocumentMap map;
    for (const auto& [key, entry] : object.items()) {
        auto value = FromJson(entry, depth + 1);
        if (!value) {
            return value.Error();
        }
        map.insert_or_assign(key, std::move(*value));
    }
    return DocumentValue(std::move(map));
}

// A known tag with the wrong content falls through to the error at the end: {"$double": 5} is
// refused, not taken for a plain map.
Engine::Result<DocumentValue> TaggedFromJson(const std::string& tag, const Json& content, int depth) {
    if (tag == DOUBLE_TAG && content.is_string()) {
        const std::string& text = content.get_ref<const std::string&>();
        if (text == "NaN") {
            return DocumentValue(std::numeric_limits<double>::quiet_NaN());
        }
        if (text == "Infinity") {
            return DocumentValue(std::numeric_limits<double>::infinity());
        }
        if (text == "-Infinity") {
            return DocumentValue(-std::numeric_limits<double>::infinity());
        }
    }
    if (tag == TIMESTAMP_TAG && content.is_number_integer()) {
        // Unsigned numbers also pass the integer test above, so one beyond the signed range has to
        // be caught before the conversion changes its value.
        if (content.is_number_unsigned() &&
            content.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Engine::Error{"a timestamp is out of range"};
        }
        return DocumentValue(DocumentTimestamp{content.get<std::int64_t>()});
    }
    // Calls MapFromJson directly, since FromJson would take a lone "$" key inside for a tag again.
    // The depth is passed on unchanged, so the wrapper does not count as a level.
    if (tag == MAP_TAG && content.is_object()) {
        return MapFromJson(content, depth);
    }
    return Engine::Error{"an unknown or malformed tag \"" + tag + "\""};
}

Engine::Result<DocumentValue> FromJson(const Json& json, int depth) {
    // The root is at depth 0, so depth 64 is still read and 65 is refused. This bounds the
    // recursion on the stack.
    if (depth > DocumentValue::MAX_DEPTH) {
        return Engine::Error{"the document nests too deeply"};
    }
    switch (json.type()) {
    case Json::value_t::null:
        return DocumentValue();
    case Json::value_t::boolean:
        return DocumentValue(json.get<bool>());
    case Json::value_t::number_integer:
        return DocumentValue(json.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        const std::uint64_t number = json.get<std::uint64_t>();
        // 9223372036854775807 still fits; 9223372036854775808 is refused, not wrapped to a
        // negative number.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Engine::Error{"an integer does not fit in 64 bits"};
        }
        return DocumentValue(static_cast<std::int64_t>(number));
    }
    case Json::value_t::number_float:
        return DocumentValue(json.get<double>());
    case Json::value_t::string:
        return DocumentValue(json.get<std::string>());
    case Json::value_t::array: {
        DocumentArray array;
        array.reserve(json.size());
        for (const Json& item : json) {
            auto value = FromJson(item, depth + 1);
            if (!value) {
                return value.Error();
            }
            array.push_back(std::move(*value));
        }
        return DocumentValue(std::move(array));
    }
    case Json::value_t::object:
        if (json.size() == 1 && json.begin().key().starts_with('$')) {
            return TaggedFromJson(json.begin().key(), json.begin().value(), depth);
        }
        return MapFromJson(json, depth);
    default:
        return Engine::Error{"a value of an unknown kind"};
    }
}

} // namespace

// A tick is a tenth of a microsecond: 25 ticks after the epoch give 2, and 5 ticks before it give
// -1, where dividing the difference directly would give 0.
DocumentTimestamp DocumentTimestamp::FromDateTime(Engine::DateTime utc) {
    const std::int64_t ticks = utc.Ticks();
    // Ticks count from year 1 and are never negative, so dropping the last digit floors the moment.
    return DocumentTimestamp{(ticks - ticks % 10 - Engine::DateTime::UNIX_EPOCH_TICKS) / 10};
}

// The clamp comes before the multiplication, so an extreme stored value can neither overflow nor
// leave DateTime's range; it ends at the nearest end instead.
Engine::DateTime DocumentTimestamp::ToDateTime() const {
    constexpr std::int64_t LOWEST = -Engine::DateTime::UNIX_EPOCH_TICKS / 10;
    constexpr std::int64_t HIGHEST = (Engine::DateTime::MAX_TICKS - Engine::DateTime::UNIX_EPOCH_TICKS) / 10;
    const std::int64_t micros = std::clamp(microsecondsSinceUnixEpoch, LOWEST, HIGHEST);
    return Engine::DateTime(micros * 10 + Engine::DateTime::UNIX_EPOCH_TICKS, Engine::DateTimeKind::Utc);
}

const DocumentValue* DocumentValue::Find(std::string_view key) const {
    const DocumentMap* map = AsMap();
    if (map == nullptr) {
        return nullptr;
    }
    // The map's std::less<> comparator allows this lookup without building a std::string. The
    // pointer returned refers into the map.
    const auto found = map->find(key);
    return found == map->end() ? nullptr : &found->second;
}

bool operator==(const DocumentValue& a, const DocumentValue& b) {
    if (a.GetType() != b.GetType()) {
        return false;
    }
    // Doubles need their own branch because NaN never equals itself. Arrays and maps compare their
    // elements through this same operator, so nested NaNs match too.
    if (a.GetType() == DocumentValue::Type::Double) {
        const double x = *a.AsDouble();
        const double y = *b.AsDouble();
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    return a.value == b.value;
}

const char* DocumentValue::TypeName(Type type) {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Boolean:
        return "boolean";
    case Type::Integer:
        return "integer";
    case Type::Double:
        return "number";
    case Type::String:
        return "string";
    case Type::Timestamp:
        return "timestamp";
    case Type::Array:
        return "array";
    case Type::Map:
        return "map";
    }
    return "unknown";
}

std::string DocumentValue::ToStorageText() const {
    return Engine::Json::Dump(ToJson(*this));
}

// Both malformed JSON and JSON that is no valid document come back as an error; the root starts at
// depth 0.
Engine::Result<DocumentValue> DocumentValue::FromStorageText(std::string_view text) {
    auto json = Engine::Json::Parse(text);
    if (!json) {
        return Engine::Error{"unreadable document text: " + json.Error().message};
    }
    return FromJson(*json, 0);
}

} // namespace Platform
