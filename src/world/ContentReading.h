/*
 * Turns content files into typed values with error messages an author can act on. ReadFile and
 * ParseText give the JSON, and an EntryReader is then made over an object in it, whose typed
 * methods go through Find and return a fallback when a value is missing or wrong. Failures do not
 * stop the reading: the first one is kept in an error owned by the caller, who has to check it
 * before using the values. LoadCatalogue joins reading and parsing for a whole catalogue type.
 */
#pragma once

// Reading of the authored JSON content files: one reader per entry that names the file, the entry and the
// first rule broken. Shared by the content loaders of the world.

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Result.h"
#include "shell/CurrencyType.h"

namespace Kivvy::Content {

using Json = nlohmann::ordered_json;

template <class E, std::size_t N> using NameTable = std::array<std::pair<std::string_view, E>, N>;

// The reading side of an enum's value-name table.
template <class E, std::size_t N>
constexpr NameTable<E, N> ReadingTable(const std::pair<E, std::string_view> (&values)[N]) {
    NameTable<E, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        // The source pairs hold value then name; reading looks up by name, so the pair is turned
        // round.
        table[i] = {values[i].second, values[i].first};
    }
    return table;
}

inline constexpr NameTable<CurrencyType, std::size(CURRENCY_TYPE_NAMES)> CURRENCIES = ReadingTable(CURRENCY_TYPE_NAMES);

// "key" in quotes, built by appending only: prepending to a temporary trips a false -Wrestrict alarm in
// optimised builds.
inline std::string QuotedKey(std::string_view key) {
    std::string text;
    text.reserve(key.size() + 2);
    text += '"';
    text += key;
    text += '"';
    return text;
}

// Reads one JSON object of a content file and remembers the first rule it breaks, with the file and entry.
class EntryReader {
public:
    // The file name, the JSON and the error are held by reference or view, so they must outlive
    // the reader. Readers given the same error share it, and the first failure among them is the
    // one kept.
    EntryReader(std::string_view file, std::string entry, const Json& json, std::optional<Engine::Error>& error)
        : file(file), entry(std::move(entry)), json(json), error(error) {
        if (!json.is_object()) {
            Fail("must be an object");
        }
    }

    // False as well when the shared error was already set before this reader was made.
    bool Ok() const { return !error.has_value(); }

    void Fail(const std::string& rule) {
        if (!error) {
            error = Engine::Error{std::string(file) + ": " + entry + ": " + rule};
        }
    }

    // Every key must be one the reader knows, so a misspelt key is an error, not a silent default.
    void AllowOnly(std::initializer_list<std::string_view> keys) {
        // The constructor has already reported a value that is not an object.
        if (!json.is_object()) {
            return;
        }
        for (const auto& item : json.items()) {
            bool known = false;
            for (std::string_view key : keys) {
                known = known || item.key() == key;
            }
            if (!known) {
                Fail("unknown key \"" + item.key() + "\"");
            }
        }
    }

    // Null means that there is no such key, which is an error just when the key is required. A key
    // holding JSON null is found, and then fails the type check of the typed readers. The pointer
    // leads into the JSON itself and is valid as long as that is unchanged.
    const Json* Find(std::string_view key, bool required) {
        if (!json.is_object()) {
            return nullptr;
        }
        const auto it = json.find(std::string(key));
        if (it == json.end()) {
            if (required) {
                Fail(QuotedKey(key) + " is missing");
            }
            return nullptr;
        }
        return &*it;
    }

