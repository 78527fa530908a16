#include <benchmark/benchmark.h>

#include <string>

#include "engine/json/Json.h"

namespace {

struct Counts {
    Engine::Json::OrderedMap<std::string, int> counts;
    template <class A> void Members(A& a) { a("counts", counts); }
};

// One object of 160,000 keys (about 1.8 MB), the last of them a repeat: repeated keys are found with a hash
// set per object, so the read grows with the text, not with the square of an object's keys.
void BM_ReadObjectWithManyKeys(benchmark::State& state) {
    std::string text = R"({"counts":{)";
    for (int i = 0; i < 160'000; ++i) {
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i % 1000) + ",";
    }
    text += R"("key0":1}})";
    for (auto _ : state) {
        Counts record;
        auto report = Engine::Json::PopulateFromText(text, record);
        benchmark::DoNotOptimize(report);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadObjectWithManyKeys)->Unit(benchmark::kMillisecond);

} // namespace
