/*
 * Turns currencies, cargo types, numbers and C++ types into text for display, ids and logs, and
 * does small vector and polyline calculations. Both FormatNumber overloads build on Grouped, and
 * AbbreviateNumber uses one for a shortened value and the other for the plain number.
 * CacheLineLength measures a polyline once, and CachedPointAtFraction then walks that cache, so
 * the cache has to be made again when the points change.
 */
#include "shell/ExtensionMethods.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/os/Os.h"
#include "shell/StringBuilderPool.h"

namespace Kivvy {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Commas between groups of three digits.
std::string Grouped(std::string_view digits) {
    std::string text;
    text.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so the groups line up from the right: in "1234567"
        // commas go before the 2 and the 5, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

// Adds one unit in the last place of a digit string, carrying leftward; "99" becomes "100".
void IncrementDigits(std::string& digits) {
    // The decrement sits in the condition because the index is unsigned: the loop handles index 0
    // and ends without relying on a negative value. "129" becomes "130", the 9 turning to 0 and
    // the carry raising the 2.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string ExtensionMethods::GetCurrencyTypeNameAsId(CurrencyType type) {
    switch (type) {
    case CurrencyType::Coins:
        return "coins";
    case CurrencyType::Zindo:
        return "zindo";
    case CurrencyType::Scrap:
        return "scrap";
    case CurrencyType::CityKeys:
        return "city_keys";
    }
    // A number outside the enum still gets a distinct id instead of an empty one.
    return std::to_string(static_cast<int>(type));
}

// Differs from the id only where the id has an underscore; a new currency with a compound name
// needs its own case here.
std::string ExtensionMethods::GetCurrencyTypeName(CurrencyType type) {
    if (type == CurrencyType::CityKeys) {
        return "city keys";
    }
    return GetCurrencyTypeNameAsId(type);
}

// The sprite numbers do not follow the enum's values, so they cannot be computed from the type.
std::string ExtensionMethods::GetCurrencyIcon(CurrencyType type) {
    switch (type) {
    case CurrencyType::Coins:
        return "<sprite=2>";
    case CurrencyType::Zindo:
        return "<sprite=1>";
    case CurrencyType::Scrap:
        return "<sprite=11>";
    case CurrencyType::CityKeys:
        return "<sprite=0>";
    }
    return "???";
}

std::string ExtensionMethods::GetCargoTypeName(CargoType type) {
    switch (type) {
    case CargoType::Crate:
        return "crate";
    case CargoType::Animal:
        return "animal";
    case CargoType::FrozenGoods:
        return "frozen_goods";
    case CargoType::SuperHeavyLoad:
        return "super_heavy_load";
    case CargoType::Liquid:
        return "liquid";
    }
    return std::to_string(static_cast<int>(type));
}

std::string ExtensionMethods::ToSpriteGlyph(CargoType type) {
    switch (type) {
    case CargoType::Crate:
        return "<sprite=13>";
    case CargoType::Animal:
        return "<sprite=14>";
    case CargoType::FrozenGoods:
        return "<sprite=16>";
    case CargoType::SuperHeavyLoad:
        return "<sprite=17>";
    case CargoType::Liquid:
        return "<sprite=15>";
    }
    return "?";
}

std::string ExtensionMethods::AbbreviateNumber(std::int64_t n) {
    // Converting before taking the magnitude keeps the lowest 64-bit value in range.
    const float magnitude = std::fabs(static_cast<float>(n));
    // The first row whose threshold is reached wins, so the rows must run from the largest
    // threshold down. The magnitude picks the row while the signed value is divided: -1500 with an
    // order of 1000 gives "-1.50" and the prefix.
    for (const Abbreviation& row : abbreviations) {
        if (magnitude >= static_cast<float>(row.compare)) {
            return FormatNumber(static_cast<double>(n) / static_cast<double>(row.order), 2) + row.prefix;
        }
    }
    return FormatNumber(n);
}

std::string ExtensionMethods::FormatNumber(double value, int decimals) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    decimals = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    // Far more digits than kept, so the first dropped digit is the exact one and a half rounds away from zero
    // as it stands in the binary value.
    const int precision = decimals + 40;
    // At most 309 whole digits, the point and the fraction.
    char buffer[400];
    // Prints the magnitude only; the sign is added at the end, once it is known whether any digit
    // survived the rounding. At 15 decimals the text needs at most 365 characters, which fits the
    // buffer.
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", precision, std::fabs(value));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return "NaN";
    }
    const std::string_view exact(buffer, static_cast<std::size_t>(length));
    const std::size_t point = exact.find('.');
    if (point == std::string_view::npos) {
        return "NaN";
    }
    const std::string_view fraction = exact.substr(point + 1);
    std::string kept(exact.substr(0, point));
    kept += fraction.substr(0, static_cast<std::size_t>(decimals));
    // This index exists because 40 more digits than kept were printed. 0.125 at two decimals
    // becomes "0.13", while 2.675 becomes "2.67", since its binary value lies slightly below the
    // written one.
    if (fraction[static_cast<std::size_t>(decimals)] >= '5') {
        IncrementDigits(kept);
    }
    // Counted after rounding, because a carry can add a whole digit: 999.5 at no decimals goes
    // from "999" to "1000" and is then grouped as "1,000".
    const std::size_t wholeDigits = kept.size() - static_cast<std::size_t>(decimals);
    std::string text = Grouped(std::string_view(kept).substr(0, wholeDigits));
    if (decimals > 0) {
        text += '.';
        text += kept.substr(wholeDigits);
    }
    // Drops the sign of a value that rounds to nothing, so -0.001 at two decimals reads "0.00".
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    return value < 0 && !zero ? "-" + text : text;
}

