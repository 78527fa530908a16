#include "engine/store/PreferenceStore.h"

#include <chrono>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/store/Sqlite.h"

namespace Engine {
namespace {

enum class ValueKind { Int = 0, Float = 1, String = 2 };

constexpr std::string_view OWNER = "PreferenceStore";

bool Execute(sqlite3* database, const char* sql) {
    return Sqlite::Execute(database, sql, OWNER);
}

using Sqlite::Statement;

Result<sqlite3*> OpenDatabase(const std::string& name) {
    auto opened = Sqlite::Open(name, std::chrono::milliseconds(250));
    if (!opened) {
        return Error{"cannot open the preference store: " + opened.Error().message};
    }
    sqlite3* database = *opened;
    if (!Execute(database, "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                           "NULL, value)")) {
        sqlite3_close(database);
        return Error{"cannot prepare the preference store"};
    }
    return database;
}

} // namespace

PreferenceStore::~PreferenceStore() { sqlite3_close(database); }

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::Open(const std::filesystem::path& file) {
    auto database = OpenDatabase(file.string());
    if (!database) {
        return database.Error();
    }
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(*database));
    if (!store->Load()) {
        return Error{"cannot read the preference store"};
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    auto database = OpenDatabase(":memory:");
    if (!database) {
        // Memory databases only fail when the process is out of memory; keep a store that cannot flush.
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(nullptr));
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(*database));
}

std::filesystem::path PreferenceStore::DefaultFile() { return Paths::DataFolder() / "preferences.sqlite"; }

bool PreferenceStore::Load() {
    Statement select(database, "SELECT key, kind, value FROM preferences");
    if (!select) {
        return false;
    }
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        const auto kind = static_cast<ValueKind>(sqlite3_column_int(select.get(), 1));
        if (key == nullptr) {
            continue;
        }
        switch (kind) {
        case ValueKind::Int:
            values[key] = sqlite3_column_int(select.get(), 2);
            break;
        case ValueKind::Float:
            values[key] = static_cast<float>(sqlite3_column_double(select.get(), 2));
            break;
        case ValueKind::String: {
            values[key] = select.ColumnText(2);
            break;
        }
        }
    }
    return true;
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    const auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<int>(found->second)) {
        return fallback;
    }
    return std::get<int>(found->second);
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<float>(found->second)) {
        return fallback;
    }
    return std::get<float>(found->second);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<std::string>(found->second)) {
        return std::string(fallback);
    }
    return std::get<std::string>(found->second);
}

void PreferenceStore::Touch(std::string_view key) { dirty.emplace(key); }

void PreferenceStore::SetInt(std::string_view key, int value) {
    values.insert_or_assign(std::string(key), value);
    Touch(key);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    values.insert_or_assign(std::string(key), value);
    Touch(key);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), std::string(value));
    Touch(key);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    if (found != values.end()) {
        values.erase(found);
    }
    Touch(key);
}

void PreferenceStore::DeleteAll() {
    for (const auto& [key, value] : values) {
        dirty.insert(key);
    }
    values.clear();
    // Rows we never loaded (written by another copy since) go too.
    clearAll = true;
}

bool PreferenceStore::Flush() {
    if (!HasPendingChanges()) {
        return true;
    }
    if (database == nullptr) {
        return false;
    }
    if (!Execute(database, "BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok = true;
    Statement upsert(database, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(database, "DELETE FROM preferences WHERE key = ?1");
    ok = upsert && remove;
    if (ok && clearAll) {
        ok = Execute(database, "DELETE FROM preferences");
    }
    for (const std::string& key : dirty) {
        if (!ok) {
            break;
        }
        const auto found = values.find(key);
        Statement& prepared = found == values.end() ? remove : upsert;
        sqlite3_stmt* statement = prepared.get();
        prepared.Reset();
        prepared.BindText(1, key);
        if (found != values.end()) {
            const Value& value = found->second;
            if (const int* number = std::get_if<int>(&value)) {
                sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::Int));
                sqlite3_bind_int(statement, 3, *number);
            } else if (const float* real = std::get_if<float>(&value)) {
                sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::Float));
                sqlite3_bind_double(statement, 3, *real);
            } else {
                const std::string& text = std::get<std::string>(value);
                sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::String));
                prepared.BindText(3, text);
            }
        }
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    if (ok) {
        ok = Execute(database, "COMMIT");
    }
    if (!ok) {
        Log::Warning(std::string("[PreferenceStore] Flush failed: ") + sqlite3_errmsg(database));
        Execute(database, "ROLLBACK");
        return false;
    }
    dirty.clear();
    clearAll = false;
    return true;
}

} // namespace Engine
