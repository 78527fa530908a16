#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "../../tests/world/WorldTestSupport.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "world/CargoInstruction.h"
#include "world/CityData.h"
#include "world/CityUpgradeData.h"
#include "world/JobSystem.h"

namespace {

constexpr int COLUMNS = 25;
constexpr int ROWS = 20; // 500 cities

// The 500-city grid with regions in 5 x 5 blocks, five jobs a refresh, authored frozen and super-heavy jobs
// in every fifth city, trucks that carry every kind, and warm route caches.
class JobWorld {
public:
    JobWorld() {
        KivvyTest::BuildGridWorld(world, COLUMNS, ROWS, 500);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLUMNS; ++c) {
                world.City(static_cast<std::size_t>(r * COLUMNS + c)).region =
                    "region " + std::to_string(r / 5) + "," + std::to_string(c / 5);
            }
        }
        world.Start();
        table.upgradeLevels = {{5, 0.0f, 2}};
        for (std::size_t i = 0; i < world.cities.size(); ++i) {
            Kivvy::CityData& city = world.City(i);
            city.SetCityUpgradeData(&table);
            if (i % 5 == 0 && i + 1 < world.cities.size()) {
                auto frozen = std::make_shared<Kivvy::FrozenGoodsInstruction>();
                frozen->destination = &world.City(i + 1);
                frozen->count = 2;
                frozen->isZindoJob = true;
                auto heavy = std::make_shared<Kivvy::SuperHeavyLoadInstruction>();
                heavy->destination = &world.City(i + 1);
                heavy->weightedRewards = {{Kivvy::CurrencyType::Coins, 2.0f}, {Kivvy::CurrencyType::Scrap, 1.0f}};
                city.cargoInstructions = {frozen, heavy};
            }
            benchmark::DoNotOptimize(city.UnlockedRouteReachableCities().size());
        }
        trucks.CarryEverything();
        jobs = std::make_unique<Kivvy::JobSystem>(world.graph.cities, random, KivvyTest::TestCatalogs(), 600.0f);
        jobs->SetServices({&trucks});
    }
    ~JobWorld() {
        jobs.reset();
        world.graph.ClearStaticData();
    }

    KivvyTest::TestWorld world;
    Kivvy::CityUpgradeData table;
    Engine::Random random{500};
    KivvyTest::FakeJobTrucks trucks;
    std::unique_ptr<Kivvy::JobSystem> jobs;
};

// One world tick in which every city's refresh is due: the old jobs go and five new ones come, per city.
void BM_JobSpawnTick(benchmark::State& state) {
    JobWorld world;
    Engine::DateTime now(2026, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc);
    world.jobs->SpawnDueJobs(now);
    for (auto _ : state) {
        now = now.AddSeconds(601);
        world.jobs->SpawnDueJobs(now);
    }
    state.counters["cities"] = static_cast<double>(world.world.cities.size());
    state.counters["jobs"] = static_cast<double>(world.jobs->JobCount());
}
BENCHMARK(BM_JobSpawnTick)->Unit(benchmark::kMicrosecond);

// The clean-up after a closing over every waiting job, route caches already recomputed.
void BM_RemoveUnrelevantJobs(benchmark::State& state) {
    JobWorld world;
    world.jobs->SpawnDueJobs(Engine::DateTime(2026, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc));
    for (auto _ : state) {
        world.jobs->RemoveUnrelevantJobs();
    }
    state.counters["jobs"] = static_cast<double>(world.jobs->JobCount());
}
BENCHMARK(BM_RemoveUnrelevantJobs)->Unit(benchmark::kMicrosecond);

// Baseline: the same test by a scan of the city's reachable list for every job.
void BM_RemoveUnrelevantJobsByScan(benchmark::State& state) {
    JobWorld world;
    world.jobs->SpawnDueJobs(Engine::DateTime(2026, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc));
    for (auto _ : state) {
        int kept = 0;
        for (auto& city : world.world.cities) {
            const std::vector<Kivvy::CityData*>& reachable = city->UnlockedRouteReachableCities();
            for (const Kivvy::CargoHandle& job : city->cargo) {
                kept += std::find(reachable.begin(), reachable.end(), job->EndCity()) != reachable.end() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_RemoveUnrelevantJobsByScan)->Unit(benchmark::kMicrosecond);

} // namespace
