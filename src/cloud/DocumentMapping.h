#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cloud/HashSetConverter.h"
#include "cloud/NoStringKeyDictionaryConverter.h"
#include "engine/core/DateTime.h"
#include "engine/core/Result.h"
#include "engine/json/EnumRange.h"
#include "engine/json/JsonTraits.h"
#include "engine/json/OrderedMap.h"
#include "engine/json/OrderedSet.h"
#include "platform/DocumentValue.h"

namespace Kivvy::CloudDocument {

// The cloud form of a game record that also has a device form: specialise with
//     template <class A> static void Members(A& a, T& record) { a("level", record.level); ... }
// listing the document's keys, which differ from the device keys in places. Cloud records list theirs in a
// member function instead: template <class A> void DocumentMembers(A& a).
template <class T> struct DocumentRecord;

namespace Detail {
struct Probe {
    template <class T> void operator()(std::string_view, T&) {}
};
using Engine::Json::Detail::IsOptional;
using Engine::Json::Detail::IsStdArray;
using Engine::Json::Detail::IsVector;
template <class T> struct IsStringSet : std::false_type {};
template <> struct IsStringSet<Engine::Json::OrderedSet<std::string>> : std::true_type {};
template <class T> struct IsTextMap : std::false_type {};
template <class V> struct IsTextMap<Engine::Json::OrderedMap<std::string, V>> : std::true_type {};
template <class T> struct IsNumberKeyMap : std::false_type {};
template <class K, class V>
requires std::is_integral_v<K>
struct IsNumberKeyMap<Engine::Json::OrderedMap<K, V>> : std::true_type {
    using Converter = NoStringKeyDictionaryConverter<K, V>;
};
} // namespace Detail

template <class T>
concept GameRecord = requires(T& record, Detail::Probe& probe) {
    DocumentRecord<T>::Members(probe, record);
};
template <class T>
concept CloudRecord = requires(T& record, Detail::Probe& probe) {
    record.DocumentMembers(probe);
};

template <class A, class T> void VisitMembers(A& a, T& record) {
    if constexpr (GameRecord<T>) {
        DocumentRecord<T>::Members(a, record);
    } else {
        record.DocumentMembers(a);
    }
}

// A date-time as the store keeps it: in UTC, the device's zone applied to local and unspecified times. The
// zero time ("never") stays the zero moment, never shifted by the zone.
Platform::DocumentTimestamp ToTimestamp(Engine::DateTime time);
// The zero moment reads back as the zero time the records start with; any other moment as UTC.
Engine::DateTime FromTimestamp(Platform::DocumentTimestamp timestamp);

// Turns records into document maps, field by field under the listed keys.
class Writer {
public:
    template <class T> static Platform::DocumentValue Write(const T& value) {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            return value;
        } else if constexpr (std::is_enum_v<U>) {
            return static_cast<std::int64_t>(value);
        } else if constexpr (std::is_integral_v<U>) {
            return static_cast<std::int64_t>(value);
        } else if constexpr (std::is_floating_point_v<U>) {
            return static_cast<double>(value);
        } else if constexpr (std::is_same_v<U, std::string>) {
            return value;
        } else if constexpr (std::is_same_v<U, Engine::DateTime>) {
            return ToTimestamp(value);
        } else if constexpr (Detail::IsOptional<U>::value) {
            return value.has_value() ? Write(*value) : Platform::DocumentValue();
        } else if constexpr (Detail::IsVector<U>::value || Detail::IsStdArray<U>::value) {
            Platform::DocumentArray array;
            array.reserve(value.size());
            for (const auto& element : value) {
                array.push_back(Write(element));
            }
            return array;
        } else if constexpr (Detail::IsStringSet<U>::value) {
            return HashSetConverter<std::string>::ToFirestore(value);
        } else if constexpr (Detail::IsNumberKeyMap<U>::value) {
            return Detail::IsNumberKeyMap<U>::Converter::ToFirestore(value);
        } else if constexpr (Detail::IsTextMap<U>::value) {
            Platform::DocumentMap map;
            for (const auto& [key, entry] : value) {
                map.insert_or_assign(key, Write(entry));
            }
            return map;
        } else if constexpr (GameRecord<U> || CloudRecord<U>) {
            Writer writer;
            // The member list is shared with the reader, so it is walked through a non-const reference; the
            // writer only reads.
            VisitMembers(writer, const_cast<U&>(value));
            return std::move(writer.map);
        } else {
            static_assert(sizeof(U) == 0, "no document form for this type");
        }
    }

    template <class T> void operator()(std::string_view key, T& field) {
        map.insert_or_assign(std::string(key), Write(field));
    }

private:
    Platform::DocumentMap map;
};

