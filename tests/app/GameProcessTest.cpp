#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/DataFolderLock.h"

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Runs the game binary with the data folder pointed at the given one, and collects what it says.
GameRun RunGame(const std::filesystem::path& dataFolder, const std::string& arguments) {
    const std::string command = "KIVVY_DATA_DIR='" + dataFolder.string() + "' SDL_VIDEODRIVER=dummy " +
                                "SDL_AUDIODRIVER=dummy '" + KIVVY_GAME_BINARY + "' " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.output += buffer.data();
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Every file of the folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>
Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::FILE* file = std::fopen(entry.path().c_str(), "rb");
        std::string bytes;
        for (int c; file != nullptr && (c = std::fgetc(file)) != EOF;) {
            bytes += static_cast<char>(c);
        }
        if (file != nullptr) {
            std::fclose(file);
        }
        files[entry.path().filename().string()] = {bytes, entry.last_write_time()};
    }
    return files;
}

} // namespace

// Two copies on one folder once replaced each other's saves, or one ran unsaved with "database is locked".
TEST(DataFolderLockTest, ASecondCopyOfTheGameRefusesAndTouchesNothing) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kivvy-lock-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::FILE* store = std::fopen((folder / "preferences.sqlite").c_str(), "wb");
    std::fputs("the first copy's store", store);
    std::fclose(store);
    {
        auto first = Engine::DataFolderLock::Acquire(folder);
        ASSERT_TRUE(first) << first.Error().message;
        // Within one process too, a second hold is refused.
        EXPECT_FALSE(Engine::DataFolderLock::Acquire(folder));

        const auto before = Snapshot(folder);
        const GameRun second = RunGame(folder, "--headless --frames 1");
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_NE(second.output.find("kivvy: the game is already running with the data folder " + folder.string()),
                  std::string::npos)
            << second.output;
        EXPECT_EQ(Snapshot(folder), before);
    }
    // Once the first copy has gone, the folder is free again.
    auto later = Engine::DataFolderLock::Acquire(folder);
    EXPECT_TRUE(later);
    std::filesystem::remove_all(folder);
}

// A headless run without a frame count has no window to close: a termination request closes it the same way
// (pause, so the game can save, then quit) and the run ends cleanly.
TEST(HeadlessRunTest, ATerminationRequestPausesAndQuits) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kivvy-headless-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string dataDir = "KIVVY_DATA_DIR=" + folder.string();
    std::vector<std::string> environment = {dataDir, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (const char* name : {"PATH", "TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string binary = KIVVY_GAME_BINARY;
    std::string headless = "--headless";
    char* argv[] = {binary.data(), headless.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    // Until the game has started (its store exists), then a while more.
    for (int i = 0; i < 300 && !std::filesystem::exists(folder / "preferences.sqlite"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal, without saving";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::filesystem::remove_all(folder);
}

// A log that cannot be opened was once silent: the player had no log and no word of it.
TEST(HeadlessRunTest, ALogFileThatCannotBeOpenedIsSaidOnStderr) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kivvy-nolog-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder / "kivvy.log"); // A folder where the file should be.
    const GameRun run = RunGame(folder, "--headless --frames 1");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("[Log] Cannot open the log file " + (folder / "kivvy.log").string()), std::string::npos)
        << run.output;
    std::filesystem::remove_all(folder);
}