std::string ExtensionMethods::FormatNumber(std::int64_t value) {
    // The magnitude in unsigned arithmetic, which holds the lowest 64-bit value.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string text = Grouped(std::to_string(magnitude));
    return value < 0 ? "-" + text : text;
}

std::string ExtensionMethods::ShortClassName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free deleter. If demangling fails,
    // the raw type name is used.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    std::string_view name =
        status == 0 && demangled ? std::string_view(demangled.get()) : std::string_view(type.name());
    // Template arguments go first, as they may hold scopes of their own: Kivvy::Box<Kivvy::Item>
    // must give "Box", not "Item>".
    name = name.substr(0, name.find('<'));
    const std::size_t scope = name.rfind("::");
    if (scope != std::string_view::npos) {
        name.remove_prefix(scope + 2);
    }
    // Copies the name, because the view points into the demangled buffer, which is freed on
    // return.
    return std::string(name);
}

std::string ExtensionMethods::TaggedLine(const std::type_info& type, std::string_view message) {
    const std::string name = ShortClassName(type);
    std::string line;
    line.reserve(name.size() + message.size() + 3);
    line += '[';
    line += name;
    line += "] ";
    line += message;
    return line;
}

bool ExtensionMethods::IsCityRelatedTaskId(std::string_view id) {
    // Compares whole ids, so "campaign_10" does not match through "campaign_1".
    return id == "campaign_1" || id == "campaign_3" || id == "campaign_7" || id == "campaign_17" || id == "campaign_21";
}

float ExtensionMethods::SumOfDistances(std::span<const Vector2> vectors, Vector2 toVector) {
    float sum = 0;
    for (const Vector2 v : vectors) {
        sum += Vector2::Distance(v, toVector);
    }
    return sum;
}

Vector2 ExtensionMethods::AverageVector(std::span<const Vector2> vectors) {
    // Without this, an empty span would divide by zero.
    if (vectors.empty()) {
        return {};
    }
    Vector2 sum;
    for (const Vector2 v : vectors) {
        sum += v;
    }
    return sum / static_cast<float>(vectors.size());
}

