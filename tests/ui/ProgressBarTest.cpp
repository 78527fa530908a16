/*
 * Checks the progress bar first as plain numbers and then as drawn pixels. A ratio is clamped to
 * the range from 0 to 1, with not-a-number treated as 0, and becomes the fill's right anchor. The
 * second test renders a real bar and samples its colours on both sides of the fill's edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "support/HeadlessScene.h"
#include "ui/ProgressBar.h"
#include "ui/WidgetArt.h"

namespace {

TEST(ProgressBarTest, TheRatioIsKeptInsideTheBarAsItsRightAnchor) {
    struct Case {
        const char* name;
        float written;
        float read;
    };
    const Case cases[] = {
        {"a share fills that share", 0.25f, 0.25f},
        {"above one fills the bar", 1.7f, 1.0f},
        {"below zero empties it", -0.2f, 0.0f},
        {"not a number empties it", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    Kivvy::ProgressBar progress;
    Engine::Node& fill = progress.AddChild<Engine::Node>("Fill");
    // The bar refers to its fill weakly; the fill itself belongs to the bar's node as a child.
    progress.bar = Engine::Weak<Engine::Node>(&fill);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress.SetRatio(c.written);
        EXPECT_FLOAT_EQ(progress.Ratio(), c.read);
        EXPECT_FLOAT_EQ(fill.Rect().anchorMax.x, c.read);
    }
}

TEST(ProgressBarTest, TheDrawnFillCoversItsShareOfTheTrough) {
    KivvyTest::HeadlessScene scene({320, 180});
    const Engine::Assets& assets = scene.Assets();
    Kivvy::ProgressBar& progress = Kivvy::AddProgressBar(scene.Canvas(), "Bar", assets);
    // 24 pixels inside the one-pixel outline.
    progress.Rect().Place({0, 1}, {10, -10}, {26, 5});
    // Half of the 24 inner pixels is 12. The bar starts at x = 10 and its outline takes that
    // column, so the fill covers 11 to 22 and the trough begins at 23.
    progress.SetRatio(0.5f);
    scene.Step();

    const std::uint32_t fill = assets.Colors().Get("pine").ToArgb();
    const std::uint32_t trough = assets.Colors().Get("asphalt_dark").ToArgb();
    // The bar covers rows 10 to 14, so row 12 is its middle, away from the outline.
    const int middleRow = 10 + 2;
    EXPECT_EQ(scene.ArgbAt(10 + 1, middleRow), fill);
    EXPECT_EQ(scene.ArgbAt(10 + 12, middleRow), fill) << "the twelfth pixel inside";
    EXPECT_EQ(scene.ArgbAt(10 + 13, middleRow), trough);
}

} // namespace
