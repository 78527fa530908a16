#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"

namespace {

// The game's data folder pointed at a scratch one while the benchmark runs.
class ScratchDataFolder {
public:
    ScratchDataFolder()
        : folder(std::filesystem::temp_directory_path() / ("kivvy-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        ::setenv("KIVVY_DATA_DIR", folder.c_str(), 1);
    }
    ~ScratchDataFolder() {
        ::unsetenv("KIVVY_DATA_DIR");
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

private:
    std::filesystem::path folder;
};

// One frame of the whole game left alone on its start screen (the title picture under the top bar; the City
// screen is where an idle player will sit once it exists): the frame loop's update, the draw list built and
// compared with the last one, and no drawing when nothing changed. Headless, in SDL's software renderer at
// 1280 x 720. At 60 fps, 2 % of one core is 333 us a frame.
void BM_IdleFrame(benchmark::State& state) {
    ScratchDataFolder data;
    Engine::ManualWallClock wall;
    Kivvy::KivvyApp host;
    Engine::AppOptions options;
    options.headless = true;
    Engine::Application application(options, host, wall);
    if (!application.Initialize()) {
        state.SkipWithError("the game did not start");
        return;
    }
    // Past the start-up and whatever the first seconds animate.
    for (int i = 0; i < 600; ++i) {
        application.StepFrame(Engine::Application::FRAME_SECONDS);
    }
    for (auto _ : state) {
        application.StepFrame(Engine::Application::FRAME_SECONDS);
    }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
