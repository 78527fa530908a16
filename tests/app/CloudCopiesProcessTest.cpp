#include <gtest/gtest.h>

#include <string>

#include "support/CommandOutput.h"
#include "support/TemporaryFolder.h"

namespace {

// Runs one game copy's cloud steps in a process of its own and returns what it said.
std::string RunCopy(const std::filesystem::path& cloud, const std::filesystem::path& device, const std::string& steps) {
    const std::string command = "'" + std::string(KIVVY_CLOUD_COPY) + "' --cloud '" + cloud.string() + "' --device '" +
                                device.string() + "' " + steps + " 2>&1";
    const KivvyTest::CommandRun run = KivvyTest::RunCommand(command);
    EXPECT_TRUE(run.exitedWithZero) << run.output;
    return run.output;
}

std::string UidIn(const std::string& output) {
    const std::size_t at = output.find("uid ");
    return at == std::string::npos ? std::string() : output.substr(at + 4, output.find('\n', at) - at - 4);
}

// Two copies on one cloud file: each account's document is its own, and a write made offline reaches the
// cloud when the copy next starts online.
TEST(CloudCopiesProcessTest, AccountsKeepTheirDocumentsApartAndOfflineWritesArriveOnTheNextStart) {
    KivvyTest::TemporaryFolder folder;
    const auto cloud = folder.path / "cloud.sqlite";
    const auto first = folder.path / "first";
    const auto second = folder.path / "second";

    const std::string firstUid = UidIn(RunCopy(cloud, first, "login uid write 40"));
    const std::string secondUid = UidIn(RunCopy(cloud, second, "login uid"));
    ASSERT_FALSE(firstUid.empty());
    ASSERT_FALSE(secondUid.empty());
    ASSERT_NE(firstUid, secondUid);

    EXPECT_EQ(RunCopy(cloud, second, "read-from " + firstUid + " write-to " + firstUid + " 999"),
              "read-from PermissionDeniedException\nwrite-to PermissionDeniedException\n");
    EXPECT_EQ(RunCopy(cloud, first, "read-from " + firstUid), "read-from exists 40\n");

    EXPECT_EQ(RunCopy(cloud, first, "--offline login uid write 55"),
              "login signed-in\nuid " + firstUid + "\nwrite failed\n")
        << "the session is kept offline, the write waits";
    EXPECT_EQ(RunCopy(cloud, second, "read-from " + firstUid), "read-from PermissionDeniedException\n");
    EXPECT_EQ(RunCopy(cloud, first, "login read-from " + firstUid), "login signed-in\nread-from exists 55\n");
}

// A second copy that links to the same test identity signs in to the first copy's account and reads its save.
TEST(CloudCopiesProcessTest, LinkingASecondCopyToTheSameIdentityReachesTheFirstCopysDocument) {
    KivvyTest::TemporaryFolder folder;
    const auto cloud = folder.path / "cloud.sqlite";
    const auto first = folder.path / "first";
    const auto second = folder.path / "second";

    const std::string firstOutput = RunCopy(cloud, first, "login link 1 uid write 40 read");
    EXPECT_NE(firstOutput.find("link linked\n"), std::string::npos) << firstOutput;
    EXPECT_NE(firstOutput.find("read Loaded 40\n"), std::string::npos) << firstOutput;
    const std::string secondOutput = RunCopy(cloud, second, "login uid link 1 uid read");
    EXPECT_NE(secondOutput.find("link linked\n"), std::string::npos) << secondOutput;
    EXPECT_NE(secondOutput.find("read Loaded 40\n"), std::string::npos) << secondOutput;
    const std::size_t lastUid = secondOutput.rfind("uid ");
    EXPECT_EQ(UidIn(secondOutput.substr(lastUid)), UidIn(firstOutput));
    EXPECT_NE(UidIn(secondOutput), UidIn(firstOutput)) << "it was an anonymous account of its own first";
}

} // namespace
