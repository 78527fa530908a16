#pragma once

#include <filesystem>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Result.h"

struct sqlite3;

namespace Engine {

// The device's key-value preferences: ints, floats and strings kept in memory and written to SQLite by
// Flush, one transaction per flush, so a crash leaves either the last flush or the one before.
class PreferenceStore {
public:
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens (creating when needed, readable by the account only) the store file, checks it and reads every
    // value. A damaged or unreadable file is never written over: it is renamed to a dated name beside it
    // (SetAsideName), one line names both files, and a fresh store takes its place. A file held busy by another
    // process is not damage: that fails with the reason.
    static Result<std::unique_ptr<PreferenceStore>> Open(const std::filesystem::path& file);
    // Where a damaged store goes: "<file>.damaged-YYYYMMDD-HHMMSS", with "-2", "-3"... when that is taken.
    static std::filesystem::path SetAsideName(const std::filesystem::path& file);
    // A store that lives only in this process; tests use it.
    static std::unique_ptr<PreferenceStore> InMemory();
    // The player's store in the data folder.
    static std::filesystem::path DefaultFile();

    // A value of another type, or none, reads as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes what changed since the last flush. False when the write failed; the changes stay pending
    // and the file keeps its previous state.
    [[nodiscard]] bool Flush();
    // The last flush of a run: retried a few times (a busy file, a disk that is briefly full), and what could
    // still not be written is logged by key, since the process is about to end.
    bool FlushBeforeExit(int attempts = 5, std::chrono::milliseconds pause = std::chrono::milliseconds(200));
    bool HasPendingChanges() const { return clearAll || !dirty.empty(); }

private:
    using Value = std::variant<int, float, std::string>;
    explicit PreferenceStore(sqlite3* database) : database(database) {}
    // SQLite's result code of the read: SQLITE_OK when every row was read.
    int Load();
    void Touch(std::string_view key);

    sqlite3* database = nullptr;
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;
};

} // namespace Engine
