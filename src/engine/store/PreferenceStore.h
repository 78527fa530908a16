#pragma once

#include <filesystem>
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

    // Opens (creating when needed) the store file and reads every value.
    static Result<std::unique_ptr<PreferenceStore>> Open(const std::filesystem::path& file);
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
    bool HasPendingChanges() const { return clearAll || !dirty.empty(); }

private:
    using Value = std::variant<int, float, std::string>;
    explicit PreferenceStore(sqlite3* database) : database(database) {}
    bool Load();
    void Touch(std::string_view key);

    sqlite3* database = nullptr;
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;
};

} // namespace Engine
