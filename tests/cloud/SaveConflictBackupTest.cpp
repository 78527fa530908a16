/*
 * Checks the single backup file that keeps the losing side when the player picks between the cloud
 * save and the device save. StoreLosingSide takes the winner and stores the other side, the device
 * text from the preferences or the cloud record passed in, and each store replaces the one before.
 * The tests also show that a store with nothing to keep, a failed write and a killed process all
 * leave a whole backup on disk.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "cloud/CloudSaveFixture.h"
#include "cloud/FirestoreSaveData.h"
#include "cloud/SaveConflictBackup.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/json/JsonText.h"
#include "engine/store/PreferenceStore.h"
#include "support/TemporaryFolder.h"

namespace {

using Kivvy::SaveConflictBackup;
using Kivvy::SaveSide;

class SaveConflictBackupTest : public testing::Test {
protected:
    // The backup's record, or a null value when the file is missing or does not parse.
    Engine::Json::Value Kept() const {
        // Reads the file anew on each call, so the tests see what is on disk and not what the
        // backup object remembers.
        auto parsed = Engine::Json::Parse(KivvyTest::ReadTextFile(backup.FilePath().string()));
        return parsed ? *parsed : Engine::Json::Value();
    }

    KivvyTest::TemporaryFolder folder;
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    Engine::ManualWallClock clock{Engine::DateTime(2026, 3, 14, 15, 30, 0, Engine::DateTimeKind::Utc)};
    // Declared last because it is built from the folder, the preferences and the clock, which must
    // exist before it and outlive it.
    SaveConflictBackup backup{folder.path, *preferences, clock};
};

TEST_F(SaveConflictBackupTest, TheLosingSideOfTheLatestChoiceIsTheOneKept) {
    preferences->SetString("saveData", R"({"$id":"1","username":"device player"})");
    // Keys of an earlier way of keeping the backup; storing a new one must remove them.
    preferences->SetString("conflictBackupData", "old");
    preferences->SetString("conflictBackupSource", "device");
    preferences->SetString("conflictBackupTime", "then");
    Engine::LogCapture log;

    backup.StoreLosingSide(SaveSide::Cloud, nullptr); // The cloud won: the device save is kept.
    Engine::Json::Value kept = Kept();
    EXPECT_EQ(kept["Source"], "device");
    EXPECT_EQ(kept["StoredAtUtc"], "2026-03-14T15:30:00.0000000Z");
    EXPECT_EQ(kept["Json"], R"({"$id":"1","username":"device player"})");
    EXPECT_TRUE(log.Contains("[SaveConflictBackup] Kept the device save before overwriting it"));
    for (const std::string_view key : SaveConflictBackup::LegacyKeys) {
        EXPECT_FALSE(preferences->HasKey(key)) << key;
    }

    Kivvy::FirestoreSaveData cloud;
    cloud.Username = "cloud player";
    // Moves the stamp from 15:30 to 15:31, so the second record can be told from the first.
    clock.Advance(Engine::TimeSpan::FromMinutes(1));
    backup.StoreLosingSide(SaveSide::Device, &cloud); // Then the device won: only the cloud record is kept.
    kept = Kept();
    EXPECT_EQ(kept["Source"], "cloud");
    EXPECT_EQ(kept["StoredAtUtc"], "2026-03-14T15:31:00.0000000Z");
    // The cloud side is kept as the document's storage text, so it must be read back as a
    // document; the device side is the preference text unchanged.
    auto document = Platform::DocumentValue::FromStorageText(kept["Json"].get<std::string>());
    ASSERT_TRUE(document);
    ASSERT_NE(document->Find("Username"), nullptr);
    EXPECT_EQ(*document->Find("Username"), Platform::DocumentValue("cloud player"));

    backup.Clear();
    EXPECT_FALSE(std::filesystem::exists(backup.FilePath()));
    backup.Clear(); // Nothing there: no complaint.
    EXPECT_FALSE(log.Contains("Could not delete"));
}

TEST_F(SaveConflictBackupTest, NothingToKeepLeavesTheEarlierBackup) {
    preferences->SetString("saveData", "{}");
    // Puts a first backup in place, which the two empty stores below must leave alone.
    backup.StoreDevice();
    preferences->DeleteKey("saveData");
    Engine::LogCapture log;
    backup.StoreDevice();
    backup.StoreCloud(nullptr);
    EXPECT_TRUE(log.Contains("[SaveConflictBackup] The device save was empty, nothing kept."));
    EXPECT_TRUE(log.Contains("[SaveConflictBackup] No cloud save to keep."));
    EXPECT_EQ(Kept()["Json"], "{}");
}

TEST_F(SaveConflictBackupTest, AFailedWriteIsLoggedAndLeavesTheEarlierBackupWhole) {
    backup.Store("{\"first\":1}", SaveConflictBackup::SOURCE_DEVICE);
    // The temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directory(backup.FilePath().string() + ".tmp");
    Engine::LogCapture log;
    // The new text goes to the .tmp path first, so when that step fails the real file has not been
    // touched.
    backup.Store("{\"second\":2}", SaveConflictBackup::SOURCE_CLOUD);
    EXPECT_TRUE(log.Contains("[SaveConflictBackup] Could not keep the cloud save: "));
    EXPECT_EQ(Kept()["Json"], "{\"first\":1}");
}

TEST_F(SaveConflictBackupTest, AKillDuringTheWriteLeavesTheEarlierBackupWhole) {
    const std::string earlier = "{\"earlier\":true}";
    backup.Store(earlier, SaveConflictBackup::SOURCE_DEVICE);
    // 16 << 20 is 16777216 characters, enough to make a write last long enough for the polling
    // below to catch it.
    const std::string large = "{\"large\":\"" + std::string(16 << 20, 'x') + "\"}";
    const std::string temporary = backup.FilePath().string() + ".tmp";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child loops until it is killed, so it cannot return into the test runner and run the
        // remaining tests a second time.
        for (;;) {
            backup.Store(large, SaveConflictBackup::SOURCE_CLOUD);
        }
    }
    // Killed as soon as the first write is under way.
    for (;;) {
        // The error code form does not throw while the temporary file is absent, before the first
        // write or between two writes.
        std::error_code error;
        const auto size = std::filesystem::file_size(temporary, error);
        if (!error && size > 0) {
            break;
        }
        ::usleep(100);
    }
    ::kill(child, SIGKILL);
    // Waiting for the child's end makes sure that nobody is writing any more when the file is
    // read.
    int status = 0;
    ::waitpid(child, &status, 0);
    const Engine::Json::Value kept = Kept();
    ASSERT_TRUE(kept.is_object()) << "the backup was torn";
    const std::string json = kept["Json"].get<std::string>();
    // The kill may land during the first write or after a later one has finished, so either text
    // is right as long as it is complete.
    EXPECT_TRUE(json == earlier || json == large);
}

} // namespace
