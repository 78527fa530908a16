/*
 * Tests panning and zooming a world camera by touch, wheel and trackpad. Most cases note which
 * world point lies under the fingers or pointer, make the gesture, and check that the same point
 * is still there. The half-height is checked beside it, since that is what zooming changes.
 */
#include <gtest/gtest.h>

#include "engine/input/CameraGesture.h"
#include "engine/render/World.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Button.h"
#include "support/SceneDriver.h"

namespace {

using Engine::Vector2;

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// A map-like world: a camera over a large area that pans and zooms under the fingers.
class PinchZoomTest : public ::testing::Test {
protected:
    PinchZoomTest() {
        world = &driver.Scene().Root().AddChild<Engine::World>("World");
        // Wide enough that no expected half-height below (50 to about 165) is cut off by a limit.
        camera().SetZoomLimits(10, 400);
        camera().SetHalfHeight(100);
        camera().SetPosition({50, 20});
        world->AddChild<Engine::CameraControl>("Map").SetBox({4000, 4000});
        driver.Step();
    }
    Engine::Camera& camera() { return world->GetCamera(); }

    KivvyTest::SceneDriver driver;
    Engine::World* world = nullptr;
};

TEST_F(PinchZoomTest, SpreadingTwoFingersZoomsAroundThePointBetweenThem) {
    // Away from the middle of the screen, so the camera has to move as well as zoom to keep the
    // point in place.
    const Vector2 centre{900, 250};
    const Vector2 under = camera().ScreenToWorld(centre);
    driver.Pinch(centre, 100, 200, 10);
    EXPECT_NEAR(camera().HalfHeight(), 50, 1e-3f) << "twice the spread, half the half-height";
    ExpectNear(camera().ScreenToWorld(centre), under, 1e-3f);

    // The spread shrinks to a third, so the half-height grows from 50 to 50 * 300 / 100 = 150.
    driver.Pinch(centre, 300, 100, 4);
    EXPECT_NEAR(camera().HalfHeight(), 150, 1e-2f);
    ExpectNear(camera().ScreenToWorld(centre), under, 1e-2f);
}

TEST_F(PinchZoomTest, OneFingerPansAndTheWorldPointStaysUnderIt) {
    const Vector2 from{300, 300};
    const Vector2 grabbed = camera().ScreenToWorld(from);
    driver.Input().PressPointer(0, from, Engine::PointerKind::Touch);
    driver.Step();
    // From the first pixel: no drag threshold on the map.
    driver.Input().MovePointer(0, from + Vector2{3, 0});
    driver.Step();
    ExpectNear(camera().ScreenToWorld(from + Vector2{3, 0}), grabbed, 1e-3f);
    driver.Input().MovePointer(0, {700, 100});
    driver.Step();
    ExpectNear(camera().ScreenToWorld({700, 100}), grabbed, 1e-3f);
    // A single finger moves the camera and leaves the zoom alone.
    EXPECT_FLOAT_EQ(camera().HalfHeight(), 100);
    driver.Input().ReleasePointer(0, {700, 100});
    driver.Step();
}

TEST_F(PinchZoomTest, TheWheelAndATrackpadPinchZoomAroundThePointer) {
    const Vector2 pointer{200, 600};
    const Vector2 under = camera().ScreenToWorld(pointer);
    driver.Wheel(pointer, 2);
    // Each of the two wheel steps divides by 1.1, giving about 82.6.
    EXPECT_NEAR(camera().HalfHeight(), 100 / (1.1f * 1.1f), 1e-3f);
    ExpectNear(camera().ScreenToWorld(pointer), under, 1e-3f);
    // A factor below 1 zooms out: dividing by 0.5 doubles the half-height to about 165.3.
    driver.Input().Pinch(pointer, 0.5f);
    driver.Step();
    EXPECT_NEAR(camera().HalfHeight(), 200 / (1.1f * 1.1f), 1e-3f);
    ExpectNear(camera().ScreenToWorld(pointer), under, 1e-3f);
}

TEST_F(PinchZoomTest, FingersOnTheInterfaceDoNotMoveTheMap) {
    auto& button = driver.Canvas().AddChild<Engine::Button>("Menu");
    button.Rect().Place({0, 0}, {0, 0}, {80, 45});
    driver.Step();
    const Vector2 before = camera().Position();
    // Starts on the button, which covers 320 x 180 screen pixels in the bottom left corner, and
    // ends outside it. Where the press began decides who owns the drag.
    driver.Drag({100, 650}, {300, 500}, 4, 0);
    ExpectNear(camera().Position(), before, 1e-6f);
}

} // namespace
