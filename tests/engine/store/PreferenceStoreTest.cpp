#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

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
        EXPECT_TRUE((*store)->Flush());
        (*store)->DeleteKey("gone");
        (*store)->SetInt("unflushed", 7);
        EXPECT_TRUE((*store)->Flush());
        (*store)->SetInt("lost", 9);  // never flushed
    }
    auto reopened = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(reopened);
    Engine::PreferenceStore& store = **reopened;
    EXPECT_EQ(store.GetInt("hasRunBefore"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.25f);
    EXPECT_EQ(store.GetString("saveData"), std::string("{\"a\":\"\0b\"}", 10));
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("unflushed"), 7);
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
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetString("saveData", "new");
    store.SetInt("count", 3);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.HasPendingChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    {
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
