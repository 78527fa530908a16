// Plays a new player's first hour in a window, with every press pushed into SDL's event queue as the window
// system would deliver it. Run under a virtual display by `make play-check`.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "play/FirstHour.h"

int main(int, char** argv) {
    // A fresh data folder: the play is a new player's.
    std::string pattern = (std::filesystem::temp_directory_path() / "kivvy-play-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        std::fprintf(stderr, "kivvy-play: cannot make a data folder\n");
        return 1;
    }
    const std::filesystem::path data = made;
    KivvyPlay::FirstHour::Options options;
    options.window = true;
    options.dataFolder = data;
    // The second copy of the cloud segment is built next to this one.
    options.gameCopy = std::filesystem::absolute(argv[0]).parent_path() / "game-copy";
    KivvyPlay::FirstHour hour(options);
    const bool played = hour.Play();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    std::printf("kivvy-play: the first hour %s\n", played ? "played through" : "did not play through");
    return played ? 0 : 1;
}
