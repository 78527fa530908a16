#include "engine/store/Sqlite.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace Engine::Sqlite {

std::string ErrorText(sqlite3* database, int code) {
    return database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code);
}

bool Execute(sqlite3* database, const char* sql, std::string_view owner) {
    char* message = nullptr;
    const int code = sqlite3_exec(database, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        Log::Warning("[" + std::string(owner) + "] " + (message != nullptr ? message : sqlite3_errstr(code)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

Result<sqlite3*> Open(const std::string& name, std::chrono::milliseconds busyTimeout) {
    sqlite3* database = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        std::string message = ErrorText(database, code);
        sqlite3_close(database);
        return Error{message};
    }
    sqlite3_busy_timeout(database, static_cast<int>(busyTimeout.count()));
    char* message = nullptr;
    const int pragmas =
        sqlite3_exec(database, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, &message);
    if (pragmas != SQLITE_OK) {
        std::string text = message != nullptr ? message : sqlite3_errstr(pragmas);
        sqlite3_free(message);
        sqlite3_close(database);
        return Error{text};
    }
    return database;
}

Statement::Statement(sqlite3* database, const char* sql) {
    if (database == nullptr || sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
}

Statement::~Statement() {
    sqlite3_finalize(statement);
}

void Statement::Reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void Statement::BindText(int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Statement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int length = sqlite3_column_bytes(statement, column);
    return std::string(text != nullptr ? text : "", static_cast<std::size_t>(length));
}

} // namespace Engine::Sqlite
