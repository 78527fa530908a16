/*
 * Turns JSON text into a document and back, and appends single strings and numbers to a growing
 * text in the save's spelling. Parsing and dumping lean on nlohmann::json, while the append
 * functions build their output by hand and only add to the end of the string they are given.
 * String output copies plain runs whole and passes the remaining bytes through an escape switch or
 * a UTF-8 check. Floating-point output takes the shortest digits from std::to_chars and then
 * adjusts their spelling. No state is kept between calls.
 */
#include "engine/json/JsonText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Engine::Json {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u";
    out += HEX_DIGITS[(code >> 12) & 0xF];
    out += HEX_DIGITS[(code >> 8) & 0xF];
    out += HEX_DIGITS[(code >> 4) & 0xF];
    out += HEX_DIGITS[code & 0xF];
}

// Length of the well-formed UTF-8 sequence starting at text[at], or 0 when it is malformed.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are not accepted as leads because they could only begin overlong forms of
    // ASCII. They end in the last branch, as do stray continuation bytes and leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Some leads narrow the range of the second byte. After 0xE0 it starts at 0xA0, and after
        // 0xF0 at 0x90, since lower values would encode a character that fits a shorter sequence.
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F; // No surrogates.
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            // F4 8F BF BF is U+10FFFF, the last code point, so a higher second byte is out of
            // range.
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // Has to come before the reads below: a sequence cut off by the end of the text counts as
    // malformed and its absent bytes are never touched.
    if (at + length > text.size()) {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Expects the to_chars text of a finite number. "5" becomes "5.0", "1e+05" becomes "1E+05" and
// "0.25" stays as it is, because a point or an exponent already marks the number as floating.
void AppendShortest(std::string& out, const char* begin, const char* end) {
    bool hasMark = false;
    for (const char* c = begin; c != end; ++c) {
        if (*c == 'e') {
            out += 'E'; // The format writes exponents in capitals ("1E+20").
            hasMark = true;
            continue;
        }
        if (*c == '.') {
            hasMark = true;
        }
        out += *c;
    }
    if (!hasMark) {
        out += ".0";
    }
}

// Being a template keeps the precision of the argument: 0.1f comes out as 0.1, while widening it
// to double first would give 0.10000000149011612.
template <class F> void AppendFloating(std::string& out, F value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) {
        out += "0.0";
        return;
    }
    AppendShortest(out, buffer, end);
}

} // namespace

Result<Value> Parse(std::string_view text) {
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& failure) {
        return Error{failure.what()};
    }
}

std::string Dump(const Value& value) {
    // The indent of -1 selects the compact form, and false keeps non-ASCII characters as UTF-8
    // instead of escaping them.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        // Plain characters go out in one piece.
        std::size_t run = at;
        while (run < text.size()) {
            const unsigned char plain = static_cast<unsigned char>(text[run]);
            if (plain < 0x20 || plain >= 0x80 || plain == '"' || plain == '\\') {
                break;
            }
            ++run;
        }
        out.append(text.data() + at, run - at);
        at = run;
        // The text ended with a plain run, so there is no byte left to inspect.
        if (at == text.size()) {
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    AppendUnicodeEscape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            // Only one byte is skipped, so scanning resumes right after it: the bytes C3 28 give
            // U+FFFD and then an ordinary "(". One broken sequence can therefore yield several
            // replacements.
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        const std::string_view sequence = text.substr(at, length);
        if (sequence == "\xC2\x85") {
            out += "\\u0085";
        } else if (sequence == "\xE2\x80\xA8") {
            out += "\\u2028";
        } else if (sequence == "\xE2\x80\xA9") {
            out += "\\u2029";
        } else {
            out += sequence;
        }
        at += length;
    }
    out += '"';
}

void AppendInteger(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the buffer is large enough.
    // No terminator is written; the returned pointer marks the end.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendFloat(std::string& out, float value) {
    AppendFloating(out, value);
}

void AppendDouble(std::string& out, double value) {
    AppendFloating(out, value);
}

} // namespace Engine::Json
