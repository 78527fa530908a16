#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/input/InputSystem.h"
#include "engine/render/World.h"
#include "engine/scene/Scene.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "shell/GameTime.h"
#include "support/FrameLoop.h"
#include "world/CityData.h"
#include "world/CityGraph.h"
#include "world/Map.h"
#include "world/MapData.h"
#include "world/WorldContent.h"

namespace {

using KivvyBench::BenchAssets;

// The authored map, every city unlocked, a reward waiting on every road with a slot and 100 trucks driving on
// the first 100 roads, drawn in software at 1280 x 720. Each frame the markers are placed again along their
// roads, as the map's tick does; the trucks themselves move once a second of the wall clock.
class MapFrame {
public:
    MapFrame() {
        content = std::move(*Kivvy::WorldContent::LoadFromAssets());
        graph.Build(content->map);
        for (const std::unique_ptr<Kivvy::CityData>& city : content->cities) {
            city->unlocked = true;
        }
        for (const std::unique_ptr<Kivvy::MapLine>& line : content->map.mapLines) {
            if (line->edge.containsExtraReward) {
                line->edge.extraRewardData.emplace();
                line->edge.extraRewardData->rewardType = Kivvy::ExtraRewardType::Coins;
                line->SetExtraRewardTexture();
                line->SetExtraRewardVisible(true);
            }
        }
        for (std::size_t i = 0; i < 100; ++i) {
            const Kivvy::CityEdge& edge = content->map.mapLines[i]->edge;
            Kivvy::TruckData& record = records.emplace_back();
            record.owned = true;
            record.route = i % 2 == 0 ? std::vector<Kivvy::CityData*>{edge.start, edge.end}
                                      : std::vector<Kivvy::CityData*>{edge.end, edge.start};
            record.routeRange = 1000;
            record.routeLegProgress = static_cast<float>(i % 10) / 10;
            record.routeUtcLastUpdate = loop.wall.UtcNow();
            auto truck = std::make_unique<Kivvy::Truck>();
            truck->uid = "bench" + std::to_string(i);
            truck->vehicleName = truck->uid;
            truck->baseSpeed = 2.0f; // slow enough never to arrive during a run
            truck->baseWeight = 4.0f;
            truck->baseRange = 1000.0f;
            truck->baseRefillTime = 60.0f;
            truck->Load(record);
            truck->SetMovementPropertiesFromRouteParameters();
            trucks.push_back(std::move(truck));
        }

        scene = loop.MakeScene();
        world = &scene->Root().AddChild<Engine::World>("MapWorld");
        map = &world->AddChild<Kivvy::Map>("Map");
        map->SetActive(false);
        map->Init(content->map, BenchAssets());
        map->SetClock(loop.wall);
        std::vector<Kivvy::Truck*> shown;
        for (auto& truck : trucks) {
            shown.push_back(truck.get());
        }
        map->Load(shown);
        scene->Activate();
        map->SetActive(true);
        Step();
    }
    ~MapFrame() {
        scene.reset();
        graph.ClearStaticData();
    }

    void Step() {
        loop.Step(*scene, [this](bool newSecond) {
            if (newSecond) {
                for (auto& truck : trucks) {
                    truck->Tick(loop.wall.UtcNow());
                }
            }
            map->Tick();
        });
    }

    KivvyBench::FrameLoop loop;
    std::unique_ptr<Kivvy::WorldContent> content;
    Kivvy::CityGraph graph;
    std::deque<Kivvy::TruckData> records;
    std::vector<std::unique_ptr<Kivvy::Truck>> trucks;
    std::unique_ptr<Engine::Scene> scene;
    Engine::World* world = nullptr;
    Kivvy::Map* map = nullptr;
};

// The whole map, fully zoomed out.
void BM_FrameWorldMap(benchmark::State& state) {
    MapFrame frame;
    for (auto _ : state) {
        frame.Step();
    }
}
BENCHMARK(BM_FrameWorldMap)->Unit(benchmark::kMillisecond);

// Zoomed in to where the names show, a finger panning the map every frame.
void BM_FrameWorldMapPan(benchmark::State& state) {
    MapFrame frame;
    frame.map->SetCameraZoom(2 * frame.map->minZoom);
    frame.map->SetCameraPosition({0, 0});
    frame.loop.input.PressPointer(0, {400, 360}, Engine::PointerKind::Touch);
    frame.Step();
    float x = 400;
    float step = 5;
    for (auto _ : state) {
        if (x > 900 || x < 400) {
            step = -step;
        }
        x += step;
        frame.loop.input.MovePointer(0, {x, 360});
        frame.Step();
    }
}
BENCHMARK(BM_FrameWorldMapPan)->Unit(benchmark::kMillisecond);

} // namespace
