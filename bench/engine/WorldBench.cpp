/*
 * Times frames and input routing over a crowded map with an interface on top. WorldFrame builds
 * the same map for each benchmark, activates it and runs a first frame in its constructor, so
 * set-up is never timed. Its Step handles input, then advances the clock, updates and draws to the
 * offscreen target. Two benchmarks use Step whole, with and without a moving finger. The idle one
 * records into a draw list instead of the renderer, and the press one runs input processing alone.
 */
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Paths.h"
#include "engine/input/CameraGesture.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Assets.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/World.h"
#include "engine/render/WorldSprite.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "support/OffscreenTarget.h"
#include "engine/ui/Widgets.h"

namespace {

using KivvyBench::BenchAssets;

// A map-sized world drawn in software at 1280 x 720 under a top bar, the camera zoomed out over all of it: 500
// city dots with name labels on a jittered 25 x 20 grid, a road from each to its right and lower neighbours
// (955 roads, one in ten fading between two colours) and 1000 truck markers on the roads.
class WorldFrame {
public:
    // The screen size and input state are in place before the map is built and activated, and the
    // closing Step takes the first-frame work.
    WorldFrame() {
        scene = std::make_unique<Engine::Scene>("Bench", clock, &BenchAssets());
        scene->SetScreen({1280, 720});
        scene->SetInput(&input.State());
        Build();
        scene->Activate();
        Step();
    }
    ~WorldFrame() {
        scene.reset();
    }
    // Input is processed first, so a press or move made before the call already counts in this
    // frame's update and drawing.
    void Step() {
        Engine::Scene* scenes[] = {scene.get()};
        input.ProcessFrame(scenes);
        clock.Advance(1.0 / 60);
        scene->Update();
        target.Renderer().Clear(Engine::Color::Black());
        scene->Draw(target.Renderer());
        scene->FreeDestroyed();
    }

    Engine::FrameClock clock;
    Engine::InputSystem input;
    KivvyBench::OffscreenTarget target;
    std::unique_ptr<Engine::Scene> scene;
    // Set by Build and pointing into the scene's tree, so it is good only while the scene lives.
    Engine::World* world = nullptr;

private:
    void Build() {
        const Engine::Assets& assets = BenchAssets();
        world = &scene->Root().AddChild<Engine::World>("Map");
        // Cities lie within x -304 to 304 and y -173 to 156. A half height of 180 gives a half
        // width of 320 at 16:9, which takes in all of them around the origin.
        world->GetCamera().SetHalfHeight(180);
        world->AddChild<Engine::CameraControl>("Drag").SetBox({2000, 2000});
        auto& roads = world->AddChild("Roads");
        auto& dots = world->AddChild("Dots");
        auto& trucks = world->AddChild("Trucks");
        // The remainders shift a city by up to 4 across and 3 down or up, the same way on each
        // run. City 27 is column 2, row 1: x = -300 + 50 + 0 - 4 = -254 and y = -170 + 17 + 2 - 3
        // = -154.
        const auto cityAt = [](int i) {
            const int column = i % 25;
            const int row = i / 25;
            return Engine::Vector2{-300 + column * 25.0f + static_cast<float>((i * 7) % 9) - 4,
                                   -170 + row * 17.0f + static_cast<float>((i * 5) % 7) - 3};
        };
        const Engine::Color sand = assets.Colors().Find("sand").value();
        const Engine::Color brick = assets.Colors().Find("brick").value();
        std::vector<std::pair<int, int>> links;
        for (int i = 0; i < 500; ++i) {
            // The last column has no right neighbour: without this test city 24 would be joined to
            // city 25, at the far side of the next row. That leaves 20 x 24 = 480 roads across and
            // 475 between rows.
            if (i % 25 != 24) {
                links.emplace_back(i, i + 1);
            }
            if (i + 25 < 500) {
                links.emplace_back(i, i + 25);
            }
        }
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto& road = roads.AddChild<Engine::LineRenderer>("Road");
            const Engine::Vector2 a = cityAt(links[i].first);
            const Engine::Vector2 b = cityAt(links[i].second);
            // The middle point is pushed off the straight line, so each road has a bend and two
            // segments to draw.
            road.SetPoints({a, (a + b) / 2 + Engine::Vector2{2, -1}, b});
            road.SetWidth(1);
            road.SetColors(sand, i % 10 == 0 ? brick : sand);
        }
        const Engine::Sprite& dot = assets.GetSprite("text_sprites/coin");
        for (int i = 0; i < 500; ++i) {
            auto& city = dots.AddChild<Engine::WorldSprite>("City", &dot);
            city.Rect().anchoredPosition = cityAt(i);
            auto& label = city.AddChild<Engine::Text>("Label", "CITY " + std::to_string(i));
            label.Rect().sizeDelta = {40, 9};
            label.Rect().anchoredPosition = {0, -8};
            label.Rect().scale = {0.5f, 0.5f};
        }
        const Engine::Sprite& truck = assets.GetSprite("text_sprites/truck");
        for (int i = 0; i < 1000; ++i) {
            const auto& [from, to] = links[static_cast<std::size_t>(i) % links.size()];
            auto& marker = trucks.AddChild<Engine::WorldSprite>("Truck", &truck);
            // Even markers sit at 0.3 of their road and odd ones at 0.7. Markers 955 to 999 wrap
            // round to roads 0 to 44, and as 955 is odd, the second marker on a road takes the
            // other place.
            marker.Rect().anchoredPosition = Engine::Vector2::Lerp(cityAt(from), cityAt(to), 0.3f + 0.4f * (i % 2));
            marker.SetSorting(Engine::SortingLayer::Foreground, 0);
        }
        auto& canvas = scene->Root().AddChild<Engine::Canvas>("Canvas");
        auto& bar = canvas.AddChild<Engine::Image>("TopBar", &assets.GetSprite("ui/panel_dark"));
        bar.SetType(Engine::ImageType::Sliced);
        bar.Rect().Place({0.5f, 1}, {0, 0}, {320, 18});
        for (int i = 0; i < 4; ++i) {
            auto& button = Engine::AddButton(bar, "Button", "MENU", Engine::WidgetColor::Yellow, assets);
            button.Rect().Place({0, 0.5f}, {4.0f + i * 52, 0}, {48, 14});
            // Measured from their left edges, the buttons start at 4, 56, 108 and 160, leaving
            // gaps of 4 between them.
            button.Rect().pivot = {0, 0.5f};
        }
    }
};