    std::string Text(std::string_view key, bool required, std::string fallback = {}) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        // An empty text is refused for a required key but accepted for an optional one.
        if (!value->is_string() || (required && value->get_ref<const std::string&>().empty())) {
            Fail(QuotedKey(key) + " must be a non-empty text");
            return fallback;
        }
        return value->get<std::string>();
    }

    double Number(std::string_view key, bool required, double low, double high, double fallback,
                  bool highExclusive = false) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        // Anything that is not a number becomes NaN, so the range check below refuses it with the
        // same message.
        const double number = value->is_number() ? value->get<double>() : std::nan("");
        // With low 0, high 1 and highExclusive set, 0.99 passes while 1 fails with "[0, 1)" in the
        // message.
        const bool inRange = std::isfinite(number) && number >= low && (highExclusive ? number < high : number <= high);
        if (!inRange) {
            Fail(QuotedKey(key) + " must be a number in [" + Format(low) + ", " + Format(high) +
                 (highExclusive ? ")" : "]"));
            return fallback;
        }
        return number;
    }

    std::int64_t Integer(std::string_view key, bool required, std::int64_t low, std::int64_t fallback) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        // A number written as 3.0 is stored as floating point and refused. The unsigned check
        // comes before the signed read because a value above INT64_MAX would not fit and could
        // turn negative.
        if (!value->is_number_integer() || (value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX) ||
            value->get<std::int64_t>() < low) {
            Fail(QuotedKey(key) + " must be a whole number of at least " + std::to_string(low));
            return fallback;
        }
        return value->get<std::int64_t>();
    }

    bool Flag(std::string_view key, bool fallback) {
        const Json* value = Find(key, false);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_boolean()) {
            Fail(QuotedKey(key) + " must be true or false");
            return fallback;
        }
        return value->get<bool>();
    }

    template <class E, std::size_t N>
    E Name(std::string_view key, bool required, const NameTable<E, N>& table, E fallback) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        if (value->is_string()) {
            for (const auto& [name, item] : table) {
                if (value->get_ref<const std::string&>() == name) {
                    return item;
                }
            }
        }
        // Reached by an unknown name and by a value that is not text. Names must match exactly,
        // including case, so the message lists the accepted ones.
        std::string names;
        for (const auto& [name, item] : table) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        Fail(QuotedKey(key) + " must be one of " + names);
        return fallback;
    }

    // An empty list is returned as a list, not as null, so a caller that needs entries has to
    // check the size.
    const Json* Array(std::string_view key, bool required) {
        const Json* value = Find(key, required);
        if (value != nullptr && !value->is_array()) {
            Fail(QuotedKey(key) + " must be a list");
            return nullptr;
        }
        return value;
    }

private:
    static std::string Format(double value) {
        // A stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
        std::ostringstream text;
        text << value;
        return text.str();
    }

    std::string_view file;
    std::string entry;
    const Json& json;
    std::optional<Engine::Error>& error;
};

inline std::string Quoted(const std::string& text) {
    return QuotedKey(text);
}

inline Engine::Result<Json> ParseText(std::string_view file, std::string_view text) {
    // The last argument turns exceptions off: bad input gives a discarded value, which becomes an
    // error below.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        return Engine::Error{std::string(file) + ": top level: not readable as JSON"};
    }
    return json;
}

inline Engine::Result<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return Engine::Error{path.filename().string() + ": top level: the file cannot be opened"};
    }
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) {
        return Engine::Error{path.filename().string() + ": top level: the file cannot be read"};
    }
    // An empty file is returned as an empty text, and ParseText then refuses it as unreadable
    // JSON.
    return text.str();
}

// A JSON file read and parsed, or the error of whichever step failed (both name the file).
inline Engine::Result<Json> ReadJsonFile(const std::filesystem::path& path) {
    auto text = ReadFile(path);
    if (!text) {
        return text.Error();
    }
    return ParseText(path.filename().string(), *text);
}

// A catalogue of the assets' data folder read by T::Parse; an empty one, with the error logged under the tag,
// when the file does not read.
template <class T> std::unique_ptr<T> LoadCatalogue(std::string_view file, std::string_view logTag) {
    auto text = ReadFile(Engine::Paths::AssetsFolder() / "data" / file);
    // A read error is carried into Parse's result type, so both kinds of failure take the one
    // branch below.
    auto loaded = text ? T::Parse(*text) : Engine::Result<std::unique_ptr<T>>(text.Error());
    if (!loaded) {
        Engine::Log::Error("[" + std::string(logTag) + "] " + loaded.Error().message);
        // Callers get an object even after a failure, so T needs a default constructor that makes
        // a usable empty catalogue.
        return std::make_unique<T>();
    }
    return std::move(*loaded);
}

} // namespace Kivvy::Content
