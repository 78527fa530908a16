#include <benchmark/benchmark.h>

#include <cstddef>

#include "../../tests/world/PlainRouteSearch.h"
#include "../../tests/world/WorldTestSupport.h"
#include "world/CityData.h"
#include "world/CityGraph.h"

namespace {

constexpr int COLUMNS = 25;
constexpr int ROWS = 20; // 500 cities

// The first locked city of the grid's first row: next to the unlocked block, so its unlock joins it.
Kivvy::CityData& FirstLockedCity(KivvyTest::TestWorld& world) {
    for (auto& city : world.cities) {
        if (!city->unlocked) {
            return *city;
        }
    }
    return *world.cities.back();
}

void QueryEveryCity(KivvyTest::TestWorld& world) {
    for (auto& city : world.cities) {
        benchmark::DoNotOptimize(city->UnlockedRouteReachableCities().size());
    }
}

// Every city's unlocked routes recomputed after one unlock on a 500-city map.
void BM_UnlockedRoutesAfterUnlock(benchmark::State& state) {
    KivvyTest::TestWorld world;
    KivvyTest::BuildGridWorld(world, COLUMNS, ROWS, 500);
    world.Start();
    Kivvy::CityData& target = FirstLockedCity(world);
    for (auto _ : state) {
        state.PauseTiming();
        world.graph.LockCity(target);
        QueryEveryCity(world);
        state.ResumeTiming();
        world.graph.UnlockCity(target, Kivvy::UnlockCityOptions::None);
        QueryEveryCity(world);
    }
    state.counters["cities"] = static_cast<double>(world.cities.size());
}
BENCHMARK(BM_UnlockedRoutesAfterUnlock)->Unit(benchmark::kMillisecond);

// The start-up pass from nothing: the graph, every all-roads table, the unlocks, then every unlocked table.
void BM_UnlockedRoutesFromScratch(benchmark::State& state) {
    KivvyTest::TestWorld world;
    KivvyTest::BuildGridWorld(world, COLUMNS, ROWS, 500);
    for (auto _ : state) {
        world.graph.ClearStaticData();
        world.Start();
        QueryEveryCity(world);
    }
}
BENCHMARK(BM_UnlockedRoutesFromScratch)->Unit(benchmark::kMillisecond);

// Baseline: the same recomputation after an unlock with the plain linear-scan search.
void BM_PlainUnlockedRoutesAfterUnlock(benchmark::State& state) {
    KivvyTest::TestWorld world;
    KivvyTest::BuildGridWorld(world, COLUMNS, ROWS, 500);
    world.Start();
    Kivvy::CityData& target = FirstLockedCity(world);
    for (auto _ : state) {
        state.PauseTiming();
        world.graph.LockCity(target);
        state.ResumeTiming();
        world.graph.UnlockCity(target, Kivvy::UnlockCityOptions::None);
        for (auto& city : world.cities) {
            benchmark::DoNotOptimize(KivvyTest::PlainUnlockedSearch(*city).reachable.size());
        }
    }
}
BENCHMARK(BM_PlainUnlockedRoutesAfterUnlock)->Unit(benchmark::kMillisecond);

} // namespace
