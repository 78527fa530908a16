#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/json/EnumRange.h"
#include "engine/json/JsonDocument.h"
#include "engine/json/JsonTraits.h"

namespace Engine::Json {

// What a read could not take from the text. The record keeps its previous value wherever a stored value did
// not fit, so the caller can go on with it and log one line.
struct ReadReport {
    int problems = 0;
    std::string firstProblem;
    // Those of them on the record's own members (a member of the wrong kind), not inside them.
    int topLevelProblems = 0;
};

// Fills existing records from a parsed document, following the save format's rules: a member that holds an
// object is filled in place and keeps what the text does not mention; lists and sets get the stored elements
// appended; maps get each stored entry set; arrays and plain values are replaced; "$ref" is resolved to the
// object read earlier under that "$id"; a stored null empties what can be empty. Unknown keys are ignored.
// A map entry or list element that reads with a problem is not taken: the earlier value stays, and any "$id"
// registered inside it is forgotten, so no reference can reach an object that was dropped.
class Reader {
public:
    // Returns false when the stored value is of the wrong kind for the target, which is then left as it was.
    template <class T> bool Read(T& target, Document::View json, MemberRule rule = MemberRule::Default) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!json.IsBoolean()) {
                return false;
            }
            target = json.Boolean();
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            return ReadEnum(target, json);
        } else if constexpr (std::is_integral_v<T>) {
            return ReadInteger(target, json);
        } else if constexpr (std::is_floating_point_v<T>) {
            return ReadFloating(target, json);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (json.IsNull()) {
                target.clear();
                return true;
            }
            if (!json.IsString()) {
                return false;
            }
            target = json.Text();
            return true;
        } else if constexpr (std::is_same_v<T, DateTime>) {
            return ReadTime(target, json);
        } else if constexpr (Detail::IsOptional<T>::value) {
            return ReadOptional(target, json, rule);
        } else if constexpr (Detail::IsUniquePtr<T>::value || Detail::IsSharedPtr<T>::value) {
            return ReadOwned(target, json, rule);
        } else if constexpr (std::is_pointer_v<T>) {
            return ReadBorrowed(target, json);
        } else if constexpr (Detail::IsVector<T>::value) {
            return ReadList(target, json, rule);
        } else if constexpr (Detail::IsStdArray<T>::value) {
            return ReadArray(target, json);
        } else if constexpr (Detail::IsOrderedSet<T>::value) {
            return ReadSet(target, json);
        } else if constexpr (Detail::IsOrderedMap<T>::value) {
            return ReadMap(target, json, rule);
        } else if constexpr (Record<T>) {
            return ReadRecord(target, json);
        } else {
            static_assert(sizeof(T) == 0, "no save form for this type");
        }
    }

    const ReadReport& Report() const { return report; }
    // Set when the text broke a rule that ends the whole read; empty otherwise.
    const std::string& Failure() const { return failure; }

