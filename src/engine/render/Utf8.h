/*
 * Converts between UTF-8 bytes and code points. To read a whole string, call NextCodePoint while i
 * is below the text's size; it reads a byte before checking, so i must be in range.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

// The code point at position i of UTF-8 text, moving i past it. Broken sequences read as U+FFFD, one byte at
// a time, so any text can be shown.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(i);
    int length = 0;
    char32_t value = 0;
    if (first < 0x80) {
        ++i;
        return first;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2;
        value = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        // The lead byte gives the length and the top bits. For E2 82 AC the value goes from 0x2 to
        // 0x82 to 0x20AC.
        length = 3;
        value = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        value = first & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Checked first so that the loop below never reads past the end.
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skips only the lead byte, so a valid character right after a cut-off sequence is
            // still read.
            ++i;
            return 0xFFFD;
        }
        value = value << 6 | (byte(i + k) & 0x3F);
    }
    i += length;
    return value;
}

// Picks the shortest form that holds the value: U+20AC is below 0x10000 and becomes E2 82 AC.
inline void AppendUtf8(std::string& text, char32_t value) {
    if (value < 0x80) {
        text += static_cast<char>(value);
    } else if (value < 0x800) {
        text += static_cast<char>(0xC0 | (value >> 6));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        text += static_cast<char>(0xE0 | (value >> 12));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (value >> 18));
        text += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
}

} // namespace Engine
