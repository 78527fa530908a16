#pragma once

#include <string>

namespace Kivvy {

class Truck;

// The arithmetic of the fleet and collection grids, kept apart from the nodes so that its edges can be checked.
class FleetGrid {
public:
    // Left and right margin that centres as many columns as fit in `width`.
    static int Margin(float width, float minPadding, float cellWidth, float spacing);
    // Columns in `width` (margins already taken off); a column that fits exactly counts.
    static int ColumnCount(float width, float cellWidth, float spacing);
    // Vertical scroll position (1 top, 0 bottom) that brings row `rows` to the top; 1 when the content does not
    // overflow the viewport (no division by a zero or negative scroll range).
    static float ShortcutPosition(int rows, float rowHeight, float gridHeight, float viewportHeight);
    // Rows above the first card of a block that starts after `cardsBefore` cards; 0 without columns.
    static int RowsBefore(int cardsBefore, int columns) { return columns > 0 ? cardsBefore / columns : 0; }
    // Share of the trip behind the truck, in [0, 1]; 0 when nothing is known about the trip.
    static float TripFill(float secondsTravelled, float remaining);
    // Collection order: rarity blocks, then owned, buyable, level-locked and premium trucks, by unlock level.
    static int CollectionSortValue(const Truck& truck, int playerLevel);
    // Case-insensitive order of two texts (ASCII letters folded); ties broken by the raw bytes so that the
    // order is total.
    static int CompareText(const std::string& a, const std::string& b);
    // City names as the ribbons write them.
    static std::string Upper(std::string text);
};

} // namespace Kivvy