// A frame of the world: update, layout, layers and drawing.
void BM_EngineWorldFrame(benchmark::State& state) {
    WorldFrame frame;
    for (auto _ : state) {
        frame.Step();
    }
}
BENCHMARK(BM_EngineWorldFrame)->Unit(benchmark::kMillisecond);

// The same frame while a finger pans the map: raycasts, drags and the camera.
void BM_EngineWorldPanFrame(benchmark::State& state) {
    WorldFrame frame;
    // The pointer is never released, so the drag lasts through the whole loop. The step after it
    // handles the press before the first move arrives.
    frame.input.PressPointer(0, {640, 400});
    frame.Step();
    float x = 640;
    for (auto _ : state) {
        // Goes right by 3 a frame from 640 to 901, then jumps back to 640, so the pointer moves in
        // each frame.
        x = x > 900 ? 640 : x + 3;
        frame.input.MovePointer(0, {x, 400});
        frame.Step();
    }
}
BENCHMARK(BM_EngineWorldPanFrame)->Unit(benchmark::kMillisecond);

// The same world standing still: the frame is updated and recorded, found unchanged, and not drawn.
void BM_EngineIdleWorldFrame(benchmark::State& state) {
    WorldFrame frame;
    // Kept across iterations, because each recording is compared with the one before it.
    Engine::DrawList list({1280, 720});
    for (auto _ : state) {
        frame.clock.Advance(1.0 / 60);
        frame.scene->Update();
        list.Begin();
        frame.scene->Draw(list);
        benchmark::DoNotOptimize(list.ChangedSinceLast());
    }
}
BENCHMARK(BM_EngineIdleWorldFrame)->Unit(benchmark::kMillisecond);

// One press and release routed through the busy scene.
void BM_EnginePressRouting(benchmark::State& state) {
    WorldFrame frame;
    Engine::Scene* scenes[] = {frame.scene.get()};
    for (auto _ : state) {
        // Both events are made before the one ProcessFrame call, so a whole tap is handled in a
        // single pass, with no scene update or drawing.
        frame.input.PressPointer(1, {100, 10}, Engine::PointerKind::Touch);
        frame.input.ReleasePointer(1, {100, 10});
        frame.input.ProcessFrame(scenes);
    }
}
BENCHMARK(BM_EnginePressRouting)->Unit(benchmark::kMicrosecond);

} // namespace
