/*
 * Tests the SQLite file that stands in for a cloud, and the remote config service that reads its
 * values. Two open connections to one file play the tool that sets values and the game that reads
 * them. The service adds a second, private file: a fetch brings values over, an activation makes
 * them count, and the activated ones outlast the service. The service's calls complete through the
 * main-thread queue, and a clock moved by hand decides when a fetch may read the shared file
 * again.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/LocalCloud.h"
#include "platform/LocalCloudRemoteConfigService.h"
#include "support/TemporaryFolder.h"

namespace {

using KivvyTest::TemporaryFolder;
using Platform::LocalCloud;
using Platform::LocalCloudRemoteConfigService;

// Gives null when the open failed, after marking the test as failed, so callers check the pointer
// before using it.
std::unique_ptr<LocalCloud> OpenCloud(const std::filesystem::path& file) {
    auto opened = LocalCloud::Open(file);
    EXPECT_TRUE(opened) << (opened ? "" : opened.Error().message);
    return opened ? std::move(*opened) : nullptr;
}

TEST(LocalCloudTest, CopiesSharingTheFileSeeEachOthersKeysAsWritten) {
    TemporaryFolder folder;
    const auto file = folder.path / "cloud.sqlite";
    auto tool = OpenCloud(file);
    auto game = OpenCloud(file);
    ASSERT_TRUE(tool && game);
    // Quotes and SQL in keys and values are data, never part of a statement.
    const std::string hostile = "x'); DROP TABLE remote_config; --";
    const std::string json = R"({"WheelId": 1, "Name": "it's \"new\""})";
    ASSERT_TRUE(tool->SetRemoteConfigValue("lucky_wheel_config", json));
    ASSERT_TRUE(tool->SetRemoteConfigValue(hostile, hostile));
    // The added space makes the new value differ by one character. It shows that the old value was
    // replaced, and that the text is stored as given rather than parsed and written out again.
    ASSERT_TRUE(tool->SetRemoteConfigValue("lucky_wheel_config", json + " ")) << "setting again replaces";

    auto values = game->RemoteConfigValues();
    ASSERT_TRUE(values);
    // Comparing the whole map also rules out a leftover second row for the key that was set twice.
    EXPECT_EQ(*values, (LocalCloud::Values{{"lucky_wheel_config", json + " "}, {hostile, hostile}}));

    auto cleared = game->ClearRemoteConfigValue(hostile);
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(*cleared);
    // Clearing a missing key is a success that returns false. An error is kept for a cloud that
    // could not be used.
    cleared = game->ClearRemoteConfigValue(hostile);
    ASSERT_TRUE(cleared);
    EXPECT_FALSE(*cleared) << "nothing left to clear";
    EXPECT_EQ(tool->RemoteConfigValues()->size(), 1u);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    // The write-ahead mode is stored in the database file, so even this separate connection sees
    // it. The mode lets one copy read while another writes.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(raw);
}

TEST(LocalCloudTest, AFileThatCannotBeOpenedIsAnError) {
    TemporaryFolder folder;
    // SQLite creates a missing file but not a missing folder, which makes this open fail.
    auto opened = LocalCloud::Open(folder.path / "missing-folder" / "cloud.sqlite");
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.Error().message.starts_with("cannot open the local cloud: "));
}

class LocalCloudRemoteConfigServiceTest : public testing::Test {
protected:
    // Both paths stay the same from call to call, so a second service acts as a restart. The cloud
    // path is a member, so a test can point it elsewhere before making the service.
    std::unique_ptr<LocalCloudRemoteConfigService> MakeService() {
        return std::make_unique<LocalCloudRemoteConfigService>(cloudFile, folder.path / "remote_config.sqlite",
                                                               mainThread, clock);
    }
    // Runs one call to its completion, as the frame loop would.
    Engine::Result<void> Await(const Platform::AsyncOperation<void>& operation) {
        // One run of the queue must be enough, unlike a wait on a background worker. An unfinished
        // operation is returned as an error, so its outcome is not read.
        EXPECT_FALSE(operation.IsCompleted()) << "completions arrive through the main thread";
        mainThread.RunPending();
        EXPECT_TRUE(operation.IsCompleted());
        return operation.IsCompleted() ? operation.Outcome() : Engine::Error{"not completed"};
    }

    TemporaryFolder folder;
    std::filesystem::path cloudFile = folder.path / "cloud.sqlite";
    Engine::MainThreadQueue mainThread;
    Engine::FrameClock clock;
};

TEST_F(LocalCloudRemoteConfigServiceTest, FetchedValuesCountOnlyOnceActivatedAndSurviveARestart) {
    auto cloud = OpenCloud(cloudFile);
    ASSERT_TRUE(cloud->SetRemoteConfigValue("lucky_wheel_config", "first"));
    {
        auto service = MakeService();
        // One default has a value in the cloud and one does not, which shows both the override and
        // the fallback.
        ASSERT_TRUE(Await(service->SetDefaults({{"lucky_wheel_config", ""}, {"kivvy_pass_season", "default"}})));
        ASSERT_TRUE(Await(service->Fetch(Engine::TimeSpan::FromHours(1))));
        EXPECT_EQ(*service->GetString("lucky_wheel_config"), "") << "fetched, not activated";
        ASSERT_TRUE(Await(service->Activate()));
        EXPECT_EQ(*service->GetString("lucky_wheel_config"), "first");
        EXPECT_EQ(*service->GetString("kivvy_pass_season"), "default");
        // A key with neither a value nor a default reads as empty text, not as an error.
        EXPECT_EQ(*service->GetString("unknown"), "");

        // Within the cache lifetime the file is not read again.
        ASSERT_TRUE(cloud->SetRemoteConfigValue("lucky_wheel_config", "second"));
        // One hour is 3600 seconds, so at 3599 the fetch succeeds without reading the file and
        // "second" stays unseen.
        clock.AdvanceRealOnly(3599);
        ASSERT_TRUE(Await(service->Fetch(Engine::TimeSpan::FromHours(1))));
        ASSERT_TRUE(Await(service->Activate()));
        EXPECT_EQ(*service->GetString("lucky_wheel_config"), "first");
        // At exactly 3600 seconds the cached values are too old. The fetch a second earlier did
        // not restart the hour, or the age would now be just 1.
        clock.AdvanceRealOnly(1);
        ASSERT_TRUE(Await(service->Fetch(Engine::TimeSpan::FromHours(1))));
        ASSERT_TRUE(Await(service->Activate()));
        EXPECT_EQ(*service->GetString("lucky_wheel_config"), "second");
    }
    ASSERT_TRUE(cloud->SetRemoteConfigValue("lucky_wheel_config", "third"));
    // The clock has not moved since the last fetch, yet this service reads the file at once. The
    // activated values carry over to a new run, the waiting time does not.
    auto restarted = MakeService();
    EXPECT_EQ(*restarted->GetString("lucky_wheel_config"), "second") << "the activated values of the last run";
    ASSERT_TRUE(Await(restarted->Fetch(Engine::TimeSpan::FromHours(1)))) << "a new run reads the file at once";
    ASSERT_TRUE(Await(restarted->Activate()));
    EXPECT_EQ(*restarted->GetString("lucky_wheel_config"), "third");
}

TEST_F(LocalCloudRemoteConfigServiceTest, AnUnreachableCloudFailsTheFetchAndKeepsTheValues) {
    // Set before the service is made, since that is when the path is handed over.
    cloudFile = folder.path / "missing-folder" / "cloud.sqlite";
    auto service = MakeService();
    auto fetched = Await(service->Fetch(Engine::TimeSpan::FromHours(1)));
    ASSERT_FALSE(fetched);
    EXPECT_TRUE(fetched.Error().message.starts_with("cannot open the local cloud: "));
    ASSERT_TRUE(Await(service->Activate())) << "nothing fetched: nothing changes";
    EXPECT_EQ(*service->GetString("lucky_wheel_config"), "");
}

} // namespace
