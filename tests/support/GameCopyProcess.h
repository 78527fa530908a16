#pragma once

// Runs the game-copy tool: one copy of the real game, headless, in a process of its own, on a shared local cloud
// file and its own data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CommandOutput.h"

namespace KivvyTest {

class GameCopyProcess {
public:
    GameCopyProcess(std::filesystem::path cloud, std::filesystem::path data)
        : cloud(std::move(cloud)), data(std::move(data)) {}

    // Runs the steps with the game's clock at the given second of the shared timeline; returns what it said.
    std::string Run(int atSecond, const std::string& steps) const {
        const std::string command = "KIVVY_DATA_DIR='" + data.string() + "' KIVVY_CLOUD_FILE='" + cloud.string() +
                                    "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + KIVVY_GAME_COPY + "' --at " +
                                    std::to_string(atSecond) + " " + steps + " 2>&1";
        const CommandRun run = RunCommand(command);
        EXPECT_TRUE(run.exitedWithZero) << run.output;
        return run.output;
    }

    // The output has this line.
    static bool Says(const std::string& output, const std::string& line) {
        return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
    }

    // The balance the last "zindo" step said; -1 without one.
    static long long ZindoIn(const std::string& output) {
        const std::string text = "\n" + output;
        const std::size_t at = text.rfind("\nzindo ");
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + 7));
    }

private:
    std::filesystem::path cloud;
    std::filesystem::path data;
};

} // namespace KivvyTest
