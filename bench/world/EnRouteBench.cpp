/*
 * Times one frame of the road screen while a truck drives across it. EnRouteFrame loads the
 * content, builds the graph, truck and scene, gives the truck a route and runs a frame, so the
 * set-up stays outside the measured loop. The benchmark then checks that the truck is on the
 * screen and steps one frame per iteration. Truck, screen and frame loop share one manual wall
 * clock, so the drive does not depend on how fast the machine runs.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "shell/GameTime.h"
#include "support/FrameLoop.h"
#include "world/CityData.h"
#include "world/CityGraph.h"
#include "world/EnRoute.h"
#include "world/EnRouteArt.h"
#include "world/EnRouteBackgroundData.h"
#include "world/EnRouteBackgroundSetter.h"
#include "world/WorldContent.h"

namespace {

using KivvyBench::BenchAssets;

// The road screen with its art, the first catalogue truck driving on the first road of the map with its trailer,
// the three backdrop layers scrolling, drawn in software at 1280 x 720 (scale 4). The screen ticks once a second
// of the wall clock, as the world tick runs it.
class EnRouteFrame {
public:
    EnRouteFrame() {
        content = std::move(*Kivvy::WorldContent::LoadFromAssets());
        graph.Build(content->map);
        catalog = std::move(*Kivvy::TruckCatalog::LoadFromAssets(*content));
        trucks = catalog->CreateTrucks();
        backdrops = std::move(*Kivvy::EnRouteBackgroundData::LoadFromAssets(&BenchAssets()));

        scene = loop.MakeScene();
        auto& canvas = scene->Root().AddChild<Engine::Canvas>("Canvas");
        canvas.SetScaleFactor(4);
        screen = &canvas.AddChild<Kivvy::EnRoute>();
        Kivvy::BuildEnRouteArt(*screen, BenchAssets());
        screen->background->Initialize(backdrops.get());

        truck = trucks.front().get();
        canvas.AddChild<Kivvy::TruckView>(*truck, &BenchAssets(), random, nullptr, truck->uid);
        const Kivvy::CityEdge& edge = content->map.mapLines.front()->edge;
        record.owned = true;
        record.route = {edge.start, edge.end};
        record.routeLegProgress = 0.1f;
        record.routeRange = 1e6f;
        // The stamp comes from the manual clock that the later ticks also read, so the truck's
        // elapsed time is what Step has advanced.
        record.routeUtcLastUpdate = loop.wall.UtcNow();
        truck->Load(record);
        truck->SetMovementPropertiesFromRouteParameters();
        scene->Activate();
        screen->Load(*truck);
        screen->Tick(loop.wall.UtcNow());
        Step();
    }
    ~EnRouteFrame() {
        // The scene goes first, while the trucks, backdrops and content its nodes were given still
        // exist.
        scene.reset();
        graph.ClearStaticData();
    }

    void Step() {
        loop.Step(*scene, [this](bool newSecond) {
            // True on every 60th step. The constructor's own step is the first, so the first tick
            // falls on the 59th timed iteration.
            if (newSecond) {
                truck->Tick(loop.wall.UtcNow());
                screen->Tick(loop.wall.UtcNow());
            }
        });
    }

    KivvyBench::FrameLoop loop;
    Engine::Random random{3};
    std::unique_ptr<Kivvy::WorldContent> content;
    Kivvy::CityGraph graph;
    std::unique_ptr<Kivvy::TruckCatalog> catalog;
    std::vector<std::unique_ptr<Kivvy::Truck>> trucks;
    std::unique_ptr<Kivvy::EnRouteBackgroundData> backdrops;
    Kivvy::TruckData record;
    std::unique_ptr<Engine::Scene> scene;
    Kivvy::EnRoute* screen = nullptr;
    Kivvy::Truck* truck = nullptr;
};

// The road screen while its truck drives.
void BM_FrameEnRoute(benchmark::State& state) {
    EnRouteFrame frame;
    // Without this check a truck that failed to start would leave a cheaper, emptier screen to be
    // timed.
    if (frame.truck->View()->Parent() != frame.screen->truckHolder.Get() || !frame.truck->View()->HornRunning()) {
        state.SkipWithError("the truck is not driving on the screen");
        return;
    }
    for (auto _ : state) {
        frame.Step();
    }
}
BENCHMARK(BM_FrameEnRoute)->Unit(benchmark::kMillisecond);

} // namespace
