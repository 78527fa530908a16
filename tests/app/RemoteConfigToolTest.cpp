/*
 * Runs the remote-config command line tool as a separate process on a cloud file in a temporary
 * folder, and checks its output, its exit codes and its effect on a game that reads the same file.
 * RunTool hands the command to the shell and collects the result. The first test takes one file
 * through set, show and clear, so its calls depend on the ones before them. The second drives a
 * game on a simulated clock until its service picks up the changed key.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/LocalCloudRemoteConfigService.h"
#include "services/RemoteConfig.h"
#include "support/GameSceneHarness.h"
#include "support/TemporaryFolder.h"

namespace {

using Kivvy::RemoteConfig;
using KivvyTest::GameSceneHarness;
using KivvyTest::TemporaryFolder;

struct ToolRun {
    // Stays -1 when the pipe cannot be opened or the process does not exit normally; a real exit
    // code lies between 0 and 255.
    int status = -1;
    std::string out;
};

// Runs tools/remote-config on the cloud file with the given arguments (already quoted for the shell).
ToolRun RunTool(const std::filesystem::path& cloud, const std::string& arguments) {
    // The 2>&1 folds error output into the pipe, so messages of failed commands reach the out
    // field too.
    const std::string command =
        std::string(KIVVY_REMOTE_CONFIG_TOOL) + " --cloud '" + cloud.string() + "' " + arguments + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[256];
    // Reads up to the end of the output before pclose, so the tool is not cut off while it still
    // has text to write.
    for (std::size_t read = 0; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(RemoteConfigToolTest, SetsShowsAndClearsKeys) {
    TemporaryFolder folder;
    const auto cloud = folder.path / "cloud.sqlite";
    // In the shell, '"'"' closes the quoted text, adds one apostrophe and opens it again, so the
    // tool receives it's on.
    EXPECT_EQ(RunTool(cloud, R"(set lucky_wheel_config '{"WheelId": 1, "Name": "it'"'"'s on"}')").status, 0);
    EXPECT_EQ(RunTool(cloud, "set kivvy_pass_season ''").status, 0);
    const ToolRun shown = RunTool(cloud, "show lucky_wheel_config");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "{\"WheelId\": 1, \"Name\": \"it's on\"}\n");
    // An empty value counts as set and is listed, ahead of the key that was set before it.
    EXPECT_EQ(RunTool(cloud, "show").out,
              "kivvy_pass_season = \nlucky_wheel_config = {\"WheelId\": 1, \"Name\": \"it's on\"}\n");
    EXPECT_EQ(RunTool(cloud, "clear kivvy_pass_season").status, 0);
    const ToolRun again = RunTool(cloud, "clear kivvy_pass_season");
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, "remote-config: 'kivvy_pass_season' is not set\n");
    EXPECT_EQ(RunTool(cloud, "show kivvy_pass_season").status, 1);
    EXPECT_EQ(RunTool(cloud, "explode").status, 2) << "usage";
}

TEST(RemoteConfigToolTest, ARunningGameTakesAKeySetByTheToolAtItsNextRefresh) {
    TemporaryFolder folder;
    const auto cloud = folder.path / "cloud.sqlite";
    Engine::MainThreadQueue mainThread;
    GameSceneHarness harness;
    Platform::LocalCloudRemoteConfigService service(cloud, folder.path / "remote_config.sqlite", mainThread,
                                                    harness.Headless().Clock());
    RemoteConfig::ScopedService scope(service);
    Engine::LogCapture log;
    harness.Start();
    ASSERT_EQ(RunTool(cloud, "set lucky_wheel_config '{\"WheelId\": 4}'").status, 0);

    // As the frame loop does: completions first, then the frame.
    const auto frame = [&](double seconds) {
        mainThread.RunPending();
        harness.Advance(seconds);
    };
    // 59 frames of 60 seconds and one of 59 make 3599 seconds, one short of the hour; the next
    // one-second frame reaches 3600.
    for (int minute = 1; minute < 60; ++minute) {
        frame(60);
    }
    frame(59);
    EXPECT_EQ(RemoteConfig::GetString("lucky_wheel_config"), "") << "not before the hourly refresh";
    frame(1);
    // Work queued during a frame runs at the start of a later one, so the refresh needs some more
    // frames to finish.
    for (int i = 0; i < 10; ++i) {
        frame(1.0 / 60.0);
    }
    EXPECT_EQ(RemoteConfig::State(), RemoteConfig::FetchState::Ready);
    EXPECT_EQ(RemoteConfig::GetString("lucky_wheel_config"), "{\"WheelId\": 4}");
    EXPECT_EQ(log.Count("[RemoteConfig] Activated."), 1);
}

} // namespace
