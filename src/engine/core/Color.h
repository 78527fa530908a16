#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// A colour with components from 0 to 1. Drawing multiplies a picture's pixels by it.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
    // 0xAARRGGBB, the pixel format of textures and screenshots.
    static Color FromArgb(std::uint32_t argb);
    std::uint32_t ToArgb() const;

    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", "teal"...).
    static std::optional<Color> ParseHtml(std::string_view text);
    // Eight hex digits, RRGGBBAA, without "#".
    std::string ToHexRgba() const;

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color Lerp(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend bool operator==(Color, Color) = default;
};

// Multiplies two 0xAARRGGBB pixels component-wise.
std::uint32_t MultiplyArgb(std::uint32_t pixel, std::uint32_t tint);

} // namespace Engine