// Fills records from a document. A key the document lacks keeps the field's value, and so does a null where a
// list, map or record is kept (a null never reaches a record); a value of the wrong type ends the read, and
// the caller then adopts nothing. Keys the record does not list are ignored. The two converters are lenient
// instead: they skip bad entries with a log line.
class Reader {
public:
    template <class T> [[nodiscard]] bool Read(T& target, const Platform::DocumentValue& value) {
        if constexpr (std::is_same_v<T, bool>) {
            if (const bool* flag = value.AsBoolean()) {
                target = *flag;
                return true;
            }
            return Fail("boolean", value);
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> number{};
            if (!ReadInteger(number, value)) {
                return Fail("an integer in range", value);
            }
            if constexpr (Engine::Json::RangedEnum<T>) {
                using U = std::underlying_type_t<T>;
                if (number < static_cast<U>(Engine::Json::EnumRange<T>::FIRST) ||
                    number > static_cast<U>(Engine::Json::EnumRange<T>::LAST)) {
                    return Fail("a known enumeration value", value);
                }
            }
            target = static_cast<T>(number);
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            return ReadInteger(target, value) || Fail("an integer in range", value);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (const double* number = value.AsDouble()) {
                target = static_cast<T>(*number);
                return true;
            }
            if (const std::int64_t* number = value.AsInteger()) {
                target = static_cast<T>(*number);
                return true;
            }
            return Fail("number", value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (value.IsNull()) {
                return true; // This text cannot be none; it keeps its value.
            }
            if (const std::string* text = value.AsString()) {
                target = *text;
                return true;
            }
            return Fail("string", value);
        } else if constexpr (std::is_same_v<T, Engine::DateTime>) {
            if (const Platform::DocumentTimestamp* stamp = value.AsTimestamp()) {
                target = FromTimestamp(*stamp);
                return true;
            }
            return Fail("timestamp", value);
        } else if constexpr (Detail::IsOptional<T>::value) {
            using Inner = typename T::value_type;
            if (value.IsNull()) {
                // The null belongs to the innermost type that can hold it: an optional text inside an optional
                // field is present and none.
                if constexpr (Detail::IsOptional<Inner>::value) {
                    target.emplace();
                } else {
                    target.reset();
                }
                return true;
            }
            Inner read{};
            if (!Read(read, value)) {
                return false;
            }
            target = std::move(read);
            return true;
        } else if constexpr (Detail::IsVector<T>::value) {
            if (value.IsNull()) {
                return true;
            }
            const Platform::DocumentArray* array = value.AsArray();
            if (array == nullptr) {
                return Fail("array", value);
            }
            T read;
            read.reserve(array->size());
            for (std::size_t at = 0; at < array->size(); ++at) {
                read.emplace_back();
                if (!ReadElement(read.back(), (*array)[at], std::to_string(at))) {
                    return false;
                }
            }
            target = std::move(read);
            return true;
        } else if constexpr (Detail::IsStdArray<T>::value) {
            if (value.IsNull()) {
                return true;
            }
            const Platform::DocumentArray* array = value.AsArray();
            if (array == nullptr) {
                return Fail("array", value);
            }
            if (array->size() > std::tuple_size_v<T>) {
                return Fail("at most " + std::to_string(std::tuple_size_v<T>) + " elements", value);
            }
            T read{}; // Slots past the stored ones keep their default.
            for (std::size_t at = 0; at < array->size(); ++at) {
                if (!ReadElement(read[at], (*array)[at], std::to_string(at))) {
                    return false;
                }
            }
            target = std::move(read);
            return true;
        } else if constexpr (Detail::IsStringSet<T>::value) {
            target = HashSetConverter<std::string>::FromFirestore(value);
            return true;
        } else if constexpr (Detail::IsNumberKeyMap<T>::value) {
            target = Detail::IsNumberKeyMap<T>::Converter::FromFirestore(value);
            return true;
        } else if constexpr (Detail::IsTextMap<T>::value) {
            if (value.IsNull()) {
                return true;
            }
            const Platform::DocumentMap* map = value.AsMap();
            if (map == nullptr) {
                return Fail("map", value);
            }
            T read;
            for (const auto& [key, entry] : *map) {
                auto made = std::make_unique<typename T::Entry>(key, typename T::Entry::second_type{});
                if (!ReadElement(made->second, entry, key)) {
                    return false;
                }
                read.Put(std::move(made));
            }
            target = std::move(read);
            return true;
        } else if constexpr (GameRecord<T> || CloudRecord<T>) {
            if (value.IsNull()) {
                return true;
            }
            const Platform::DocumentMap* map = value.AsMap();
            if (map == nullptr) {
                return Fail("map", value);
            }
            MemberReader members{*this, *map};
            VisitMembers(members, target);
            return failure.empty();
        } else {
            static_assert(sizeof(T) == 0, "no document form for this type");
        }
    }

    // Where the read stopped and why; empty while it goes well.
    const std::string& Failure() const { return failure; }

private:
    struct MemberReader {
        Reader& reader;
        const Platform::DocumentMap& map;

        template <class T> void operator()(std::string_view key, T& field) {
            if (!reader.failure.empty()) {
                return;
            }
            const auto found = map.find(key);
            if (found == map.end()) {
                return;
            }
            reader.path.emplace_back(key);
            if (reader.Read(field, found->second)) {
                reader.path.pop_back();
            }
        }
    };

    // A list element or map entry: a null is taken only by an element that can be none.
    template <class T> bool ReadElement(T& element, const Platform::DocumentValue& value, std::string step) {
        path.push_back(std::move(step));
        if constexpr (!Detail::IsOptional<T>::value) {
            if (value.IsNull()) {
                return Fail("a value", value);
            }
        }
        if (!Read(element, value)) {
            return false;
        }
        path.pop_back();
        return true;
    }

    template <class I> static bool ReadInteger(I& target, const Platform::DocumentValue& value) {
        const std::int64_t* number = value.AsInteger();
        if (number == nullptr || !std::in_range<I>(*number)) {
            return false;
        }
        target = static_cast<I>(*number);
        return true;
    }

    bool Fail(const std::string& expected, const Platform::DocumentValue& found);

    std::vector<std::string> path;
    std::string failure;
};

// A record read whole from a document, or where it did not fit.
template <class T> [[nodiscard]] Engine::Result<T> ReadWhole(const Platform::DocumentValue& value) {
    T record;
    Reader reader;
    if (!reader.Read(record, value)) {
        return Engine::Error{reader.Failure()};
    }
    return record;
}

} // namespace Kivvy::CloudDocument
