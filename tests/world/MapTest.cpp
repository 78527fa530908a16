/*
 * Exercises the map on the authored cities and roads, using a headless scene driver for input,
 * frames and wall time. The fixture builds the graph from the loaded content, hands the content to
 * the Map and leaves it hidden, so a test can add trucks or change settings before Show. Trucks
 * are loaded from hand-made records, passed to the map, and then moved on by advancing the clock
 * and ticking the truck before the map. The tests compare camera position, dots, lines and markers
 * with values worked out from the picture and screen sizes; one test checks the city positions
 * against the picture's pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/core/Paths.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/PixelMap.h"
#include "engine/render/Text.h"
#include "engine/render/World.h"
#include "engine/render/WorldSprite.h"
#include "engine/scene/Scene.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckState.h"
#include "shell/GameTime.h"
#include "support/HeadlessScene.h"
#include "support/SceneDriver.h"
#include "world/CityData.h"
#include "world/CityGraph.h"
#include "world/Map.h"
#include "world/MapData.h"
#include "world/MapProjection.h"
#include "world/TruckMarker.h"
#include "world/WorldContent.h"

using namespace Kivvy;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The real authored map, its cities and roads, drawn headless at 1280 x 720 (scale 4).
class MapTest : public testing::Test {
protected:
    // The scene callback runs while the driver is being constructed and fills world and map. Both
    // are therefore declared before the driver: declared after it, their nullptr initialisers
    // would run later and wipe the pointers. The graph is built from the content before the map is
    // initialised with it.
    MapTest()
        : driver({1280, 720}, [this](Engine::Scene& scene, KivvyTest::SceneDriver&) {
              world = &scene.Root().AddChild<Engine::World>("MapWorld");
              map = &world->AddChild<Map>("Map");
              map->SetActive(false);
          }) {
        auto loaded = WorldContent::LoadFromAssets();
        content = std::move(*loaded);
        graph.Build(content->map);
        map->Init(content->map, driver.Assets());
        map->SetClock(driver.Wall());
    }

    // Steps one frame after activating, so the checks that follow see a map that has been through
    // a frame.
    void Show() {
        map->SetActive(true);
        driver.Step();
    }
    Engine::Camera& Camera() { return world->GetCamera(); }
    float UnitsPerPixel() { return Camera().UnitsPerPixel(); }
    CityData& City(const std::string& name) { return *content->FindCity(name); }
    MapDot& Dot(const std::string& name) { return *map->DotOf(City(name)); }
    // Looks the road up from its first city, so the two names must be joined by a road; the
    // results of the lookups are dereferenced unchecked.
    MapLine& Line(const std::string& a, const std::string& b) { return *map->LineOf(*City(a).edges.Find(City(b))); }
    Vector2 ScreenOf(const MapDot& dot) { return Camera().WorldToScreen(dot.Position()); }

    // A truck of the test on the road from the first city to the second, the leg this far done.
    Truck& OnRoad(const std::string& from, const std::string& to, float progress, float range = 300) {
        // The progress is a share of the leg, from 0 at the first city to 1 at the second. A range
        // of 0 gives a truck that is out of fuel and refuelling, which the tint test relies on.
        // The update time is the driver's current wall time, so the trip moves on only when a test
        // advances that clock.
        TruckData& record = records.emplace_back();
        record.owned = true;
        record.route = {&City(from), &City(to)};
        record.routeRange = range;
        record.routeLegProgress = progress;
        record.routeUtcLastUpdate = GameTime::UtcNow(driver.Wall());
        // The name is built before the vector grows, so the first truck is "truck0".
        auto& truck = trucks.emplace_back(KivvyTest::MakeTruck("truck" + std::to_string(trucks.size())));
        truck->Load(record);
        // The movement values come from the route, so this has to follow Load.
        truck->SetMovementPropertiesFromRouteParameters();
        return *truck;
    }
    Truck& InCity(const std::string& city) {
        TruckData& record = records.emplace_back();
        record.owned = true;
        // A route with a single stop means the truck is standing in that city.
        record.route = {&City(city)};
        record.routeRange = 300;
        record.routeUtcLastUpdate = GameTime::UtcNow(driver.Wall());
        auto& truck = trucks.emplace_back(KivvyTest::MakeTruck("truck" + std::to_string(trucks.size())));
        truck->Load(record);
        // The city's list is filled by hand here. It holds a weak reference, and the fixture's own
        // vector remains the owner.
        City(city).trucks.push_back(Engine::Weak<Truck>(truck.get()));
        return *truck;
    }
    std::vector<Truck*> TruckList() {
        std::vector<Truck*> list;
        for (auto& truck : trucks) {
            list.push_back(truck.get());
        }
        return list;
    }

    void KeepScreenshot(const char* file) {
        // Pictures are written only when the environment variable names a folder. The result is
        // dropped on purpose, so a failed write does not fail the test.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)driver.Screenshot(std::filesystem::path(folder) / file);
        }
    }

    Engine::World* world = nullptr;
    Map* map = nullptr;
    KivvyTest::SceneDriver driver;
    std::unique_ptr<WorldContent> content;
    CityGraph graph;
    // A deque keeps references to earlier records valid while more are added at the end; a vector
    // could move them.
    std::deque<TruckData> records;
    std::vector<std::unique_ptr<Truck>> trucks;
    KivvyTest::RecordingFleetDialogs dialogs;
};

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

bool OnPixelGrid(float value, float unitsPerPixel) {
    // The distance to the nearest whole pixel must be under a thousandth of a pixel, which leaves
    // room for float error in the division.
    const float pixels = value / unitsPerPixel;
    return std::abs(pixels - std::round(pixels)) < 1e-3f;
}

TEST_F(MapTest, OpensFullyZoomedOutOverTheWholePicture) {
    Show();
    // The zoom is half the visible height in world units: the picture is 360 high, so 180 shows
    // all of it. On 720 screen pixels that makes 0.5 units per pixel.
    EXPECT_FLOAT_EQ(map->MaxZoom(), 180.0f) << "640 x 360 picture on a 16:9 screen";
    EXPECT_FLOAT_EQ(map->CurrentZoom(), map->MaxZoom());
    EXPECT_FLOAT_EQ(map->DotPixelScale(), 2.0f) << "whole pixels while small";
    EXPECT_FALSE(driver.Get("MapWorld/Map/Dots/Denver/Plate").ActiveSelf()) << "no names until zoomed in";
    ExpectNear(map->CameraPosition(), {0, 0}, 1e-4f);
    // Every city's dot stands where the city is: on the country's land in the picture.
    for (const MapDot& dot : content->map.mapDots) {
        SCOPED_TRACE(dot.city->name);
        const Vector2 screen = ScreenOf(dot);
        EXPECT_GT(screen.x, 0);
        EXPECT_LT(screen.x, 1280);
        EXPECT_GT(screen.y, 0);
        EXPECT_LT(screen.y, 720);
    }
}

TEST(MapPictureTest, EveryCityStandsOnTheCountrysLand) {
    std::ifstream file(Engine::Paths::AssetsFolder() / "sprites" / "map" / "us.pmap");
    std::stringstream text;
    text << file.rdbuf();
    Engine::PixelMapReader reader("us.pmap", "MapPictureTest", KivvyTest::TestAssets().Colors());
    const std::vector<Engine::PixelMapBlock> blocks = reader.Read(text.str());
    ASSERT_EQ(blocks.size(), 1u);
    const std::vector<std::string>& rows = blocks.front().rows;
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(MapProjection::PICTURE_HEIGHT));
    ASSERT_EQ(rows.front().size(), static_cast<std::size_t>(MapProjection::PICTURE_WIDTH));
    // The country's own pixels: land, state lines, its coast and its borders.
    const std::string country = "#scb";
    auto content = WorldContent::LoadFromAssets();
    for (const std::unique_ptr<CityData>& city : (*content)->cities) {
        SCOPED_TRACE(city->name);
        const Vector2 at = MapProjection::ToWorld(city->latitude, city->longitude);
        // World coordinates have their origin at the picture's centre with y upwards, while rows
        // count down from the top. World (0, 0) is thus column 320, row 180 in a 640 x 360
        // picture. The floor matters at the edge: a bare cast would turn -0.5 into 0 and let a
        // city just outside pass the range checks.
        const int column = static_cast<int>(std::floor(at.x + MapProjection::PICTURE_WIDTH / 2.0f));
        const int row = static_cast<int>(std::floor(MapProjection::PICTURE_HEIGHT / 2.0f - at.y));
        ASSERT_GE(column, 0);
        ASSERT_LT(column, MapProjection::PICTURE_WIDTH);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, MapProjection::PICTURE_HEIGHT);
        const char pixel = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        EXPECT_NE(country.find(pixel), std::string::npos) << "pixel '" << pixel << "' at " << column << "," << row;
    }
    // A place out at sea and one in Canada are not the country.
    for (const auto [latitude, longitude] : {std::pair(35.0f, -125.0f), std::pair(51.0f, -100.0f)}) {
        const Vector2 at = MapProjection::ToWorld(latitude, longitude);
        const int column = static_cast<int>(std::floor(at.x + MapProjection::PICTURE_WIDTH / 2.0f));
        const int row = static_cast<int>(std::floor(MapProjection::PICTURE_HEIGHT / 2.0f - at.y));
        EXPECT_EQ(country.find(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]),
                  std::string::npos);
    }
}

TEST_F(MapTest, PanKeepsTheWorldPointUnderTheFingerAndStaysOnTheMap) {
    Show();
    map->SetCameraZoom(90);
    map->SetCameraPosition({0, 0});
    driver.Step();
    // At zoom 90 a pixel is 180 / 720 = 0.25 units, so the drag of 60 by 50 pixels moves the
    // camera 15 units left and 12.5 up. The grabbed point may be off by one pixel, because the
    // camera snaps to whole pixels.
    const Vector2 grabbed = Camera().ScreenToWorld({640, 360});
    driver.Drag({640, 360}, {700, 410}, 8, 3);
    ExpectNear(Camera().ScreenToWorld({700, 410}), grabbed, UnitsPerPixel());
    EXPECT_TRUE(OnPixelGrid(map->CameraPosition().x, UnitsPerPixel()));
    EXPECT_TRUE(OnPixelGrid(map->CameraPosition().y, UnitsPerPixel()));

    // Far past the edge, the view stops at the picture's edge.
    driver.Drag({100, 100}, {1200, 700}, 4, 3);
    const Vector2 size = map->MapUnitSize();
    // The drag asks for 275 units left and 150 up. At this zoom the view is 320 x 180 units, so
    // the camera can go no further than 160 left and 90 up from the centre before the picture
    // ends.
    EXPECT_FLOAT_EQ(map->CameraPosition().x, -size.x / 2 + Camera().HalfWidth());
    EXPECT_FLOAT_EQ(map->CameraPosition().y, size.y / 2 - Camera().HalfHeight());
}

TEST_F(MapTest, PinchZoomsAboutTheFingersWithinTheClamps) {
    Show();
    map->SetCameraZoom(160);
    map->SetCameraPosition({0, 0});
    driver.Step();
    const Vector2 centre{500, 300};
    // The world point is read before the pinch, as the zoom changes what lies under the same
    // screen position.
    const Vector2 under = Camera().ScreenToWorld(centre);
    driver.Pinch(centre, 100, 200);
    EXPECT_NEAR(map->CurrentZoom(), 80.0f, 1e-3f) << "twice the spread, half the half-height";
    ExpectNear(Camera().ScreenToWorld(centre), under, UnitsPerPixel());
    // At zoom 80 the 720 pixels show 160 units, or 4.5 pixels per unit. The scale is no longer
    // small, so it is not rounded to a whole number.
    EXPECT_EQ(map->DotPixelScale(), 720.0f / 160) << "the dots follow the zoom";
    EXPECT_TRUE(driver.Get("MapWorld/Map/Dots/Denver/Plate").ActiveSelf());

    // A spread twenty times wider asks for 80 / 20 = 4, which the lower clamp raises to minZoom.
    // The next pinch shrinks the spread fifty times and runs into the upper clamp. The ratio is 0
    // at the closest zoom and 1 at the widest.
    driver.Pinch(centre, 50, 1000);
    EXPECT_FLOAT_EQ(map->CurrentZoom(), map->minZoom);
    EXPECT_FLOAT_EQ(map->ZoomRatio(), 0.0f);
    driver.Pinch(centre, 1000, 20);
    EXPECT_FLOAT_EQ(map->CurrentZoom(), map->MaxZoom());
    EXPECT_FLOAT_EQ(map->ZoomRatio(), 1.0f);

    // The wheel zooms in at the pointer.
    const Vector2 pointer{900, 200};
    const Vector2 wheelUnder = Camera().ScreenToWorld(pointer);
    driver.Wheel(pointer, 2);
    EXPECT_LT(map->CurrentZoom(), map->MaxZoom());
    ExpectNear(Camera().ScreenToWorld(pointer), wheelUnder, UnitsPerPixel());
}

TEST_F(MapTest, CameraSnapsToWholePixelsWithHalvesToEven) {
    Show();
    map->SetCameraZoom(90);
    const float p = UnitsPerPixel();
    // The cases at 10.5 and 11.5 tell the rounding rule apart: to even gives 10 and 12, where
    // rounding halves up would give 11 and 12. The targets stay within 3 units of the centre, far
    // from the picture's edge, so the clamp does not disturb them.
    const struct {
        float pixels;
        float snapped;
    } cases[] = {{10.5f, 10}, {11.5f, 12}, {-10.5f, -10}, {3.2f, 3}, {3.7f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        map->SetCameraPosition({c.pixels * p, c.pixels * p});
        EXPECT_FLOAT_EQ(map->CameraPosition().x, c.snapped * p);
        EXPECT_FLOAT_EQ(map->CameraPosition().y, c.snapped * p);
    }
}

TEST_F(MapTest, DotsTakeWholePixelScalesWhileSmall) {
    Show();
    const float p = UnitsPerPixel();
    // Here b is the wanted scale in pixels. It drops to the whole number below unless it is very
    // close to the next one: 1.85 gives 1, but 1.95 gives 2. Plain flooring would fail the second
    // case and plain rounding the first. At 3.2 the scale is kept as it is.
    const struct {
        float b;
        float drawn;
    } cases[] = {{0.95f, 1}, {1.85f, 1}, {1.95f, 2}, {2.85f, 2}, {3.2f, 3.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b);
        // Multiplying by the units per pixel makes the map arrive back at b. The node's own scale
        // is in world units, hence p times the drawn scale: with p at 0.5 and b at 1.95, the node
        // gets 1.
        map->labelSizeRatio = c.b * p;
        map->SetMapDotScale();
        EXPECT_NEAR(map->DotPixelScale(), c.drawn, 1e-4f);
        EXPECT_NEAR(map->DotNodeOf(Dot("Denver"))->Rect().scale.x, p * c.drawn, 1e-5f);
    }
}

TEST_F(MapTest, MinZoomWinsOverAMaxZoomBelowIt) {
    // Set before Show, so the map already opens with a minimum of 500 above its maximum of 180.
    // Any requested zoom must then end at 500, with a ratio of 0 rather than a value from an
    // inverted range.
    map->minZoom = 500; // more than the 640 x 360 picture can show
    Show();
    for (float zoom : {100.0f, 180.0f, 700.0f}) {
        SCOPED_TRACE(zoom);
        map->SetCameraZoom(zoom);
        EXPECT_FLOAT_EQ(map->CurrentZoom(), 500.0f);
        EXPECT_FLOAT_EQ(map->ZoomRatio(), 0.0f);
        EXPECT_FLOAT_EQ(map->OverlayAlpha(), map->overlayCurve.Evaluate(0));
    }
    // The view is larger than the picture: its lower edge holds.
    map->SetCameraPosition({50, 50});
    EXPECT_TRUE(std::isfinite(map->CameraPosition().x));
}

TEST_F(MapTest, ANewScreenSizeChangesHowFarTheMapZoomsOut) {
    Show();
    // The screen is now 3.2 times as wide as high, so the 640 units of width fit 200 units of
    // height, a zoom of 100. Staying at 180 would show 1152 units across, more than the picture
    // has. No zoom call is made: the step alone must bring the current zoom down.
    driver.Headless().Resize({1280, 400});
    driver.Step();
    EXPECT_FLOAT_EQ(map->MaxZoom(), 100.0f) << "a wide screen sees the whole width sooner";
    EXPECT_FLOAT_EQ(map->CurrentZoom(), 100.0f);
    EXPECT_FLOAT_EQ(Camera().VisibleRect().width, map->MapUnitSize().x);
}

TEST_F(MapTest, PressingADotClicksItAndADragFromItPansInstead) {
    City("Denver").unlocked = true;
    Show();
    std::vector<std::string> clicked;
    // The connection ends with the test's scope. It is declared after the list its handler writes
    // to, so it is released first.
    Engine::ScopedConnection link = map->onCityClick.Add([&](MapDot& dot) { clicked.push_back(dot.city->name); });
    driver.PressAt(ScreenOf(Dot("Denver")));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Denver"}));

    map->SetCameraZoom(90);
    map->SetCameraPosition(Dot("Denver").Position());
    driver.Step();
    const Vector2 before = map->CameraPosition();
    const Vector2 from = ScreenOf(Dot("Denver"));
    // Moving 120 pixels to the right at 0.25 units per pixel pulls the map along, so the camera
    // goes left. The click list must keep its one entry from the press above.
    driver.Drag(from, from + Vector2{120, 0});
    EXPECT_EQ(clicked.size(), 1u) << "a drag that starts on a dot does not click it";
    EXPECT_LT(map->CameraPosition().x, before.x) << "the drag went to the map";
    EXPECT_EQ(Dot("Denver").pressedMultiplier, Engine::Color::White()) << "the press faded out";
}

TEST_F(MapTest, RoadsAndDotsStaySelectedUntilTheLastSegmentLetsGo) {
    Show();
    MapLine& road = Line("San Diego", "Los Angeles");
    ASSERT_EQ(road.state, SelectableState::Deselected);
    // Selections are counted: two selects and one deselect leave one hold, and the second deselect
    // releases the road.
    road.Select();
    road.Select();
    road.Deselect();
    EXPECT_EQ(road.state, SelectableState::Selected) << "one segment still holds it";
    // The state is checked right after the call, but the drawn colour only after a frame has
    // passed.
    driver.Step();
    auto& drawn = driver.Get<Engine::LineRenderer>("MapWorld/Map/Lines/Road San Diego - Los Angeles/Line");
    EXPECT_EQ(drawn.StartColor(), road.selectedColor);
    road.Deselect();
    EXPECT_EQ(road.state, SelectableState::Deselected);
    driver.Step();
    EXPECT_EQ(drawn.StartColor(), road.deselectedColor);

    // A road to a locked city looks locked, its icons half seen, whatever selects it.
    MapLine& locked = Line("Los Angeles", "Bakersfield");
    // The lock hides this selection but does not discard it. The hold is still counted, which is
    // why the road turns out selected once the city is unlocked below.
    locked.Select();
    EXPECT_EQ(locked.state, SelectableState::Locked);
    EXPECT_FLOAT_EQ(locked.iconColor.a, 0.5f);

    MapDot& dot = Dot("Los Angeles");
    dot.Select();
    dot.Select();
    dot.Deselect();
    driver.Step();
    EXPECT_EQ(dot.icon, MapDot::Icon::Selected);
    EXPECT_TRUE(driver.Get("MapWorld/Map/Dots/Los Angeles/Highlight").ActiveSelf());
    EXPECT_EQ(dot.LabelColor(), dot.selectedColor);
    dot.Deselect();
    driver.Step();
    EXPECT_FALSE(driver.Get("MapWorld/Map/Dots/Los Angeles/Highlight").ActiveSelf());
    EXPECT_EQ(Dot("Bakersfield").LabelColor(), Dot("Bakersfield").lockedColor);

    // Unlocking a city brings its dot and its roads out of the locked look.
    City("Bakersfield").unlocked = true;
    // The city's flag is set first, then the map is told. The new states of the dot and the road
    // are checked without a frame in between.
    map->UnlockCity(Dot("Bakersfield"));
    EXPECT_EQ(Dot("Bakersfield").state, SelectableState::Deselected);
    EXPECT_EQ(locked.state, SelectableState::Selected) << "still held by its one select";
}

TEST_F(MapTest, MarkersFaceEveryHeadingAlongTheirRoad) {
    // The road from San Diego to Los Angeles, redrawn as nine segments: the eight headings from north
    // clockwise, then straight against the reference direction of the sprite index.
    const Vector2 headings[] = {
        {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {-0.38268346f, 0.9238795f}};
    // Index 0 is north and each step is 45 degrees clockwise. The ninth heading lies 22.5 degrees
    // west of north, halfway between 7 and 0, and must wrap to 0 instead of giving an index of 8.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    const char* const SPRITE_HEADINGS[] = {"north", "north_east", "east", "south_east",
                                           "south", "south_west", "west", "north_west"};
    Engine::Polyline line;
    Vector3 at{0, 0, 0};
    line.points.push_back(at);
    for (const Vector2 heading : headings) {
        // Dividing by the length makes each segment 10 units long. Equal segments mean that
        // progress (i + 0.5) / 9 falls in the middle of segment i: for i = 2 it is 25 of 90 units,
        // between 20 and 30.
        const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y);
        at = at + Vector3{heading.x / length * 10, heading.y / length * 10, 0};
        line.points.push_back(at);
    }
    MapLine& road = Line("San Diego", "Los Angeles");
    road.SetPolyline(line);
    for (int i = 0; i < 9; ++i) {
        // Each pass adds a forward truck at index 2 * i and a backward one at 2 * i + 1. The
        // lookups below depend on this order.
        OnRoad("San Diego", "Los Angeles", (i + 0.5f) / 9);
        OnRoad("Los Angeles", "San Diego", (i + 0.5f) / 9);
    }
    map->Load(TruckList());
    Show();
    ASSERT_EQ(map->MarkersInUse(), 18);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const TruckMarker& forward = *map->MarkerOf(*trucks[static_cast<std::size_t>(2 * i)]);
        EXPECT_EQ(forward.CurrentDirection(), expected[i]);
        // Clockwise turns are negative, so east, index 2, is -90 degrees.
        EXPECT_EQ(forward.Rotation(), expected[i] * -45.0f);
        EXPECT_EQ(forward.Sprite().GetSprite()->name, std::string("map/icons/truck_") + SPRITE_HEADINGS[expected[i]]);
        const Vector3 middle =
            Vector3::Lerp(line.points[static_cast<std::size_t>(i)], line.points[static_cast<std::size_t>(i) + 1], 0.5f);
        ExpectNear(forward.Rect().anchoredPosition, {middle.x, middle.y}, 1e-3f);
        // Driven from the road's end, the same point of the line faces the other way.
        const TruckMarker& backward = *map->MarkerOf(*trucks[static_cast<std::size_t>(2 * (8 - i) + 1)]);
        ExpectNear(backward.Rect().anchoredPosition, {middle.x, middle.y}, 1e-3f);
        // The opposite heading is four steps on, wrapping at eight: north-west, 7, becomes
        // south-east, 3. The ninth segment is left out, as its reverse lies halfway between 3 and
        // 4.
        if (i < 8) {
            EXPECT_EQ(backward.CurrentDirection(), (expected[i] + 4) % 8);
        }
    }
}

TEST_F(MapTest, ADegenerateRoadLineReadsNothingOutsideItself) {
    MapLine& road = Line("San Diego", "Los Angeles");
    for (const std::vector<Vector3>& points :
         {std::vector<Vector3>{}, std::vector<Vector3>{{4, 5, 0}}, std::vector<Vector3>{{4, 5, 0}, {4, 5, 0}}}) {
        SCOPED_TRACE(points.size());
        Engine::Polyline line;
        line.points = points;
        road.SetPolyline(line);
        // The flag passed below is false for 0 and for NaN, since a comparison with NaN is false,
        // and true for 0.5 and 1. The direction starts at -1, so the lower bound also proves that
        // the call has set it.
        for (float fraction : {0.0f, 0.5f, 1.0f, std::nanf("")}) {
            int direction = -1;
            const Vector3 point = road.GetLinePoint(fraction, fraction > 0.4f, direction);
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
            EXPECT_GE(direction, 0);
            EXPECT_LT(direction, TruckMarker::DIRECTIONS);
        }
    }
}

TEST_F(MapTest, RefuelTintFillsTheMarkerAsTheTankFills) {
    // The filled share runs from the base of 0.25 up to 1 as the tank fills, and the alpha runs
    // from 0.2 to 0.6 with that share. Half a tank gives a share of 0.625 and an alpha of 0.45.
    // Ratios outside 0 to 1 are clamped, so 2 acts as 1 and -1 as 0.
    const struct {
        float ratio;
        float alpha;
    } cases[] = {{0.0f, 0.2f + 0.25f * 0.4f}, {0.5f, 0.2f + 0.625f * 0.4f}, {1.0f, 0.6f}, {2.0f, 0.6f}, {-1, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_NEAR(TruckMarker::RefuelAlpha(0.25f, c.ratio, 0.2f, 0.6f), c.alpha, 1e-6f);
    }

    // A truck that ran dry on the road: its marker fills from the base share as the tank refills.
    Truck& truck = OnRoad("San Diego", "Los Angeles", 0.5f, 0);
    map->Load({&truck});
    Show();
    TruckMarker& marker = *map->MarkerOf(truck);
    ASSERT_TRUE(HasFlag(truck.State(), TruckState::Refueling));
    map->Tick();
    EXPECT_TRUE(marker.Sprite().RefuelFill());
    EXPECT_NEAR(marker.Sprite().FilledShare(), 0.15f, 1e-4f) << "the base share at an empty tank";
    // Half the refill time means half a tank: 0.15 + 0.85 * 0.5 = 0.575. The truck is ticked
    // before the map, so the marker reads the new fuel level.
    driver.AdvanceWallTime(Engine::TimeSpan::FromSeconds(truck.RefillTime() / 2));
    truck.Tick(GameTime::UtcNow(driver.Wall()));
    map->Tick();
    EXPECT_NEAR(marker.Sprite().FilledShare(), 0.15f + 0.85f * 0.5f, 1e-3f);
    EXPECT_EQ(marker.Sprite().GetColor().r, driver.Assets().Colors().Get("teal_light").r);
}

TEST_F(MapTest, ArrivalsHideMarkersAndRaiseTheDotCounts) {
    Truck& arriving = OnRoad("San Diego", "Los Angeles", 0.95f);
    InCity("Los Angeles");
    Truck& driving = OnRoad("Los Angeles", "San Diego", 0.1f);
    map->Load(TruckList());
    Show();
    EXPECT_EQ(map->MarkersInUse(), 2);
    EXPECT_EQ(Dot("Los Angeles").TruckCount(), 1);
    EXPECT_EQ(Dot("San Diego").TruckCount(), 0);
    EXPECT_FALSE(driver.Get("MapWorld/Map/Dots/San Diego/Badge").ActiveSelf());

    // The clock passes the first truck's arrival by one second. The other truck has nine tenths of
    // the same road left, so it is still driving and must keep its marker.
    driver.AdvanceWallTime(Engine::TimeSpan::FromSeconds(arriving.RemainingTime() + 1));
    arriving.Tick(GameTime::UtcNow(driver.Wall()));
    driving.Tick(GameTime::UtcNow(driver.Wall()));
    ASSERT_TRUE(HasFlag(arriving.State(), TruckState::InCity));
    // The map's tick releases the marker and raises the count; the step after it lets the badge
    // nodes be checked.
    map->Tick();
    driver.Step();
    EXPECT_EQ(map->MarkersInUse(), 1);
    EXPECT_EQ(map->MarkerOf(arriving), nullptr);
    EXPECT_NE(map->MarkerOf(driving), nullptr) << "the marker still in use moved to the front";
    EXPECT_EQ(Dot("Los Angeles").TruckCount(), 2);
    EXPECT_TRUE(driver.Get("MapWorld/Map/Dots/Los Angeles/Badge").ActiveSelf());
    EXPECT_EQ(driver.Get<Engine::Text>("MapWorld/Map/Dots/Los Angeles/Badge/TruckCount").GetText(), "2");
}

TEST_F(MapTest, ShowingTheMapBringsEveryTruckUpToNow) {
    Truck& truck = OnRoad("San Diego", "Los Angeles", 0.5f);
    map->Load({&truck});
    // The trip ended while the map was hidden and nothing ticked the truck.
    driver.AdvanceWallTime(Engine::TimeSpan::FromSeconds(truck.RemainingTime() + 1));
    // Neither the truck nor the map is ticked by the test, so showing the map has to bring the
    // truck to its arrival by itself.
    Show();
    EXPECT_TRUE(HasFlag(truck.State(), TruckState::InCity));
    EXPECT_EQ(map->MarkersInUse(), 0);
    EXPECT_EQ(Dot("Los Angeles").TruckCount(), 1);
}

TEST_F(MapTest, DestinationMarkersComeFromThePool) {
    Show();
    Engine::Node& first = map->SetDestinationMarker({10, 20, 0});
    map->SetDestinationMarker({30, 40, 0});
    EXPECT_EQ(map->ActiveDestinationMarkers(), 2u);
    ExpectNear(first.Rect().anchoredPosition,
               {10 + map->destinationMarkerPositionOffset.x, 20 + map->destinationMarkerPositionOffset.y}, 1e-5f);
    map->HideAllDestinationMarkers();
    EXPECT_EQ(map->ActiveDestinationMarkers(), 0u);
    EXPECT_FALSE(first.ActiveSelf());
    Engine::Node& again = map->SetDestinationMarker({0, 0, 0});
    // Hiding only deactivates the nodes. Two were made above, so a third request after hiding them
    // must leave the parent with two children.
    EXPECT_EQ(again.Parent()->ChildCount(), 2u) << "reused, not made again";
    EXPECT_TRUE(again.ActiveSelf());
}

TEST_F(MapTest, WholeMapAndCloseUpScreenshots) {
    // As a new player first sees it: two cities open, everything else locked.
    Show();
    KeepScreenshot("world_map_start.png");
    // The cities, rewards and trucks are changed while the map is hidden, and the next Show is
    // what brings them on screen.
    map->SetActive(false);
    for (const char* name : {"Los Angeles", "San Diego", "Bakersfield", "Fresno", "San Francisco", "Las Vegas",
                             "Phoenix", "Denver", "Dallas", "Chicago", "New York", "Boston", "Philadelphia",
                             "Baltimore", "Washington", "Atlanta", "Houston", "Seattle", "Portland"}) {
        City(name).unlocked = true;
    }
    for (const std::unique_ptr<MapLine>& line : content->map.mapLines) {
        if (line->edge.containsExtraReward) {
            line->edge.extraRewardData.emplace();
            line->edge.extraRewardData->rewardType = ExtraRewardType::Coins;
            line->SetExtraRewardTexture();
            line->SetExtraRewardVisible(true);
        }
    }
    OnRoad("San Diego", "Los Angeles", 0.4f);
    // A range of 0 puts a refuelling truck in the picture beside the driving one.
    OnRoad("Philadelphia", "New York", 0.6f, 0);
    InCity("Los Angeles");
    map->Load(TruckList());
    Show();
    Line("Los Angeles", "Bakersfield").Select();
    Dot("Bakersfield").Select();
    map->SetDestinationMarker({Dot("Bakersfield").Position().x, Dot("Bakersfield").Position().y, 0});
    driver.Step();
    KeepScreenshot("world_map.png");
    map->CenterOnMapDot(Dot("Philadelphia"));
    driver.Step();
    // The dots are rescaled after the camera has moved to the city, and one more frame is stepped
    // before the picture is taken.
    map->SetMapDotScale();
    driver.Step();
    KeepScreenshot("world_map_zoomed.png");
    map->SetCameraZoom(map->minZoom);
    map->SetCameraPosition(Dot("Los Angeles").Position());
    driver.Step();
    KeepScreenshot("world_map_closest.png");
    EXPECT_FLOAT_EQ(map->CurrentZoom(), map->minZoom);
}

} // namespace
