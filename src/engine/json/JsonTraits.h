#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/OrderedMap.h"
#include "engine/json/OrderedSet.h"

namespace Engine::Json {

// How the reader treats one member where the default rule is not wanted.
enum class MemberRule {
    Default,
    // A stored null leaves the object in place: the game keeps it live and would fail without it.
    KeepLiveOnNull,
    // A stored array replaces the list instead of being appended to it.
    ReplaceOnRead,
    // Map entries already present are filled in place instead of replaced; new keys get a new value.
    PopulateEntries,
};

// A record lists its saved members once, in writing order:
//     template <class A> void Members(A& a) { a("unlocked", unlocked); a("cityLevel", cityLevel); }
// The writer and the populating reader both walk that list. A record may also have OnSerializing() (run just
// before it is written) and OnDeserialized() (run just after it is read).
namespace Detail {
struct MemberProbe {
    template <class T> void operator()(std::string_view, T&, MemberRule = MemberRule::Default) {}
};
} // namespace Detail

template <class T>
concept Record = requires(T& record, Detail::MemberProbe& probe) {
    record.Members(probe);
};

// Names of enumeration values where a map is keyed by an enumeration. Specialise with
//     static constexpr std::pair<E, std::string_view> VALUES[] = {{E::A, "A"}, ...};
// Values without a name are written as their number.
template <class E> struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::VALUES;
};

template <class E> std::string_view EnumName(E value) {
    if constexpr (NamedEnum<E>) {
        for (const auto& [candidate, name] : EnumNames<E>::VALUES) {
            if (candidate == value) {
                return name;
            }
        }
    }
    return {};
}

template <class E> std::optional<E> EnumFromName(std::string_view text) {
    if constexpr (NamedEnum<E>) {
        for (const auto& [candidate, name] : EnumNames<E>::VALUES) {
            if (name == text) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

namespace Detail {
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T> struct IsUniquePtr : std::false_type {};
template <class T> struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T> struct IsOrderedSet : std::false_type {};
template <class T> struct IsOrderedSet<OrderedSet<T>> : std::true_type {};

template <class T> struct IsOrderedMap : std::false_type {};
template <class K, class V> struct IsOrderedMap<OrderedMap<K, V>> : std::true_type {};

// Types that can hold null; a null in a list or map of anything else is dropped by the reader.
template <class T>
constexpr bool NULLABLE =
    IsOptional<T>::value || IsUniquePtr<T>::value || IsSharedPtr<T>::value || std::is_pointer_v<T>;
} // namespace Detail

} // namespace Engine::Json
