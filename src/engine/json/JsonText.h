#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace Engine::Json {

// A parsed JSON document; objects keep their keys in text order, which the populating reader relies on.
using Value = nlohmann::ordered_json;

// Never throws: a malformed text gives the parser's message.
[[nodiscard]] Result<Value> Parse(std::string_view text);
// Compact text of a document; never throws (invalid UTF-8 in a string is replaced).
std::string Dump(const Value& value);

// The text pieces of the save writer. Strings are quoted and escaped as the game's format writes them:
// quote, backslash and control characters, plus U+0085, U+2028 and U+2029; invalid UTF-8 becomes U+FFFD.
void AppendQuoted(std::string& out, std::string_view text);
void AppendInteger(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);
// Shortest text that reads back to the same value; a whole number keeps a ".0"; not-a-number and the
// infinities are the strings "NaN", "Infinity" and "-Infinity".
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);

} // namespace Engine::Json
