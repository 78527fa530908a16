#include <SDL.h>

#include <cstdio>
#include <span>
#include <string>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolderLock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {

// Said on stderr and, for a window run, in a message box, since a player who double-clicked sees no terminal.
int Refuse(const Engine::AppOptions& options, const std::string& message) {
    std::fprintf(stderr, "kivvy: %s\n", message.c_str());
    if (!options.headless) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kivvy", message.c_str(), nullptr);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    auto options = Engine::ParseCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    if (!options) {
        std::fprintf(stderr, "kivvy: %s\nusage: kivvy [--headless] [--offline] [--frames N] [--screenshot FILE] [--size WxH]\n",
                     options.Error().message.c_str());
        return 2;
    }
    Engine::Application::CloseOnTerminationSignals();
    Engine::Paths::SetExecutablePath(argv[0]);
    const std::filesystem::path dataFolder = Engine::Paths::DataFolder();
    if (dataFolder.empty()) {
        return Refuse(*options, "no data folder: neither XDG_DATA_HOME, HOME nor the account names a home folder");
    }
    // Held until the process ends; a second copy stops here, before it opens the log or the store.
    auto lock = Engine::DataFolderLock::Acquire(dataFolder);
    if (!lock) {
        return Refuse(*options, lock.Error().message);
    }
    const std::filesystem::path logFile = dataFolder / "kivvy.log";
    if (!Engine::Log::OpenFile(logFile)) {
        Engine::Log::Warning("[Log] Cannot open the log file " + logFile.string() + "; logging to stderr only");
    }

    Engine::SystemWallClock wallClock;
    Kivvy::KivvyApp game;
    Engine::Application application(*options, game, wallClock);
    if (auto started = application.Initialize(); !started) {
        Engine::Log::Error("[Application] " + started.Error().message);
        return 1;
    }
    return application.Run();
}
