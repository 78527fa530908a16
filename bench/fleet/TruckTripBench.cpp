#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/world/WorldTestSupport.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "shell/GameTime.h"
#include "world/CargoContent.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/World.h"

namespace {

constexpr int COLUMNS = 25;
constexpr int ROWS = 20; // 500 cities

// The 500-city grid with incidents on a quarter of the roads, and trucks bound to their own records, each on a
// random walk of `roads` roads, owned by a game world whose cities get no new jobs while it runs.
class TripWorld {
public:
    TripWorld(int truckCount, int roads, float mph, float tank) {
        KivvyTest::BuildGridWorld(world, COLUMNS, ROWS, 500);
        world.Start();
        sim.cityGraph.Build(world.map);
        for (auto& city : world.cities) {
            city->nextJobsUtc = start.AddSeconds(1e9);
        }
        Engine::Random random(3);
        for (auto& line : world.map.mapLines) {
            const int roll = random.Range(0, 8);
            if (roll < 4) {
                line->edge.incidentType = static_cast<Kivvy::IncidentType>(roll + 1);
                line->edge.incidentSeverity =
                    random.Range(0, 2) == 0 ? Kivvy::IncidentSeverity::Low : Kivvy::IncidentSeverity::High;
            }
        }
        records.resize(static_cast<std::size_t>(truckCount));
        for (int i = 0; i < truckCount; ++i) {
            auto truck = std::make_unique<Kivvy::Truck>();
            truck->uid = "truck " + std::to_string(i);
            truck->vehicleName = truck->uid;
            truck->baseSpeed = mph;
            truck->baseWeight = 4;
            truck->baseRange = tank;
            truck->baseRefillTime = 600;
            Kivvy::TruckData& record = records[static_cast<std::size_t>(i)];
            record.owned = true;
            record.routeRange = tank;
            record.routeUtcLastUpdate = start;
            Kivvy::CityData* city = &world.City(static_cast<std::size_t>(random.Range(0, COLUMNS * ROWS)));
            record.route = {city};
            truck->Load(record);
            city->trucks.push_back(truck.get());
            routes.push_back(Walk(*city, roads, random));
            sim.AddTruck(*truck);
            trucks.push_back(std::move(truck));
        }
    }

    // Every truck leaves on its walk at `start`, from a full tank.
    void Depart() {
        for (auto& city : world.cities) {
            city->trucks.clear();
        }
        for (std::size_t i = 0; i < trucks.size(); ++i) {
            Kivvy::TruckData& record = records[i];
            record.route = {routes[i].front()};
            record.routeLegProgress = std::nanf("");
            record.routeRange = trucks[i]->Range();
            routes[i].front()->trucks.push_back(trucks[i].get());
            trucks[i]->StartRoute(routes[i], start);
        }
    }

    static std::vector<Kivvy::CityData*> Walk(Kivvy::CityData& from, int roads, Engine::Random& random) {
        std::vector<Kivvy::CityData*> route{&from};
        for (int i = 0; i < roads; ++i) {
            std::vector<Kivvy::CityData*> next;
            for (const Kivvy::CityEdgeMap::Entry& entry : route.back()->edges) {
                next.push_back(entry.city);
            }
            if (next.empty()) {
                break;
            }
            route.push_back(next[static_cast<std::size_t>(random.Range(0, static_cast<int>(next.size())))]);
        }
        return route;
    }

    const Engine::DateTime start = Engine::DateTime::FromUnixSeconds(1'800'000'000);
    KivvyTest::TestWorld world;
    Engine::Random simRandom{5};
    Kivvy::CargoContent cargo; // no catalogues: a due city would get nothing, and none is due
    std::vector<Kivvy::TruckData> records;
    std::vector<std::unique_ptr<Kivvy::Truck>> trucks;
    Kivvy::World sim{Kivvy::GameTime::SystemClock(),
                     simRandom,
                     {nullptr, &cargo, nullptr},
                     {}}; // after the trucks, so it goes first
    std::vector<std::vector<Kivvy::CityData*>> routes;
};

// One world tick of the game: the job step over 500 cities, and 1,000 trucks on the road each advance one second.
void BM_WorldTick(benchmark::State& state) {
    TripWorld trip(1000, 40, 5, 300);
    trip.Depart();
    double seconds = 0;
    for (auto _ : state) {
        seconds += 1;
        trip.sim.Tick(trip.start.AddSeconds(seconds));
    }
    benchmark::DoNotOptimize(trip.records.front().routeLegProgress);
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond);

// The first tick after 30 days away: 100 trucks replay their whole 20-road trips, refuels and all.
void BM_CatchUp30Days(benchmark::State& state) {
    TripWorld trip(100, 20, 50, 40);
    const Engine::DateTime now = trip.start.AddSeconds(30.0 * 24 * 3600);
    for (auto _ : state) {
        state.PauseTiming();
        trip.Depart();
        state.ResumeTiming();
        trip.sim.Tick(now);
    }
    benchmark::DoNotOptimize(trip.records.front().routeRange);
}
BENCHMARK(BM_CatchUp30Days)->Unit(benchmark::kMillisecond);

} // namespace
