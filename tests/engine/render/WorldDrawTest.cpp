/*
 * Checks the camera's arithmetic on its own and then what a world drawn through it puts on the
 * screen. The camera tests convert points, clamp the view and zoom without a scene. The world
 * tests place sprites, lines and labels under a world node and either read pixels after a step or
 * compare recorded draw calls, mostly moving the camera between two draws to see the result follow
 * it. World and viewport heights grow upwards, while screen rows grow downwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/TiledImage.h"
#include "engine/render/World.h"
#include "engine/render/WorldSprite.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "support/RecordingRenderer.h"
#include "support/SceneDriver.h"

namespace {

using Engine::Vector2;

// The default tolerance absorbs float rounding in the conversions; in screen pixels it is still
// far below one pixel.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(CameraTest, ConvertsBetweenWorldViewportAndScreen) {
    Engine::Camera camera;
    camera.SetViewport({1280, 720});
    camera.SetHalfHeight(90);
    camera.SetPosition({100, 50});
    // 720 pixels show 2 x 90 units, so a unit is 4 pixels, and the 1280 pixels across show 320
    // units, half of them to each side.
    EXPECT_FLOAT_EQ(camera.HalfWidth(), 160);
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 4);
    struct Case {
        Vector2 world;
        Vector2 viewport;
        Vector2 screen;
    };
    // Centre, lower-left corner, upper-right corner and one point between. The last lies 10 right
    // and 5 above the centre: 40 pixels right gives 680 and 20 up gives 340, or 10 / 320 and 5 /
    // 180 beyond the viewport's middle.
    const Case cases[] = {
        {{100, 50}, {0.5f, 0.5f}, {640, 360}},
        {{-60, -40}, {0, 0}, {0, 720}},
        {{260, 140}, {1, 1}, {1280, 0}},
        {{110, 55}, {0.53125f, 0.52777778f}, {680, 340}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.x);
        ExpectNear(camera.WorldToViewport(c.world), c.viewport);
        ExpectNear(camera.WorldToScreen(c.world), c.screen);
        ExpectNear(camera.ScreenToWorld(c.screen), c.world);
        ExpectNear(camera.ViewportToWorld(c.viewport), c.world);
    }
}

TEST(CameraTest, StaysInsideItsBoundsAndZoomLimits) {
    Engine::Camera camera;
    camera.SetViewport({1280, 720});
    camera.SetBounds(Engine::FloatRect{0, 0, 1000, 400});
    camera.SetZoomLimits(50, 150);
    // Far outside the limits on both sides, so the height is clamped to the nearer limit and the
    // call isn't ignored.
    camera.SetHalfHeight(1000);
    EXPECT_FLOAT_EQ(camera.HalfHeight(), 150);
    camera.SetHalfHeight(10);
    EXPECT_FLOAT_EQ(camera.HalfHeight(), 50);
    camera.SetHalfHeight(100);
    camera.SetPosition({-500, 5000});
    // The whole view must lie inside the bounds, so the centre keeps half a view away from the
    // edges: 177.8 from the left, and 400 - 100 = 300 below the top.
    ExpectNear(camera.Position(), {100.0f * 16 / 9, 300});
    // Wider than the bounds: the lower edge wins.
    camera.SetBounds(Engine::FloatRect{0, 0, 100, 100});
    // The view is about 356 x 200 and can't fit in 100 x 100. The centre moves as soon as the
    // bounds are set, without another SetPosition.
    ExpectNear(camera.Position(), {100.0f * 16 / 9, 100});
}

TEST(CameraTest, ZoomingAtAPointKeepsThatPointInPlace) {
    Engine::Camera camera;
    camera.SetViewport({1280, 720});
    camera.SetHalfHeight(100);
    camera.SetPosition({30, -20});
    const Vector2 screen{900, 200};
    // The world point has to be taken before the zoom, as it is what must not move. It lies 260
    // pixels right and 160 above the middle, at 3.6 pixels a unit: about (102.2, 24.4). At 9
    // pixels a unit the centre must move to about (73.3, 6.7) to keep it there.
    const Vector2 under = camera.ScreenToWorld(screen);
    camera.ZoomAt(screen, 40);
    EXPECT_FLOAT_EQ(camera.HalfHeight(), 40);
    ExpectNear(camera.ScreenToWorld(screen), under);
}

// A world of sprites under an interface, at scale 4 and a camera of 4 screen pixels per world unit.
class WorldDrawTest : public ::testing::Test {
protected:
    WorldDrawTest() {
        world = &driver.Scene().Root().AddChild<Engine::World>("World");
        // Half of 180 units on a 720-pixel screen gives 4 pixels a unit, the number the expected
        // rectangles below rest on.
        world->GetCamera().SetHalfHeight(90);
        world->GetCamera().SetPosition({0, 0});
    }
    // Reads the pixels left by the last step, so a change to the scene shows here only after
    // another one. The position is cut to a whole pixel.
    Engine::Color PixelAtWorld(Vector2 point) {
        const Vector2 screen = world->GetCamera().WorldToScreen(point);
        return driver.Headless().PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // A name the palette lacks throws here, which fails the test at once.
    Engine::Color Named(const char* name) { return driver.Assets().Colors().Find(name).value(); }

    KivvyTest::SceneDriver driver;
    Engine::World* world = nullptr;
};

TEST_F(WorldDrawTest, SpritesSortByLayerAndOrderAndTheInterfaceLiesOverTheWorld) {
    // The panel's middle is cream: tinted red it keeps only red, tinted blue only blue.
    const Engine::Sprite& square = driver.Assets().GetSprite("ui/panel");
    // Both sprites lie at the world's origin and overlap fully, so the pixel read shows which was
    // drawn last.
    auto& back = world->AddChild<Engine::WorldSprite>("Back", &square);
    back.SetColor({1, 0, 0, 1});
    back.SetSorting(Engine::SortingLayer::Default, 5);
    auto& front = world->AddChild<Engine::WorldSprite>("Front", &square);
    front.SetColor({0, 0, 1, 1});
    front.SetSorting(Engine::SortingLayer::Default, 1);
    driver.Step();
    // Later in the tree, but a lower order: drawn first, under the other.
    Engine::Color seen = PixelAtWorld({0.5f, 0.5f});
    EXPECT_GT(seen.r, 0.5f);
    EXPECT_EQ(seen.b, 0);

    // The layer is compared before the order: this sprite's order of 0 is lower than the other's
    // 5, and it still ends on top.
    front.SetSorting(Engine::SortingLayer::Foreground, 0);
    driver.Step();
    seen = PixelAtWorld({0.5f, 0.5f});
    EXPECT_EQ(seen.r, 0);
    EXPECT_GT(seen.b, 0.5f);

    // The canvas comes first in the tree and still lies over the world.
    driver.Canvas().MoveToFirst();
    auto& panel = driver.Canvas().AddChild<Engine::Image>("Panel");
    panel.Rect().Stretch();
    panel.SetColor(Named("sand"));
    driver.Step();
    EXPECT_EQ(PixelAtWorld({0.5f, 0.5f}), Named("sand"));
}

TEST_F(WorldDrawTest, AWorldSpriteFollowsTheCamera) {
    auto& sprite = world->AddChild<Engine::WorldSprite>("Coin", &driver.Assets().GetSprite("text_sprites/coin"));
    sprite.Rect().anchoredPosition = {10, 5};
    KivvyTest::RecordingRenderer recorder;
    driver.Step();
    driver.Scene().Draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    // 8 x 8 art pixels at 4 screen pixels each, centred on (10, 5): 40 right of the centre, 20 above.
    EXPECT_EQ(recorder.calls[0].screen, (Engine::IntRect{640 + 40 - 16, 360 - 20 - 16, 32, 32}));

    // Halving the height doubles the scale to 8 pixels a unit, and the camera now looks straight
    // at the sprite, so 64 pixels lie centred on (640, 360). No step comes between: the camera is
    // read when drawing.
    world->GetCamera().SetHalfHeight(45);
    world->GetCamera().SetPosition({10, 5});
    recorder.calls.clear();
    driver.Scene().Draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].screen, (Engine::IntRect{640 - 32, 360 - 32, 64, 64}));
}

TEST_F(WorldDrawTest, ALineIsThickAndBlendsItsEndColours) {
    auto& line = world->AddChild<Engine::LineRenderer>("Road");
    // Two segments with a bend at the origin. The second rises 0.4 for each unit, so the end
    // sample (99, 39.6) lies on its centre line.
    line.SetPoints({{-100, 0}, {0, 0}, {100, 40}});
    line.SetWidth(2);
    line.SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
    driver.Step();
    // One unit in from each end, where almost none of the other end's colour is mixed in.
    const Engine::Color start = PixelAtWorld({-99, 0});
    const Engine::Color end = PixelAtWorld({99, 39.6f});
    EXPECT_GT(start.r, 0.9f);
    EXPECT_LT(start.b, 0.1f);
    EXPECT_GT(end.b, 0.9f);
    EXPECT_LT(end.r, 0.1f);
    // Two world units are eight screen pixels: drawn 3 pixels off the centre line, nothing 5 pixels off.
    const Vector2 middle = world->GetCamera().WorldToScreen({-50, 0});
    EXPECT_NE(driver.Headless().PixelAt(static_cast<int>(middle.x), static_cast<int>(middle.y) - 3),
              Engine::Color::Black());
    EXPECT_EQ(driver.Headless().PixelAt(static_cast<int>(middle.x), static_cast<int>(middle.y) - 5),
              Engine::Color::Black());
    // The corner keeps the width.
    EXPECT_NE(PixelAtWorld({0, 0.75f}), Engine::Color::Black());
}

TEST_F(WorldDrawTest, AThinLineDrawsTheSamePixelsAfterTheCameraPans) {
    // Makes roads alike in points, width and colours, so two of them may differ only in what the
    // camera did before they were drawn.
    const auto addRoad = [this](const char* name) -> Engine::LineRenderer& {
        auto& road = world->AddChild<Engine::LineRenderer>(name);
        road.SetPoints({{-60.3f, 10.2f}, {-10, -22.7f}, {45.5f, 3.1f}});
        road.SetWidth(0.5f);
        road.SetColors({1, 0, 0, 1}, {0, 1, 0, 1});
        return road;
    };
    Engine::LineRenderer& panned = addRoad("Panned");
    // Draws the road once at the starting camera, so the draws in the loop come after a pan.
    driver.Step();
    KivvyTest::RecordingRenderer recorder;
    for (const Vector2 to : {Vector2{0.5f, -1.25f}, Vector2{0.8f, -1.3f}}) {
        SCOPED_TRACE(to.x);
        // A pan of whole pixels (a quarter unit is one pixel here), then one of a fraction of a pixel.
        world->GetCamera().SetPosition(to);
        recorder.calls.clear();
        driver.Scene().Draw(recorder);
        // A copy, because the recorder is cleared before the new road is drawn.
        const std::vector<KivvyTest::RecordingRenderer::Call> seen = recorder.calls;
        // Only one road may be active during a draw, or its calls would mix with the other's.
        panned.SetActive(false);
        Engine::LineRenderer& fresh = addRoad("Fresh");
        recorder.calls.clear();
        driver.Scene().Draw(recorder);
        // Stops the test on a mismatch, as the loop indexes both lists by the first one's size.
        ASSERT_EQ(recorder.calls.size(), seen.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(recorder.calls[i].screen, seen[i].screen);
            EXPECT_EQ(recorder.calls[i].color, seen[i].color);
        }
        // Leaves the panned road alone again for the next round, with whatever it kept from this
        // one.
        fresh.Destroy();
        panned.SetActive(true);
    }
}

TEST_F(WorldDrawTest, AWorldLabelGrowsAsTheCameraZoomsIn) {
    auto& label = world->AddChild<Engine::Text>("Label", "PHOENIX");
    label.Rect().sizeDelta = {60, 9};
    label.SetColor(Engine::Color::White());
    KivvyTest::RecordingRenderer recorder;
    driver.Step();
    driver.Scene().Draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    const Engine::IntRect far = recorder.calls[0].screen;
    world->GetCamera().SetHalfHeight(45);
    recorder.calls.clear();
    driver.Scene().Draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    // World text scales with the view like a sprite: half the height shown means twice the pixels
    // each way, exactly.
    EXPECT_EQ(recorder.calls[0].screen.width, far.width * 2);
    EXPECT_EQ(recorder.calls[0].screen.height, far.height * 2);
}

TEST(TiledImageTest, TilesCoverTheRectAndScrollWithTheirSpeed) {
    KivvyTest::SceneDriver driver;
    const Engine::Sprite& tile = driver.Assets().GetSprite("ui/panel");
    auto& layer = driver.Canvas().AddChild<Engine::TiledImage>("Hills", &tile);
    // The tile is 8 wide, so 30 doesn't divide evenly: three tiles cover 24 and the last must be
    // cut to 6.
    layer.Rect().Place({0, 0}, {0, 0}, {30, 8});
    layer.SetSpeed(3);
    KivvyTest::RecordingRenderer recorder;
    driver.Step();
    driver.Scene().Draw(recorder);
    int covered = 0;
    for (const auto& call : recorder.calls) {
        // Each piece has to start where the one before ended, which rules out gaps and overlaps as
        // well as a wrong order.
        EXPECT_EQ(call.screen.x, covered);
        covered += call.screen.width;
    }
    EXPECT_EQ(covered, 30 * 4);
    driver.AdvanceGameTime(1);
    // One second at speed 3 gives 3, and one further frame of a sixtieth of a second adds 0.05.
    EXPECT_NEAR(layer.Offset(), 3 + 3.0f / 60, 1e-3f);
    recorder.calls.clear();
    driver.Scene().Draw(recorder);
    ASSERT_FALSE(recorder.calls.empty());
    // The offset of about 3.05 is cut to 3 whole art pixels, so the first tile starts 3 columns in
    // and shows its remaining 5, which are 20 screen pixels wide.
    EXPECT_EQ(recorder.calls[0].source.x, tile.source.x + 3);
    EXPECT_EQ(recorder.calls[0].screen.width, (8 - 3) * 4);
}

} // namespace
