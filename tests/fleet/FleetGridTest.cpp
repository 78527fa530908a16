// The arithmetic of the fleet and collection grids: margins, columns, shortcut positions, the trip's fill, the
// catalogue's order and the text collation the fleet sorts by.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fleet/FleetGrid.h"
#include "fleet/Truck.h"

using namespace Kivvy;

TEST(FleetGridTest, MarginsCentreTheColumnsThatFit) {
    struct Case {
        float width, padding, cell, spacing;
        int margin;
    };
    const Case cases[] = {
        {448, 9, 100, 10, 9},   // 4 columns fill it exactly
        {448, 9, 100, 0, 24},   // 4 columns of 400: 2 x 24 around them
        {118, 9, 100, 10, 9},   // exactly one column
        {90, 9, 100, 10, -5},    // narrower than a cell: the margins shrink as they do in the loop
        {1e9f, 9, 100, 10, 9 + static_cast<int>(std::fmod(1e9f - 118, 110.0f) / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(FleetGrid::Margin(c.width, c.padding, c.cell, c.spacing), c.margin);
    }
}

TEST(FleetGridTest, ColumnsCountAColumnThatFitsExactly) {
    struct Case {
        float width, cell, spacing;
        int columns;
    };
    const Case cases[] = {
        {430, 100, 10, 4}, // 448 wide with 9 px margins: the last column fits to the pixel
        {429, 100, 10, 3},
        {100, 100, 10, 1},
        {99, 100, 10, 0},
        {0, 100, 10, 0},
        {300, 0, 10, 0}, // no cell size: no columns rather than an endless count
        {std::numeric_limits<float>::quiet_NaN(), 100, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(FleetGrid::ColumnCount(c.width, c.cell, c.spacing), c.columns);
    }
}

TEST(FleetGridTest, ShortcutsJumpByWholeRowsAndNeverGiveNaN) {
    // 10 common, 6 rare, 5 epic in 4 columns: rare starts after 2 rows, epic after 4.
    EXPECT_EQ(FleetGrid::RowsBefore(10, 4), 2);
    EXPECT_EQ(FleetGrid::RowsBefore(16, 4), 4);
    EXPECT_EQ(FleetGrid::RowsBefore(16, 0), 0);
    struct Case {
        int rows;
        float rowHeight, gridHeight, viewport, position;
    };
    const Case cases[] = {
        {2, 50, 300, 100, 0.5f},
        {4, 50, 300, 100, 0.0f}, // past the end: the bottom
        {0, 50, 300, 100, 1.0f},
        {2, 50, 100, 100, 1.0f}, // content as tall as the viewport
        {2, 50, 80, 100, 1.0f},  // shorter than the viewport
        {-1, 50, 300, 100, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, grid " << c.gridHeight);
        const float position = FleetGrid::ShortcutPosition(c.rows, c.rowHeight, c.gridHeight, c.viewport);
        EXPECT_FALSE(std::isnan(position));
        EXPECT_FLOAT_EQ(position, c.position);
    }
}

TEST(FleetGridTest, TripFillStaysWithinTheBar) {
    struct Case {
        float travelled, remaining, fill;
    };
    const Case cases[] = {
        {30, 90, 0.25f}, {0, 100, 0}, {100, 0, 1}, {0, 0, 0}, {100, -5, 1}, {0, -5, 0},
        {std::numeric_limits<float>::quiet_NaN(), 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.travelled << " / " << c.remaining);
        EXPECT_FLOAT_EQ(FleetGrid::TripFill(c.travelled, c.remaining), c.fill);
    }
}

TEST(FleetGridTest, CollectionKeyOrdersRarityThenAvailabilityThenLevel) {
    struct Case {
        VehicleRarity rarity;
        bool premium;
        int unlockLevel, value;
    };
    // Player level 5, none owned.
    const Case cases[] = {
        {VehicleRarity::Common, false, 3, 103},    // buyable
        {VehicleRarity::Common, false, 7, 207},    // level-locked
        {VehicleRarity::Common, true, 1, 301},     // premium
        {VehicleRarity::Rare, false, 5, 1105},     // buyable at exactly the level
        {VehicleRarity::Epic, false, 9, 2209},
        {VehicleRarity::Legendary, true, 0, 3300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Truck truck;
        truck.rarity = c.rarity;
        truck.isPremium = c.premium;
        truck.unlockLevel = c.unlockLevel;
        EXPECT_EQ(FleetGrid::CollectionSortValue(truck, 5), c.value);
    }
}

TEST(FleetGridTest, TextCollationIsCaseInsensitiveAndTotal) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"alpha", "Beta", -1}, {"Beta", "alpha", 1}, {"DENVER", "boise", 1}, {"Ab", "abc", -1},
        {"Ab", "ab", -1},      {"ab", "Ab", 1},      {"same", "same", 0},    {"", "a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(FleetGrid::CompareText(c.a, c.b), c.order);
    }
}