Engine::Color ExtensionMethods::SetAlpha(Engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

// Slot 0 holds the total length and slot i the length of the segment ending at point i. Points
// (0,0,0), (3,0,0), (3,4,0) give {7, 3, 4}. A line with fewer than two points gives a single 0.
std::vector<float> ExtensionMethods::CacheLineLength(const Engine::Polyline& line) {
    const std::size_t count = line.points.size();
    if (count < 2) {
        return {0.0f};
    }
    std::vector<float> cache(count, 0.0f);
    float total = 0;
    for (std::size_t i = 1; i < count; ++i) {
        cache[i] = Vector3::Distance(line.points[i - 1], line.points[i]);
        total += cache[i];
    }
    cache[0] = total;
    return cache;
}

Vector3 ExtensionMethods::CachedPointAtFraction(const Engine::Polyline& line, std::span<const float> cache,
                                                float fraction, Vector3& direction) {
    direction = {};
    if (line.points.empty()) {
        return line.ToWorld({});
    }
    // A cache made for another line is read only as far as both reach.
    const std::size_t count = cache.size() < line.points.size() ? cache.size() : line.points.size();
    // With no segment to walk, the first point is returned and direction stays zero.
    if (count < 2) {
        return line.ToWorld(line.points[0]);
    }
    // For the cache {7, 3, 4} and fraction 0.5 the target is 3.5: the first segment takes 3, and
    // the remaining 0.5 is an eighth of the second, giving (3, 0.5, 0) before ToWorld.
    float target = cache[0] * fraction;
    std::size_t index = count - 1;
    bool beyondTheEnd = true;
    for (std::size_t i = 1; i < count; ++i) {
        // A target exactly on a joint belongs to the segment that ends there, so direction is
        // still that segment's.
        if (target <= cache[i]) {
            index = i;
            beyondTheEnd = false;
            break;
        }
        target -= cache[i];
    }
    const Vector3 a = line.points[index - 1];
    const Vector3 b = line.points[index];
    // The full segment in the line's own space: neither normalized nor passed through ToWorld,
    // unlike the returned point.
    direction = b - a;
    // Past the whole length, what is left over is not a distance into the last segment: stay at its end.
    float t = beyondTheEnd ? 1.0f : (cache[index] > 0 ? target / cache[index] : 0.0f);
    if (!(t >= 0)) {
        t = 0; // Negative, or not a number from a fraction that was not one.
    }
    if (t > 1) {
        t = 1;
    }
    return line.ToWorld(Vector3::Lerp(a, b, t));
}

// Splits the circle into eight sectors of 45 degrees. The reference lies 67.5 degrees below the x
// axis, which puts the axis directions in the middle of their sectors: (0,1) gives 0, (1,0) gives
// 2, (0,-1) gives 4 and (-1,0) gives 6. A vector of nearly no length keeps angle 0 and also gives
// 4.
int ExtensionMethods::ToSpriteIndex(Vector2 v) {
    constexpr Vector2 REFERENCE{0.38268346f, -0.9238795f};
    constexpr float DEGREES_PER_RADIAN = 57.29578f;
    float angle = 0;
    const float squared = v.SqrMagnitude();
    if (squared >= 1e-30f) {
        float cosine = Vector2::Dot(v, REFERENCE) / std::sqrt(squared);
        if (std::isnan(cosine)) {
            cosine = 1; // Infinite components: face the reference direction.
        }
        // Rounding can push the quotient just past 1, where acos would return NaN.
        cosine = cosine < -1 ? -1 : (cosine > 1 ? 1 : cosine);
        angle = std::acos(cosine) * DEGREES_PER_RADIAN;
        // acos cannot tell the two sides apart; the sign of the cross product makes angles
        // counterclockwise of the reference negative.
        if (v.x * REFERENCE.y - v.y * REFERENCE.x < 0) {
            angle = -angle;
        }
    }
    // An angle of exactly 180 (straight against the reference) lands on 8, which is sprite 0 again.
    return static_cast<int>(std::floor((angle + 180) / 45)) % 8;
}

void ExtensionMethods::CopyToClipboard(Engine::Os& os, std::string_view text) {
    os.SetClipboard(text);
}

// Takes an rvalue, so a caller has to move a named string in and must not count on its contents
// afterwards.
void ExtensionMethods::Return(std::string&& builder) {
    StringBuilderPool::Return(std::move(builder));
}

} // namespace Kivvy
