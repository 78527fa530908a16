/*
 * Builds a scene with a canvas and a scaler child, sets the screen and safe area, and checks the
 * whole-number scale that results. The scaler makes its first fit on activation and picks up a
 * later screen change on a scene update, so the tests set the screen, activate or update, and only
 * then read the scale. One test covers the scale itself, the other how a node is laid over the
 * safe area.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "ui/CanvasPixelScaler.h"

namespace {

using Kivvy::CanvasPixelScaler;

TEST(CanvasPixelScalerTest, ScaleIsTheWholeNumberFitOfTheReference) {
    struct Case {
        const char* name;
        Engine::Vector2Int screen;
        Engine::IntRect safeArea;
        int scale;
        bool tooSmall;
    };
    // The reference is 320 x 180 and the smaller quotient wins, rounded down: 720 / 320 = 2.25
    // gives 2 in portrait, and a safe width of 1152 / 320 = 3.6 gives 3 although the full 1280
    // would give 4. The quotient 300 / 320 is below one, so the scale is held at 1 and a message
    // is logged.
    const Case cases[] = {
        {"portrait 720 x 1280", {720, 1280}, {0, 0, 720, 1280}, 2, false},
        {"landscape 1280 x 720", {1280, 720}, {0, 0, 1280, 720}, 4, false},
        {"a notch narrows the width", {1280, 720}, {64, 0, 1152, 720}, 3, false},
        {"narrower than the reference", {300, 600}, {0, 0, 300, 600}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture capture;
        Engine::FrameClock clock;
        Engine::Scene scene("Scale", clock);
        scene.SetScreen(c.screen, c.safeArea);
        auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
        auto& scaler = canvas.AddChild<CanvasPixelScaler>();
        int changes = 0;
        // Connected before activation so that the first fit is counted too.
        Engine::ScopedConnection link = scaler.onCanvasChanged.Add([&changes](CanvasPixelScaler&) { ++changes; });
        scene.Activate();
        scene.Update();
        EXPECT_EQ(scaler.ScaleFactor(), c.scale);
        EXPECT_EQ(canvas.ScaleFactor(), c.scale);
        EXPECT_EQ(changes, 1) << "once, and not again while nothing changes";
        EXPECT_EQ(capture.Count("to fit the reference resolution"), c.tooSmall ? 1 : 0) << "once per screen size";
    }
}

TEST(CanvasPixelScalerTest, SafeAreaSpansTheInsetWidthAndTheFullHeight) {
    Engine::FrameClock clock;
    Engine::Scene scene("SafeArea", clock);
    scene.SetScreen({1280, 720}, {64, 0, 1150, 700});
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    auto& scaler = canvas.AddChild<CanvasPixelScaler>();
    auto& area = canvas.AddChild<Engine::Node>("Area");
    scene.Activate();
    ASSERT_EQ(scaler.ScaleFactor(), 3);
    scaler.SetSafeArea(&area);
    EXPECT_EQ(area.Rect().anchorMin, (Engine::Vector2{0, 0}));
    EXPECT_EQ(area.Rect().pivot, (Engine::Vector2{0, 0}));
    EXPECT_FLOAT_EQ(area.Rect().anchoredPosition.x, 64.0f / 3.0f);
    // The width 1150 / 3 is cut to 383, while the height comes from the full 720 / 3 = 240 and not
    // from the safe 700.
    EXPECT_EQ(area.Rect().sizeDelta, (Engine::Vector2{383, 240}));
    scaler.SetSafeArea(nullptr);

    int changes = 0;
    Engine::ScopedConnection link = scaler.onCanvasChanged.Add([&changes](CanvasPixelScaler&) { ++changes; });
    scene.SetScreen({720, 1280});
    scene.Update();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scaler.ScaleFactor(), 2);
}

} // namespace
