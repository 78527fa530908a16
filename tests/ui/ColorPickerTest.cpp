/*
 * Checks how a point on the picker's chart becomes a colour: first the plain mapping from a local
 * point to a texel, then simulated presses on a built picker, which must raise the colour under
 * them and leave the last one in the preview.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"
#include "ui/ColorPicker.h"
#include "ui/WidgetArt.h"

namespace {

using Kivvy::ColorPicker;

TEST(ColorPickerTest, TheTexelUnderAPointIsTruncatedAndKeptOnTheChart) {
    struct Case {
        const char* name;
        Engine::Vector2 local; // around the rect's centre
        Engine::Vector2Int texel;
    };
    // A 64 x 32 rect showing an 8 x 4 chart: 8 units a texel.
    const Case cases[] = {
        {"the bottom-left corner", {-32, -16}, {0, 0}},
        {"the centre", {0, 0}, {4, 2}},
        {"just inside a texel's edge", {-24.01f, -8.01f}, {0, 0}},
        {"on its edge", {-24, -8}, {1, 1}},
        {"the right edge", {32, 0}, {7, 2}},
        {"the top edge", {0, 16}, {4, 3}},
        {"the top-right corner", {32, 16}, {7, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point is shifted by half the size and divided by 8: -24.01 + 32 = 7.99 stays in
        // column 0, -24 gives exactly 1, and the right edge gives 64 / 8 = 8, which is held at the
        // last column, 7.
        const Engine::Vector2Int texel = ColorPicker::TexelAt(c.local, {64, 32}, {8, 4});
        EXPECT_EQ(texel, c.texel);
    }
}

TEST(ColorPickerTest, APressOnTheChartPreviewsAndRaisesItsColour) {
    KivvyTest::SceneDriver driver({320, 180});
    ColorPicker& picker = Kivvy::AddColorPicker(driver.Canvas(), "Picker", driver.Assets());
    std::vector<Engine::Color> raised;
    const Engine::ScopedConnection link = picker.ColorPickerEvent.Add([&](Engine::Color c) { raised.push_back(c); });
    driver.Step();

    // The chart's rows hold the palette from ink (top-left) to plum (bottom-right).
    const Engine::FloatRect chart = picker.colorPaletteRect->WorldRect();
    // World rects count y upwards and presses count it down from the top, so the chart's upper
    // edge is turned over within the 180 high screen.
    const float top = 180 - (chart.y + chart.height);
    driver.PressAt({chart.x + 2, top + 2});
    driver.PressAt({chart.x + chart.width - 1, top + chart.height - 1});
    const Engine::Palette& colors = driver.Assets().Colors();
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].ToArgb(), colors.Get("ink").ToArgb());
    EXPECT_EQ(raised[1].ToArgb(), colors.Get("plum").ToArgb());
    EXPECT_EQ(picker.previewColor->GetColor().ToArgb(), colors.Get("plum").ToArgb());
}

} // namespace
