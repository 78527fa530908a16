/*
 * Serialises an object graph to JSON text in one depth-first pass, choosing the form of each value
 * at compile time from its type. A record's Members calls back into the writer once per member,
 * and each call writes the key and recurses into the value. Records and maps first pass through a
 * shared table of identities, which numbers new objects and cuts repeats and cycles down to
 * references. That table lives as long as the writer, so objects must stay at their addresses
 * until writing is done. Otherwise a different object of the same type at a reused address would
 * be taken for the earlier one.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/DateTime.h"
#include "engine/json/JsonText.h"
#include "engine/json/JsonTraits.h"

namespace Engine::Json {

// Writes records in the save form: compact; every object (record or map) opens with "$id", numbered in writing
// order from "1"; an object met again is written as {"$ref": its id}; lists, sets and arrays are plain arrays;
// nulls and defaults are written; enumerations are numbers; enumeration map keys are their names, integer keys
// decimal texts; times are ISO texts with their kind.
class Writer {
public:
    // Keeps a reference to the caller's string, which must outlive the writer; output is added
    // after whatever the string already holds.
    explicit Writer(std::string& out) : out(out) {}

    // One member of the record being written; every object already holds "$id", so a comma always leads.
    template <class T> void operator()(std::string_view key, T& field, MemberRule = MemberRule::Default) {
        out += ',';
        AppendQuoted(out, key);
        out += ':';
        Write(field);
    }

    // T may be deduced as const, for example for the elements of an OrderedSet, so the branches
    // test U, which has the const removed.
    template <class T> void Write(T& value) {
        using U = std::remove_const_t<T>;
        // Tested ahead of the integral branch, because bool is an integral type too and would come
        // out as 1 or 0 there.
        if constexpr (std::is_same_v<U, bool>) {
            out += value ? "true" : "false";
        } else if constexpr (std::is_enum_v<U>) {
            WriteInteger(static_cast<std::underlying_type_t<U>>(value));
        } else if constexpr (std::is_integral_v<U>) {
            WriteInteger(value);
        } else if constexpr (std::is_same_v<U, float>) {
            AppendFloat(out, value);
        } else if constexpr (std::is_same_v<U, double>) {
            AppendDouble(out, value);
        } else if constexpr (std::is_same_v<U, std::string>) {
            AppendQuoted(out, value);
        } else if constexpr (std::is_same_v<U, DateTime>) {
            AppendQuoted(out, value.ToSaveString());
        } else if constexpr (Detail::IsOptional<U>::value) {
            if (value.has_value()) {
                Write(*value);
            } else {
                out += "null";
            }
        } else if constexpr (Detail::IsUniquePtr<U>::value || Detail::IsSharedPtr<U>::value || std::is_pointer_v<U>) {
            // The pointee is written, not the pointer, so two pointers to one record share its
            // identity: the first writes the object in full and the second a reference.
            if (value != nullptr) {
                Write(*value);
            } else {
                out += "null";
            }
        } else if constexpr (Detail::IsVector<U>::value || Detail::IsStdArray<U>::value ||
                             Detail::IsOrderedSet<U>::value) {
            out += '[';
            bool first = true;
            for (auto& element : value) {
                if (!first) {
                    out += ',';
                }
                first = false;
                Write(element);
            }
            out += ']';
        } else if constexpr (Detail::IsOrderedMap<U>::value) {
            if (!OpenObject(&value, typeid(U))) {
                return;
            }
            for (auto& [key, entry] : value) {
                out += ',';
                WriteKey(key);
                out += ':';
                Write(entry);
            }
            out += '}';
        } else if constexpr (Record<U>) {
            // Record is checked on the type without const, so a const record also reaches this
            // branch. Members and OnSerializing may be non-const, hence the clear message here.
            static_assert(!std::is_const_v<T>, "records are written through non-const references");
            if (!OpenObject(&value, typeid(U))) {
                return;
            }
            // Runs after the id is claimed but before any member is read, so changes made by the
            // hook reach the output. An object met again has already returned above, so its hook
            // does not run twice.
            if constexpr (requires { value.OnSerializing(); }) {
                value.OnSerializing();
            }
            value.Members(*this);
            out += '}';
        } else {
            static_assert(sizeof(U) == 0, "no save form for this type");
        }
    }

private:
    // The address alone is not enough: a record and its first member, such as a map, can start at
    // the same address. The type keeps them apart, so the map is not mistaken for a reference to
    // its own record.
    struct Identity {
        const void* address;
        std::type_index type;
        bool operator==(const Identity&) const = default;
    };
    struct IdentityHash {
        std::size_t operator()(const Identity& identity) const {
            return std::hash<const void*>()(identity.address) ^ (identity.type.hash_code() << 1);
        }
    };

    // Signed and unsigned values widen separately, so the largest 64-bit unsigned value is written
    // as 18446744073709551615 and not as -1.
    template <class I> void WriteInteger(I value) {
        if constexpr (std::is_signed_v<I>) {
            AppendInteger(out, static_cast<std::int64_t>(value));
        } else {
            AppendUnsigned(out, static_cast<std::uint64_t>(value));
        }
    }

    template <class K> void WriteKey(const K& key) {
        if constexpr (std::is_same_v<K, std::string>) {
            AppendQuoted(out, key);
        } else if constexpr (std::is_enum_v<K>) {
            const std::string_view name = EnumName(key);
            // An empty name means that the value has no entry in EnumNames; a value of 7 then
            // gives the key "7", quoted because JSON keys must be strings.
            if (!name.empty()) {
                AppendQuoted(out, name);
            } else {
                out += '"';
                WriteInteger(static_cast<std::underlying_type_t<K>>(key));
                out += '"';
            }
        } else if constexpr (std::is_integral_v<K>) {
            out += '"';
            WriteInteger(key);
            out += '"';
        } else {
            static_assert(sizeof(K) == 0, "map keys are texts, integers or enumerations");
        }
    }

    // Writes {"$id":"n" and returns true, or writes the whole {"$ref":"n"} of an object seen before and returns
    // false.
    bool OpenObject(const void* address, const std::type_info& type) {
        // The id is registered before the members are written, so a member pointing back to its
        // owner finds it and the recursion ends. If a record takes 1 and a map inside it 2,
        // meeting the record again writes {"$ref":"1"} and the next new object gets 3. On true the
        // caller still has to write the closing brace.
        const auto [found, added] = ids.try_emplace(Identity{address, std::type_index(type)}, nextId);
        if (!added) {
            out += "{\"$ref\":\"";
            AppendInteger(out, found->second);
            out += "\"}";
            return false;
        }
        out += "{\"$id\":\"";
        AppendInteger(out, nextId);
        out += '"';
        ++nextId;
        return true;
    }

    std::string& out;
    int nextId = 1;
    std::unordered_map<Identity, int, IdentityHash> ids;
};

} // namespace Engine::Json
