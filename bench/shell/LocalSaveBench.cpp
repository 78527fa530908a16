#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>

#include "../../tests/support/AuthoredContent.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/store/PreferenceStore.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "shell/Game.h"
#include "world/CargoContent.h"
#include "world/JobSystem.h"
#include "world/WorldContent.h"

namespace {

// The authored content and the clock, generator and store every game of the run shares.
struct Authored : KivvyTest::AuthoredContent {
    Engine::ManualWallClock wall;
    Engine::Random random{3};
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
};

Authored& Content() {
    static Authored content;
    return content;
}

// A controller without a scene, its start-up run up to the load, or through it with the routes worked out.
std::unique_ptr<Kivvy::Game> StartedGame(bool throughLoad) {
    Authored& content = Content();
    Kivvy::GameContext context(*content.store);
    context.clock = &content.wall;
    context.world = content.world.get();
    context.cargo = content.cargo.get();
    context.trucks = content.trucks.get();
    context.random = &content.random;
    auto game = std::make_unique<Kivvy::Game>(std::move(context));
    const std::set<std::string_view> beforeLoad = {"ClearStaticFlags", "PrepareTrucks", "BuildCities", "SetNextJobsUtc",
                                                   "CreateProgression"};
    const std::set<std::string_view> load = {"LoadGame", "AttachCityUpgradeData", "CalculateRoutes"};
    for (const Kivvy::Game::StartUpStep& step : Kivvy::Game::StartUpOrder()) {
        if (beforeLoad.contains(step.name) || (throughLoad && load.contains(step.name))) {
            (game.get()->*step.run)();
        }
    }
    return game;
}

// A scene restart: the cities outlive the controller.
void EndGame(std::unique_ptr<Kivvy::Game>& game) {
    game->RestartScene();
    game.reset();
}

// A late game: every city open and stocked with jobs, every truck owned, most of them on the road with jobs
// aboard. Saved once into the shared store.
void WriteLateGame() {
    static bool written = false;
    if (written) {
        return;
    }
    written = true;
    auto game = StartedGame(true);
    for (Kivvy::CityData* city : game->Cities()) {
        (void)game->UnlockCity(*city, Kivvy::UnlockCityOptions::None);
    }
    Content().wall.Advance(Engine::TimeSpan::FromSeconds(2));
    game->saveData.tutorialFinished = true;
    game->World().Tick(game->UtcNow());
    game->GenerateCityEdgeRewardIfNeeded(game->UtcNow());
    int n = 0;
    for (Kivvy::Truck* truck : game->World().allTrucks) {
        (void)truck->GrantOwnership(game->World());
        Kivvy::CityData* from = truck->CurrentCity();
        if (from == nullptr || ++n % 4 == 0 || from->unlockedEdges.begin() == from->unlockedEdges.end()) {
            continue;
        }
        for (const Kivvy::CargoHandle& job : std::vector<Kivvy::CargoHandle>(from->cargo)) {
            if (job.Get() != nullptr && truck->LoadCargo(*job.Get())) {
                std::erase(from->cargo, job);
            }
        }
        (void)truck->StartRoute({from, from->unlockedEdges.begin()->city}, game->UtcNow());
    }
    Engine::DateTime at;
    (void)game->TrySaveLocally(at);
    EndGame(game);
}

void BM_SaveWrite(benchmark::State& state) {
    if (!Content().Loaded()) {
        state.SkipWithError("the authored content did not load");
        return;
    }
    WriteLateGame();
    auto game = StartedGame(true);
    Engine::DateTime at;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game->TrySaveLocally(at));
    }
    state.counters["bytes"] = static_cast<double>(Content().store->GetString(Kivvy::Game::SAVE_DATA_KEY).size());
    state.counters["jobs"] = static_cast<double>(game->saveData.cargosList.size());
    EndGame(game);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

// Times one step of the load on a fresh controller each iteration, with the late game in the store.
template <class Timed> void OnFreshGames(benchmark::State& state, bool citiesDict, Timed timed) {
    if (!Content().Loaded()) {
        state.SkipWithError("the authored content did not load");
        return;
    }
    WriteLateGame();
    for (auto _ : state) {
        state.PauseTiming();
        auto game = StartedGame(false);
        if (citiesDict) {
            game->saveData.InitializeCitiesDict(game->Cities());
        }
        state.ResumeTiming();
        timed(*game);
        state.PauseTiming();
        EndGame(game);
        state.ResumeTiming();
    }
}

// The guarded read of the device save (its trial read and the read into the record) into a fresh controller.
void BM_SaveRead(benchmark::State& state) {
    OnFreshGames(state, true, [](Kivvy::Game& game) { game.LoadFromLocal(); });
}
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMillisecond);

// The whole load of the late game into a fresh controller: the record, trucks, jobs, road rewards.
void BM_LoadGame(benchmark::State& state) {
    OnFreshGames(state, false, [](Kivvy::Game& game) { game.LoadGame(); });
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

} // namespace
