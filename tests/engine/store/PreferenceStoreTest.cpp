/*
 * Checks that a preference store keeps what was flushed, in a SQLite file and in memory. The usual
 * path is to open a file in a temporary folder, set values, flush, and open the same file again to
 * compare, because a second store can only know what reached the file. Some tests first get in the
 * way, with another SQLite connection that holds the lock, bytes overwritten inside the file, or
 * two threads opening it at once. Open returns a result that has to be tested before the store
 * inside it is used.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "support/TemporaryFolder.h"

using KivvyTest::TemporaryFolder;

TEST(PreferenceStoreTest, ValuesSurviveReopening) {
    TemporaryFolder folder;
    const auto file = folder.path / "prefs.sqlite";
    {
        auto store = Engine::PreferenceStore::Open(file);
        ASSERT_TRUE(store);
        (*store)->SetInt("hasRunBefore", 1);
        (*store)->SetFloat("volume", 0.25f);
        (*store)->SetString("saveData", std::string("{\"a\":\"\0b\"}", 10));
        (*store)->SetString("gone", "x");
        // This flush writes "gone" to the file, so the delete that follows has to remove a stored
        // row and not just a change still in memory.
        EXPECT_TRUE((*store)->Flush());
        (*store)->DeleteKey("gone");
        (*store)->SetInt("unflushed", 7);
        EXPECT_TRUE((*store)->Flush());
        (*store)->SetInt("lost", 9);  // never flushed
    }
    // The first store was destroyed at the end of the block above, so these reads come from the
    // file.
    auto reopened = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(reopened);
    Engine::PreferenceStore& store = **reopened;
    EXPECT_EQ(store.GetInt("hasRunBefore"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.25f);
    EXPECT_EQ(store.GetString("saveData"), std::string("{\"a\":\"\0b\"}", 10));
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("unflushed"), 7);
    // Leaving the scope does not flush: a change made after the last Flush is dropped.
    EXPECT_FALSE(store.HasKey("lost"));
    // A value of another type reads as the fallback.
    EXPECT_EQ(store.GetInt("saveData", -1), -1);
    EXPECT_EQ(store.GetString("hasRunBefore", "none"), "none");
}

TEST(PreferenceStoreTest, FailedFlushReportsFalseAndKeepsTheOldState) {
    TemporaryFolder folder;
    const auto file = folder.path / "prefs.sqlite";
    auto opened = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(opened);
    Engine::PreferenceStore& store = **opened;
    store.SetString("saveData", "old");
    ASSERT_TRUE(store.Flush());

    // Another connection holds the write lock, so our transaction cannot start.
    sqlite3* other = nullptr;
    // A raw connection stands in for a second process. It takes the lock only after the first
    // Flush has stored "old", so there is an earlier state to fall back on.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetString("saveData", "new");
    store.SetInt("count", 3);
    EXPECT_FALSE(store.Flush());
    // A failed flush must not clear the pending changes, or the later flush would have nothing to
    // write.
    EXPECT_TRUE(store.HasPendingChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    {
        // A separate store sees only what is committed. Both keys are checked because the flush is
        // one transaction: neither the new string nor the new count may have slipped in.
        auto before = Engine::PreferenceStore::Open(file);
        ASSERT_TRUE(before);
        EXPECT_EQ((*before)->GetString("saveData"), "old");
        EXPECT_FALSE((*before)->HasKey("count"));
    }
    // The pending changes go out with the next flush that can write.
    EXPECT_TRUE(store.Flush());
    auto after = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)->GetString("saveData"), "new");
    EXPECT_EQ((*after)->GetInt("count"), 3);
}

// InMemory gives the store directly, with no result to test. DeleteAll shows in reads at once,
// before any flush, and still needs the Flush after it to leave nothing pending.
TEST(PreferenceStoreTest, InMemoryStoreAndDeleteAll) {
    auto store = Engine::PreferenceStore::InMemory();
    store->SetInt("a", 1);
    store->SetString("b", "two");
    EXPECT_TRUE(store->Flush());
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingChanges());
}

namespace {

// Binary mode and the iterator pair keep NUL bytes and line ends as they are, so two files can be
// compared byte for byte. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Opening for both in and out keeps the existing contents; out alone would truncate the file. The
// file must already exist, and bytes outside the written range stay as they were.
void WriteBytesAt(const std::filesystem::path& file, std::streamoff at, const std::string& bytes) {
    std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
    stream.seekp(at);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// The read once stopped at the damage and reported success, and the next flush wrote over what was left.
TEST(PreferenceStoreTest, ADamagedStoreIsSetAsideAndAFreshOneTakesItsPlace) {
    const struct {
        const char* name;
        bool midPages; // else the whole file is not a database
    } cases[] = {{"damaged middle pages", true}, {"not a database", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder.path / "prefs.sqlite";
        if (c.midPages) {
            auto store = Engine::PreferenceStore::Open(file);
            ASSERT_TRUE(store);
            // 400 values of 200 bytes are about 80,000 bytes, well over the 32,768 that the size
            // check below asks for.
            for (int i = 0; i < 400; ++i) {
                (*store)->SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
            }
            ASSERT_TRUE((*store)->Flush());
        } else {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before it is read back below.
            std::ofstream(file) << "{\"saveData\":\"not SQLite\"}";
        }
        // Kept apart from the branch above so that the store which wrote the file has been
        // destroyed before its bytes are changed.
        if (c.midPages) {
            ASSERT_GT(std::filesystem::file_size(file), 8 * 4096u);
            // Starts at byte 16,484 and ends at 19,484, inside the fifth block of 4096 bytes. The
            // start of the file stays intact, so it still looks like a database and the damage
            // shows only when its contents are read.
            WriteBytesAt(file, 4 * 4096 + 100, std::string(3000, '\xAB'));
        }
        const std::string damaged = ReadBytes(file);

        // Has to exist before Open, because the message is logged while the store is opening.
        Engine::LogCapture log;
        auto reopened = Engine::PreferenceStore::Open(file);
        ASSERT_TRUE(reopened) << reopened.Error().message;
        // In the first case key1 had been flushed, so its absence shows that the fresh store
        // starts empty and not with whatever could still be read.
        EXPECT_FALSE((*reopened)->HasKey("key1"));
        std::vector<std::filesystem::path> asides;
        // The end of the new name is not fixed here, so the folder is searched by prefix. The
        // fresh prefs.sqlite does not match it.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
            if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) {
                asides.push_back(entry.path());
            }
        }
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(ReadBytes(asides[0]), damaged); // Kept as it was, for whoever wants to rescue it.
        // One message has to name both the original path and the path of the copy set aside.
        ASSERT_EQ(log.Count("[PreferenceStore]"), 1);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(asides[0].string()));

        // The fresh store works and is kept.
        (*reopened)->SetInt("hasRunBefore", 1);
        ASSERT_TRUE((*reopened)->Flush());
        // Destroys the store held in the result, so the next Open reads the file and shares
        // nothing with this one.
        reopened->reset();
        auto again = Engine::PreferenceStore::Open(file);
        ASSERT_TRUE(again);
        EXPECT_EQ((*again)->GetInt("hasRunBefore"), 1);
    }
}

// SQLite keeps a NaN real as null (which read back as 0), and a key was once cut at its first NUL byte.
TEST(PreferenceStoreTest, EveryFloatAndEveryKeyReadsBackExactly) {
    TemporaryFolder folder;
    const auto file = folder.path / "prefs.sqlite";
    const float floats[] = {std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            0.1f};
    // The first two keys differ only after a NUL byte, so they need an explicit length of 3. The
    // others are an empty key, a UTF-8 key and one with both kinds of quote, which would break SQL
    // put together from plain text.
    const std::string keys[] = {std::string("a\0b", 3), std::string("a\0c", 3), "", "caf\xC3\xA9", "quote'\"key"};
    {
        auto store = Engine::PreferenceStore::Open(file);
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < std::size(floats); ++i) {
            (*store)->SetFloat("float" + std::to_string(i), floats[i]);
        }
        // The values 1 to 5 are all different. If the first two keys were both cut to "a", the
        // second would overwrite the first and key 0 would read 2.
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            (*store)->SetInt(keys[i], static_cast<int>(i) + 1);
        }
        ASSERT_TRUE((*store)->Flush());
    }
    auto reopened = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(reopened);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(i);
        // Bits are compared because a NaN is unequal to itself and -0.0f equals 0.0f. The fallback
        // of 7 tells a missing value from a stored zero.
        EXPECT_EQ(std::bit_cast<std::uint32_t>((*reopened)->GetFloat("float" + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]));
    }
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*reopened)->GetInt(keys[i]), static_cast<int>(i) + 1);
    }
    // A key cut at its NUL byte would have been stored under this name.
    EXPECT_FALSE((*reopened)->HasKey("a"));
}

TEST(PreferenceStoreTest, TheLastFlushOfARunIsRetriedAndWhatIsLostIsNamed) {
    TemporaryFolder folder;
    const auto file = folder.path / "prefs.sqlite";
    auto opened = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(opened);
    Engine::PreferenceStore& store = **opened;
    store.SetString("saveData", "at quit");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Engine::LogCapture log;
        // The lock is held throughout, so both tries fail. The value stays pending even though it
        // is reported as lost, and the second call below can still write it.
        EXPECT_FALSE(store.FlushBeforeExit(2, std::chrono::milliseconds(1)));
        EXPECT_EQ(log.Count("database is locked"), 2); // Both tries.
        EXPECT_TRUE(log.Contains("[PreferenceStore] Could not write before quitting; these preferences are lost: "
                                 "\"saveData\""));
    }
    // Released while the game is still trying: the save goes out.
    std::thread release([other] {
        // The lock goes after about 50 ms, so early tries may fail but one of the 20 has to get
        // through.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(store.FlushBeforeExit(20, std::chrono::milliseconds(50)));
    // The rollback must be finished before the connection is closed. Until the join, only the
    // other thread uses it.
    release.join();
    sqlite3_close(other);
    auto after = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)->GetString("saveData"), "at quit");
}

// Switching a new store to the write-ahead log does not wait for a busy file by itself: of two copies opening
// one new store at once, one sometimes failed with "database is locked" and ran unsaved.
TEST(PreferenceStoreTest, TwoConnectionsOpeningOneNewStoreBothOpenIt) {
    TemporaryFolder folder;
    int failures = 0;
    // The race depends on timing, so it is run 100 times, each with a new file name because only
    // the first opening of a file has to set it up.
    for (int round = 0; round < 100; ++round) {
        const auto file = folder.path / ("prefs" + std::to_string(round) + ".sqlite");
        // Both threads spin on this flag, so they reach Open at nearly the same moment and not one
        // after the other as they were started.
        std::atomic<bool> go{false};
        bool opened[2] = {false, false};
        const auto open = [&](int which) {
            while (!go) {
            }
            // Each thread writes its own element, and both are read only after the joins, so no
            // lock is needed. The store itself is closed again at the end of this statement.
            opened[which] = static_cast<bool>(Engine::PreferenceStore::Open(file));
        };
        std::thread first(open, 0);
        std::thread second(open, 1);
        go = true;
        first.join();
        second.join();
        failures += (opened[0] ? 0 : 1) + (opened[1] ? 0 : 1);
    }
    EXPECT_EQ(failures, 0);
}
