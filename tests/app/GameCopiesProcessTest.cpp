#include <gtest/gtest.h>

#include <string>

#include "support/GameCopyProcess.h"
#include "support/TemporaryFolder.h"

namespace {

using KivvyTest::GameCopyProcess;

// Two copies on one cloud file and one account. A plays and closes; B links to the same identity and keeps A's
// cloud save; both play offline; B reconnects and uploads; A reconnects, finds that the cloud moved on and asks.
// Keeping A's device leaves B's progress in A's backup file: every side's progress is still somewhere.
TEST(GameCopiesProcessTest, OfflineProgressOnTwoCopiesEndsInTheChoiceAndTheLosingSideIsKept) {
    KivvyTest::TemporaryFolder folder;
    const auto cloud = folder.path / "cloud.sqlite";
    const GameCopyProcess a(cloud, folder.path / "a");
    const GameCopyProcess b(cloud, folder.path / "b");

    const std::string first = a.Run(0, "boot tutorial-done link 0 press AWESOME earn 100 zindo quit");
    ASSERT_TRUE(GameCopyProcess::Says(first, "link dialog Account linked")) << first;
    ASSERT_TRUE(GameCopyProcess::Says(first, "press AWESOME pressed, dialog none")) << first;
    const long long played = GameCopyProcess::ZindoIn(first);
    ASSERT_GT(played, 100);

    const std::string second =
        b.Run(600, "boot tutorial-done link 0 press AWESOME press 'KEEP CLOUD' zindo earn 1000 quit");
    ASSERT_TRUE(GameCopyProcess::Says(second, "link dialog Account linked")) << second;
    ASSERT_TRUE(GameCopyProcess::Says(second, "press AWESOME pressed, dialog Which progress to keep?")) << second;
    ASSERT_TRUE(GameCopyProcess::Says(second, "press KEEP CLOUD pressed, dialog none")) << second;
    EXPECT_EQ(GameCopyProcess::ZindoIn(second), played) << "B plays A's cloud save\n" << second;

    const std::string offlineA = a.Run(1200, "--offline boot earn 20 zindo quit");
    EXPECT_EQ(GameCopyProcess::ZindoIn(offlineA), played + 20) << offlineA;
    const std::string offlineB = b.Run(1800, "--offline boot earn 3000 zindo reconnect minute quit");
    EXPECT_EQ(GameCopyProcess::ZindoIn(offlineB), played + 4000) << offlineB;
    EXPECT_TRUE(GameCopyProcess::Says(offlineB, "minute, dialog none"))
        << "B's cloud had not moved: it uploads\n" << offlineB;

    const std::string reconnectA =
        a.Run(2400, "--offline boot zindo reconnect minute press 'KEEP DEVICE' backup quit");
    ASSERT_TRUE(GameCopyProcess::Says(reconnectA, "minute, dialog Which progress to keep?")) << reconnectA;
    EXPECT_EQ(GameCopyProcess::ZindoIn(reconnectA), played + 20);
    EXPECT_TRUE(GameCopyProcess::Says(reconnectA, "backup cloud zindo " + std::to_string(played + 4000)))
        << "B's progress is kept in A's backup file\n" << reconnectA;

    const std::string after = b.Run(3000, "boot zindo");
    EXPECT_EQ(GameCopyProcess::ZindoIn(after), played + 20) << "the kept device save reached the cloud and B\n"
                                                             << after;
}

} // namespace
