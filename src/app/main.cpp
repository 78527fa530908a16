#include <cstdio>
#include <span>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

int main(int argc, char** argv) {
    auto options = Engine::ParseCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    if (!options) {
        std::fprintf(stderr, "kivvy: %s\nusage: kivvy [--headless] [--frames N] [--screenshot FILE] [--size WxH]\n",
                     options.Error().message.c_str());
        return 2;
    }
    Engine::Paths::SetExecutablePath(argv[0]);
    Engine::Log::OpenFile(Engine::Paths::DataFolder() / "kivvy.log");

    Engine::SystemWallClock wallClock;
    Kivvy::KivvyApp game;
    Engine::Application application(*options, game, wallClock);
    if (auto started = application.Initialize(); !started) {
        Engine::Log::Error("[Application] " + started.Error().message);
        return 1;
    }
    return application.Run();
}
