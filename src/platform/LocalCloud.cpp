/*
 * Stores remote configuration as key and value rows in one SQLite table. Open makes the connection
 * and the table and hands out the owning object, whose destructor closes the connection. The calls
 * on values each prepare one statement, bind what they need, step it and turn an unexpected code
 * into an error with SQLite's text.
 */
#include "platform/LocalCloud.h"

#include <cstdlib>

#include <sqlite3.h>

#include "engine/core/Paths.h"
#include "engine/store/Sqlite.h"

namespace Platform {
namespace {

constexpr std::string_view OWNER = "LocalCloud";

} // namespace

LocalCloud::~LocalCloud() {
    sqlite3_close(database);
}

Engine::Result<std::unique_ptr<LocalCloud>> LocalCloud::Open(const std::filesystem::path& file) {
    auto opened = Engine::Sqlite::Open(file.string(), BUSY_TIMEOUT);
    if (!opened) {
        return Engine::Error{"cannot open the local cloud: " + opened.Error().message};
    }
    // The object takes the handle before the table is made, so an error return below closes the
    // connection.
    std::unique_ptr<LocalCloud> cloud(new LocalCloud(*opened));
    if (!Engine::Sqlite::Execute(cloud->database,
                                 "CREATE TABLE IF NOT EXISTS remote_config (key TEXT PRIMARY KEY NOT NULL, value TEXT "
                                 "NOT NULL)",
                                 OWNER)) {
        return Engine::Error{"cannot prepare the local cloud: " + Engine::Sqlite::ErrorText(cloud->database, 0)};
    }
    return cloud;
}

std::filesystem::path LocalCloud::DefaultFile() {
    const char* configured = std::getenv("KIVVY_CLOUD_FILE");
    // A variable set to empty text counts as unset.
    if (configured != nullptr && *configured != '\0') {
        return configured;
    }
    return Engine::Paths::DataFolder() / "cloud.sqlite";
}

Engine::Result<LocalCloud::Values> LocalCloud::RemoteConfigValues() const {
    Engine::Sqlite::Statement select(database, "SELECT key, value FROM remote_config ORDER BY key");
    if (!select) {
        return Engine::Error{Engine::Sqlite::ErrorText(database, 0)};
    }
    Values values;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        values.insert_or_assign(select.ColumnText(0), select.ColumnText(1));
    }
    // The loop also ends on an error; the rows read so far are then thrown away rather than
    // returned as a full list.
    if (code != SQLITE_DONE) {
        return Engine::Error{Engine::Sqlite::ErrorText(database, code)};
    }
    return values;
}

Engine::Result<void> LocalCloud::SetRemoteConfigValue(std::string_view key, std::string_view value) {
    // The key is the primary key, so a second value for it replaces the row instead of adding one.
    Engine::Sqlite::Statement upsert(database, "INSERT OR REPLACE INTO remote_config (key, value) VALUES (?1, ?2)");
    if (!upsert) {
        return Engine::Error{Engine::Sqlite::ErrorText(database, 0)};
    }
    upsert.BindText(1, key);
    upsert.BindText(2, value);
    if (const int code = sqlite3_step(upsert.get()); code != SQLITE_DONE) {
        return Engine::Error{Engine::Sqlite::ErrorText(database, code)};
    }
    return {};
}

Engine::Result<bool> LocalCloud::ClearRemoteConfigValue(std::string_view key) {
    Engine::Sqlite::Statement remove(database, "DELETE FROM remote_config WHERE key = ?1");
    if (!remove) {
        return Engine::Error{Engine::Sqlite::ErrorText(database, 0)};
    }
    remove.BindText(1, key);
    if (const int code = sqlite3_step(remove.get()); code != SQLITE_DONE) {
        return Engine::Error{Engine::Sqlite::ErrorText(database, code)};
    }
    // Counts the rows the delete removed: 1 for a key that was set, 0 otherwise.
    return sqlite3_changes(database) > 0;
}

} // namespace Platform