private:
    struct Target {
        void* address;
        std::type_index type;
    };

    // Reads the member named by the current key, once, when the record lists it.
    struct Matcher {
        Reader& reader;
        std::string_view key;
        Document::View value;
        bool ignoreCase = false;
        bool done = false;

        template <class T> void operator()(std::string_view name, T& field, MemberRule rule = MemberRule::Default) {
            if (done || !(ignoreCase ? SameIgnoringCase(name, key) : name == key)) {
                return;
            }
            done = true;
            reader.path.push_back(name);
            reader.ReadOrReport(field, value, rule);
            reader.path.pop_back();
        }
    };

    static bool IsReference(Document::View json) {
        return json.IsObject() && !json.Empty() && (*json.begin()).Key() == "$ref";
    }

    // ASCII letters only: member names are plain identifiers.
    static bool SameIgnoringCase(std::string_view a, std::string_view b);
    void Problem(std::string_view what);
    void Register(Document::View id, void* address, std::type_index type);
    // Forgets the ids registered since the mark (the size of idOrder then).
    void ForgetIdsSince(std::size_t mark);
    void ReportRepeatedKey(Document::View object);
    // The same for records whose keys match without regard to case: "id" and "Id" are then one key given twice.
    void ReportRepeatedKeyIgnoringCase(Document::View object);

    // Reads, and notes "unexpected <kind>" when the value did not fit and nothing more precise was noted.
    // True only when the read took the value without any problem inside it.
    template <class T> bool ReadOrReport(T& target, Document::View json, MemberRule rule = MemberRule::Default) {
        const int before = report.problems;
        if (!Read(target, json, rule) && report.problems == before) {
            Problem("unexpected " + std::string(json.KindName()));
        }
        return report.problems == before;
    }
    template <class T> bool ReadElementOrReport(T& element, Document::View json) {
        const int before = report.problems;
        if (!ReadElement(element, json) && report.problems == before) {
            Problem("unexpected " + std::string(json.KindName()));
        }
        return report.problems == before;
    }
    // The object read under the id of a {"$ref": id} object, or none with a problem noted.
    const Target* Resolve(Document::View reference);

    template <class T> T* ResolveAs(Document::View reference) {
        const Target* found = Resolve(reference);
        if (found == nullptr) {
            return nullptr;
        }
        if (found->type != std::type_index(typeid(T))) {
            Problem("reference to an object of another kind");
            return nullptr;
        }
        return static_cast<T*>(found->address);
    }

    // A reference where a value is held gives that value a copy of the object referred to.
    template <class T> void CopyReferenced(T& target, Document::View reference) {
        if constexpr (std::is_copy_assignable_v<T>) {
            if (T* source = ResolveAs<T>(reference)) {
                target = *source;
            }
        } else {
            Problem("reference to an object that cannot be shared here");
        }
    }

    template <class E> static bool InEnumRange(std::underlying_type_t<E> number) {
        if constexpr (RangedEnum<E>) {
            return number >= static_cast<std::underlying_type_t<E>>(EnumRange<E>::FIRST) &&
                   number <= static_cast<std::underlying_type_t<E>>(EnumRange<E>::LAST);
        }
        return true;
    }

    template <class E> bool ReadEnum(E& target, Document::View json) {
        using Underlying = std::underlying_type_t<E>;
        if (json.IsString()) {
            if (const auto named = EnumFromName<E>(json.Text())) {
                target = *named;
                return true;
            }
            return false;
        }
        Underlying number{};
        if (!ReadInteger(number, json)) {
            return false;
        }
        if (!InEnumRange<E>(number)) {
            return false;
        }
        target = static_cast<E>(number);
        return true;
    }

    template <class I> static bool ReadInteger(I& target, Document::View json) {
        if (json.GetKind() == Document::Kind::Integer) {
            const std::int64_t number = json.Integer();
            if (!std::in_range<I>(number)) {
                return false;
            }
            target = static_cast<I>(number);
            return true;
        }
        if (json.GetKind() == Document::Kind::Unsigned) {
            const std::uint64_t number = json.Unsigned();
            if (!std::in_range<I>(number)) {
                return false;
            }
            target = static_cast<I>(number);
            return true;
        }
        if (json.GetKind() == Document::Kind::Float) {
            const double number = json.Number();
            // Whole numbers only, inside [min, 2^digits): both bounds are exact as doubles. Beyond 2^53 a double
            // no longer tells neighbouring integers apart (an integer text below the 64-bit range parses as the
            // double -2^63), so such a number is refused rather than guessed.
            const double lowest = static_cast<double>(std::numeric_limits<I>::min());
            const double pastHighest = std::ldexp(1.0, std::numeric_limits<I>::digits);
            const double pastExact = std::ldexp(1.0, std::numeric_limits<double>::digits);
            if (!std::isfinite(number) || std::trunc(number) != number || number < lowest || number >= pastHighest ||
                std::fabs(number) > pastExact) {
                return false;
            }
            target = static_cast<I>(number);
            return true;
        }
        return false;
    }

    template <class F> static bool ReadFloating(F& target, Document::View json) {
        if (json.IsNumber()) {
            const double number = json.Number();
            if (!std::isfinite(number)) {
                return false;
            }
            if constexpr (std::is_same_v<F, float>) {
                // The largest float's shortest text (3.4028235E+38) is above the largest float but below the
                // point where rounding gives infinity; only a number at or past that point does not fit.
                const double overflow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
                if (std::fabs(number) >= overflow) {
                    return false;
                }
            }
            target = static_cast<F>(number);
            return true;
        }
        if (json.IsString()) {
            const std::string_view text = json.Text();
            if (text == "NaN") {
                target = std::numeric_limits<F>::quiet_NaN();
            } else if (text == "Infinity") {
                target = std::numeric_limits<F>::infinity();
            } else if (text == "-Infinity") {
                target = -std::numeric_limits<F>::infinity();
            } else {
                return false;
            }
            return true;
        }
        return false;
    }

    static bool ReadTime(DateTime& target, Document::View json) {
        if (!json.IsString()) {
            return false;
        }
        auto parsed = DateTime::ParseIso(json.Text());
        if (!parsed) {
            return false;
        }
        target = *parsed;
        return true;
    }

    template <class T> bool ReadOptional(std::optional<T>& target, Document::View json, MemberRule rule) {
        if (json.IsNull()) {
            if (!(rule == MemberRule::KeepLiveOnNull && target.has_value())) {
                target.reset();
            }
            return true;
        }
        const bool created = !target.has_value();
        if (created) {
            target.emplace();
        }
        const std::size_t mark = idOrder.size();
        if (!Read(*target, json, rule)) {
            if (created) {
                ForgetIdsSince(mark);
                target.reset();
            }
            return false;
        }
        return true;
    }

    template <class P> bool ReadOwned(P& target, Document::View json, MemberRule rule) {
        using T = typename P::element_type;
        if (json.IsNull()) {
            if (!(rule == MemberRule::KeepLiveOnNull && target != nullptr)) {
                target.reset();
            }
            return true;
        }
        bool created = false;
        if (target == nullptr) {
            if constexpr (std::is_default_constructible_v<T>) {
                if constexpr (Detail::IsUniquePtr<P>::value) {
                    target = std::make_unique<T>();
                } else {
                    target = std::make_shared<T>();
                }
                created = true;
            } else {
                Problem("no object to fill");
                return true;
            }
        }
        const std::size_t mark = idOrder.size();
        if (!Read(*target, json)) {
            if (created) {
                ForgetIdsSince(mark);
                target.reset();
            }
            return false;
        }
        return true;
    }

    // A pointer to an object owned elsewhere: only a reference or an object that is already there can be read.
    template <class T> bool ReadBorrowed(T*& target, Document::View json) {
        if (json.IsNull()) {
            target = nullptr;
            return true;
        }
        if (!json.IsObject()) {
            return false;
        }
        if (IsReference(json)) {
            // A reference that does not resolve keeps the pointer as it was (noted as a problem).
            T* const resolved = ResolveAs<T>(json);
            if (resolved == nullptr) {
                return false;
            }
            target = resolved;
            return true;
        }
        if (target == nullptr) {
            Problem("an object where only a reference can be kept");
            return true;
        }
        return Read(*target, json);
    }

    // An element of a list, set or map. A null is taken only where an element can own nothing; a borrowed
    // pointer element always names an object (a city of a route), so a null there is a problem.
    template <class T> bool ReadElement(T& element, Document::View json) {
        if constexpr (!Detail::NULLABLE<T> || std::is_pointer_v<T>) {
            if (json.IsNull()) {
                return false;
            }
        }
        return Read(element, json);
    }

    template <class T, class A> bool ReadList(std::vector<T, A>& target, Document::View json, MemberRule rule) {
        static_assert(!std::is_same_v<T, bool>, "use std::array<bool, N> or a record");
        if (json.IsNull()) {
            return true;
        }
        if (!json.IsArray()) {
            return false;
        }
        if (rule == MemberRule::ReplaceOnRead) {
            target.clear();
        }
        // Room first, so the elements keep the addresses at which their "$id" was registered.
        target.reserve(target.size() + json.Size());
        path.push_back("[]");
        for (const Document::View element : json) {
            const std::size_t mark = idOrder.size();
            target.emplace_back();
            if (!ReadElementOrReport(target.back(), element)) {
                ForgetIdsSince(mark);
                target.pop_back();
            }
        }
        path.pop_back();
        return true;
    }

    template <class T, std::size_t N> bool ReadArray(std::array<T, N>& target, Document::View json) {
        if (json.IsNull()) {
            return true;
        }
        if (!json.IsArray()) {
            return false;
        }
        // The stored array replaces this one; the record's length is kept, missing slots get their default.
        target = {};
        path.push_back("[]");
        std::size_t at = 0;
        for (const Document::View element : json) {
            if (at == N) {
                Problem("more elements than the array holds");
                break;
            }
            ReadElementOrReport(target[at], element);
            ++at;
        }
        path.pop_back();
        return true;
    }

    template <class T> bool ReadSet(OrderedSet<T>& target, Document::View json) {
        if (json.IsNull()) {
            return true;
        }
        if (!json.IsArray()) {
            return false;
        }
        path.push_back("[]");
        for (const Document::View element : json) {
            T value{};
            if (ReadElementOrReport(value, element)) {
                target.Add(value);
            }
        }
        path.pop_back();
        return true;
    }

    template <class K> static bool ReadKey(K& key, std::string_view text) {
        if constexpr (std::is_same_v<K, std::string>) {
            key = std::string(text); // The key text itself, whatever quotes or backslashes it holds.
            return true;
        } else if constexpr (std::is_enum_v<K>) {
            if (const auto named = EnumFromName<K>(text)) {
                key = *named;
                return true;
            }
            std::underlying_type_t<K> number{};
            if (!ParseDecimal(text, number) || !InEnumRange<K>(number)) {
                return false;
            }
            key = static_cast<K>(number);
            return true;
        } else if constexpr (std::is_integral_v<K>) {
            return ParseDecimal(text, key);
        } else {
            static_assert(sizeof(K) == 0, "map keys are texts, integers or enumerations");
        }
    }

    template <class I> static bool ParseDecimal(std::string_view text, I& number) {
        const char* begin = text.data();
        const char* end = begin + text.size();
        const auto [stop, error] = std::from_chars(begin, end, number);
        return error == std::errc() && stop == end;
    }

    template <class K, class V> bool ReadMap(OrderedMap<K, V>& target, Document::View json, MemberRule rule) {
        if (rule == MemberRule::PopulateEntries && !json.IsObject()) {
            failure = "Did Not Expect that"; // These maps are read from an object only, never from null.
            return true;
        }
        if (json.IsNull()) {
            return true;
        }
        if (!json.IsObject()) {
            return false;
        }
        if (IsReference(json)) {
            CopyReferenced(target, json);
            return true;
        }
        ReportRepeatedKey(json);
        // Keys already read from this object: two texts that name one key ("0" and "Coins", "1" and "01") would
        // read the second entry over the first, freeing an object that an "$id" may already point to.
        std::unordered_set<K> seen;
        seen.reserve(json.Size());
        for (const Document::View entry : json) {
            const std::string_view text = entry.Key();
            if (!text.empty() && text[0] == '$') {
                if (text == "$id" && rule != MemberRule::PopulateEntries) {
                    Register(entry, &target, typeid(OrderedMap<K, V>));
                }
                continue;
            }
            path.push_back(text);
            K key{};
            if (!ReadKey(key, text)) {
                Problem("unreadable key");
            } else if (!seen.insert(key).second) {
                Problem("a key that names an entry read before");
            } else if (rule == MemberRule::PopulateEntries && entry.IsNull()) {
                Problem("unexpected null"); // These maps hold live objects; an entry never becomes null.
            } else if (V* existing = rule == MemberRule::PopulateEntries ? target.Find(key) : nullptr) {
                ReadElementOrReport(*existing, entry);
            } else {
                const std::size_t mark = idOrder.size();
                auto made = std::make_unique<typename OrderedMap<K, V>::Entry>(key, V{});
                bool fits = ReadElementOrReport(made->second, entry);
                if constexpr (requires { SaveEntryFitsKey(key, made->second); }) {
                    if (fits && !SaveEntryFitsKey(key, made->second)) {
                        Problem("an entry that does not match its key");
                        fits = false;
                    }
                }
                if (fits) {
                    target.Put(std::move(made));
                } else {
                    ForgetIdsSince(mark); // The earlier entry stays; nothing may point into the dropped one.
                }
            }
            path.pop_back();
        }
        return true;
    }

    template <class T> bool ReadRecord(T& target, Document::View json) {
        if (json.IsNull()) {
            return true; // A held object cannot become null; it stays live.
        }
        if (!json.IsObject()) {
            return false;
        }
        if (IsReference(json)) {
            CopyReferenced(target, json);
            return true;
        }
        // A record that reads keys without regard to case says so, as payloads written by hand do.
        constexpr bool ignoreCase = requires { requires T::JSON_KEYS_IGNORE_CASE; };
        if constexpr (ignoreCase) {
            ReportRepeatedKeyIgnoringCase(json);
        } else {
            ReportRepeatedKey(json);
        }
        for (const Document::View member : json) {
            if (!failure.empty()) {
                break; // The read has failed; nothing more is taken from the text.
            }
            const std::string_view key = member.Key();
            if (!key.empty() && key[0] == '$') {
                if (key == "$id") {
                    Register(member, &target, typeid(T));
                }
                continue;
            }
            Matcher matcher{*this, key, member, ignoreCase};
            target.Members(matcher);
        }
        if constexpr (requires { target.OnDeserialized(); }) {
            target.OnDeserialized();
        }
        return true;
    }

    std::unordered_map<std::string_view, Target> ids; // Keys point into the document being read.
    std::vector<std::string_view> idOrder;            // The keys of ids, in the order they were registered.
    std::vector<std::string_view> path;
    ReadReport report;
    std::string failure;
};

} // namespace Engine::Json
