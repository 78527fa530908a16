/*
 * Times one raise of an event with 100 handlers connected, each of them adding the raised value to
 * one captured sum.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Event.h"

static void BM_EventRaise100Handlers(benchmark::State& state) {
    Engine::Event<int> event;
    std::vector<Engine::ScopedConnection> links;
    long long sum = 0;
    for (int i = 0; i < 100; ++i) {
        links.emplace_back(event.Add([&sum](int v) { sum += v; }));
    }
    for (auto _ : state) {
        event.Raise(1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaise100Handlers);
