/*
 * Converts colours between float components, packed 32-bit pixels and text. Bytes become floats in
 * FromBytes and floats become bytes in ToByte, so the other conversions differ only in the order
 * of components. ParseHtml takes a name or hex digits and gives nothing for other input.
 * MultiplyArgb tints packed pixels in integers, without going through floats.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

// Rounds to nearest, so a byte turned into a float by FromBytes comes back unchanged. Components
// outside 0 to 1 land on the nearer end.
std::uint8_t ToByte(float component) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

// Gives 0 to 15 for a digit in either case and -1 for other characters.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Names must be lower-case letters, because ParseHtml folds only the input. The value is packed as
// 0xRRGGBBAA.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// The names HTML-style colour parsing understands, with their usual values.
constexpr std::array NAMED_COLORS = {
    NamedColor{"red", 0xFF0000FF},      NamedColor{"cyan", 0x00FFFFFF},      NamedColor{"blue", 0x0000FFFF},
    NamedColor{"darkblue", 0x0000A0FF}, NamedColor{"lightblue", 0xADD8E6FF}, NamedColor{"purple", 0x800080FF},
    NamedColor{"yellow", 0xFFFF00FF},   NamedColor{"lime", 0x00FF00FF},      NamedColor{"fuchsia", 0xFF00FFFF},
    NamedColor{"white", 0xFFFFFFFF},    NamedColor{"silver", 0xC0C0C0FF},    NamedColor{"grey", 0x808080FF},
    NamedColor{"gray", 0x808080FF},     NamedColor{"black", 0x000000FF},     NamedColor{"orange", 0xFFA500FF},
    NamedColor{"brown", 0xA52A2AFF},    NamedColor{"maroon", 0x800000FF},    NamedColor{"green", 0x008000FF},
    NamedColor{"olive", 0x808000FF},    NamedColor{"navy", 0x000080FF},      NamedColor{"teal", 0x008080FF},
    NamedColor{"aqua", 0x00FFFFFF},     NamedColor{"magenta", 0xFF00FFFF},
};

// The casts keep the low eight bits of each shift: 0xFFA500FF gives 255, 165, 0 and 255. Alpha is
// lowest here, while FromArgb expects it highest.
Color FromRgba(std::uint32_t rgba) {
    return Color::FromBytes(static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                            static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba));
}

} // namespace

Color Color::FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Color Color::FromArgb(std::uint32_t argb) {
    return FromBytes(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                     static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24));
}

std::uint32_t Color::ToArgb() const {
    return static_cast<std::uint32_t>(ToByte(a)) << 24 | static_cast<std::uint32_t>(ToByte(r)) << 16 |
           static_cast<std::uint32_t>(ToByte(g)) << 8 | ToByte(b);
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() != '#') {
        for (const NamedColor& named : NAMED_COLORS) {
            // Sizes are compared first, so std::equal stays within the name. Setting bit 0x20
            // turns an ASCII capital into its small letter: 'R' (0x52) becomes 'r' (0x72).
            if (named.name.size() == text.size() && std::equal(text.begin(), text.end(), named.name.begin(),
                                                               [](char x, char y) { return (x | 0x20) == y; })) {
                return FromRgba(named.rgba);
            }
        }
        return std::nullopt;
    }
    const std::string_view digits = text.substr(1);
    std::array<int, 8> values{};
    // Checked before the loop, which would otherwise write past the eight slots.
    if (digits.size() > values.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) {
            return std::nullopt;
        }
    }
    const auto byte = [&values](int high, int low) {
        return static_cast<std::uint8_t>(values[high] * 16 + values[low]);
    };
    // Times 17 repeats a hex digit: A is 10, and 170 is 0xAA. "#F80" thus equals "#FF8800".
    const auto doubled = [&values](int i) { return static_cast<std::uint8_t>(values[i] * 17); };
    switch (digits.size()) {
    case 3:
        // Forms without alpha take FromBytes' default of 255, fully opaque.
        return FromBytes(doubled(0), doubled(1), doubled(2));
    case 4:
        return FromBytes(doubled(0), doubled(1), doubled(2), doubled(3));
    case 6:
        return FromBytes(byte(0, 1), byte(2, 3), byte(4, 5));
    case 8:
        return FromBytes(byte(0, 1), byte(2, 3), byte(4, 5), byte(6, 7));
    // Other lengths have no meaning, and a lone "#" ends here too.
    default:
        return std::nullopt;
    }
}

std::string Color::ToHexRgba() const {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string text;
    for (const float component : {r, g, b, a}) {
        const std::uint8_t value = ToByte(component);
        // The high half goes first, so 165 is written as "A5".
        text += HEX[value >> 4];
        text += HEX[value & 15];
    }
    return text;
}

std::uint32_t MultiplyArgb(std::uint32_t pixel, std::uint32_t tint) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t x = (pixel >> shift) & 255;
        const std::uint32_t y = (tint >> shift) & 255;
        // Adding 127 rounds to nearest: 100 times 150 gives 59, where plain division would give
        // 58. A tint byte of 255 leaves the pixel's byte as it was, and no result exceeds 255, so
        // nothing spills into the next component.
        result |= ((x * y + 127) / 255) << shift;
    }
    return result;
}

} // namespace Engine
