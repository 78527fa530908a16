/*
 * Checks how a canvas picks its whole-number scale from the screen size, and how a root canvas
 * turns that scale into its own size. The second test is one running story: it takes a single
 * scene through several screen sizes, so the change count and the scale carry over from one check
 * to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"

namespace {

TEST(CanvasTest, ScaleIsTheLargestWholeNumberThatFitsTheReference) {
    struct Case {
        Engine::Vector2Int screen;
        int scale;
    };
    // The table fits a 320 x 180 reference: 2560 x 1080 holds it 8 times across but 6 times up, so
    // the smaller count wins, and 300 x 170 would give 0, which is raised to 1.
    const Case cases[] = {
        {{320, 180}, 1},  {{1280, 720}, 4}, {{1366, 768}, 4}, {{1920, 1080}, 6}, {{2560, 1080}, 6},
        {{720, 1280}, 2}, {{639, 359}, 1},  {{300, 170}, 1},  {{100, 1000}, 1},  {{1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        EXPECT_EQ(Engine::Canvas::FitScale(c.screen), c.scale);
    }
}

TEST(CanvasTest, RootCanvasCoversTheScreenInArtPixelsAndReportsChanges) {
    Engine::FrameClock clock;
    Engine::Scene scene("Canvas", clock);
    scene.SetScreen({1366, 768}, {10, 0, 1346, 768});
    auto& canvas = scene.Root().AddChild<Engine::Canvas>();
    auto& nested = canvas.AddChild<Engine::Canvas>("Nested");
    nested.Rect().Stretch(8, 8, 8, 8);
    int changes = 0;
    Engine::ScopedConnection link = canvas.onChanged.Add([&changes](Engine::Canvas&) { ++changes; });

    EXPECT_TRUE(canvas.IsRootCanvas());
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(canvas.ScaleFactor(), 4);
    EXPECT_EQ(canvas.Size(), (Engine::Vector2{341.5f, 192}));
    EXPECT_EQ(canvas.WorldRect(), (Engine::FloatRect{0, 0, 1366, 768})) << "world space is screen pixels";
    EXPECT_EQ(canvas.SafeArea(), (Engine::IntRect{10, 0, 1346, 768}));
    // The margins of 8 are art pixels, so at scale 4 they take 32 screen pixels from each side.
    EXPECT_EQ(nested.WorldRect(), (Engine::FloatRect{32, 32, 1366 - 64, 768 - 64})) << "a nested canvas is a node";

    scene.SetScreen({1366, 768}, {10, 0, 1346, 768});
    EXPECT_EQ(changes, 0) << "nothing changed";
    scene.SetScreen({640, 360});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(canvas.ScaleFactor(), 2);
    EXPECT_EQ(canvas.Size(), (Engine::Vector2{320, 180}));

    canvas.SetScaleFactor(1);
    EXPECT_EQ(changes, 2);
    scene.SetScreen({1280, 720});
    EXPECT_EQ(canvas.ScaleFactor(), 1) << "a fixed scale stays when the screen changes";
    EXPECT_EQ(canvas.Size(), (Engine::Vector2{1280, 720}));
    canvas.FollowScreen();
    EXPECT_EQ(canvas.ScaleFactor(), 4);
    // Screen y counts down from the top and world y counts up, so 20 becomes 720 - 20 = 700.
    EXPECT_EQ(canvas.ScreenToWorld({10, 20}), (Engine::Vector2{10, 700}));
}

} // namespace
