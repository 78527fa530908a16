/*
 * Pure arithmetic and ordering rules for laying out and sorting truck cards, with no state between
 * calls. Margin is worked out first, and ColumnCount then takes the width that is left once both
 * margins are off. The float guards are written so that NaN or degenerate sizes end in a fixed
 * fallback instead of reaching an integer cast.
 */
#include "fleet/FleetGrid.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "fleet/Truck.h"

namespace Kivvy {

int FleetGrid::Margin(float width, float minPadding, float cellWidth, float spacing) {
    const float step = cellWidth + spacing;
    // Space left after the paddings and one column. Width 1000, padding 20, cells 200, spacing 10:
    // 760 left, 130 after whole steps of 210, margin 85; ColumnCount(830, 200, 10) then gives 4.
    float left = width - 2 * minPadding - cellWidth;
    if (step > 0 && left >= step) {
        left = std::fmod(left, step); // what the column-by-column loop leaves, without looping on huge widths
    }
    if (std::isnan(left)) {
        left = 0;
    }
    return static_cast<int>(std::floor(minPadding + left / 2));
}

int FleetGrid::ColumnCount(float width, float cellWidth, float spacing) {
    // The negated comparisons also catch NaN, which a plain "<" would let through.
    if (!(cellWidth > 0) || !(width >= cellWidth)) {
        return 0;
    }
    const float step = cellWidth + spacing;
    if (!(step > 0)) {
        return 1;
    }
    return 1 + static_cast<int>(std::floor((width - cellWidth) / step));
}

float FleetGrid::ShortcutPosition(int rows, float rowHeight, float gridHeight, float viewportHeight) {
    const float range = gridHeight - viewportHeight;
    if (!(range > 0)) {
        return 1;
    }
    const float share = rowHeight * static_cast<float>(rows) / range;
    if (std::isnan(share) || share < 0) {
        return 1;
    }
    return 1 - std::min(share, 1.0f);
}

float FleetGrid::TripFill(float secondsTravelled, float remaining) {
    // A NaN survives this max, but then fails the total > 0 test and yields 0. With 30 s travelled
    // and 90 s remaining the fill is 0.25.
    remaining = std::max(remaining, 0.0f);
    const float total = secondsTravelled + remaining;
    if (!(total > 0)) {
        return 0;
    }
    return std::clamp(1 - remaining / total, 0.0f, 1.0f);
}

int FleetGrid::CollectionSortValue(const Truck& truck, int playerLevel) {
    // An owned Epic truck of unlock level 12 gets 2012, an unowned premium Rare one 1312. The
    // groups stay apart only while unlock levels are below 100.
    int value = truck.unlockLevel;
    if (!truck.Owned()) {
        value += truck.isPremium ? 300 : playerLevel < truck.unlockLevel ? 200 : 100;
    }
    switch (truck.rarity) {
    case VehicleRarity::Rare: value += 1000; break;
    case VehicleRarity::Epic: value += 2000; break;
    case VehicleRarity::Legendary: value += 3000; break;
    default: break;
    }
    return value;
}

int FleetGrid::CompareText(const std::string& a, const std::string& b) {
    // The cast matters: tolower is undefined for negative char values, which bytes outside ASCII
    // can be.
    const auto fold = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = fold(a[i]);
        const int y = fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a < b ? -1 : a == b ? 0 : 1;
}

std::string FleetGrid::Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace Kivvy
