#include "engine/store/Sqlite.h"

#include <sqlite3.h>

#include <thread>

#include "engine/core/Log.h"

namespace Engine::Sqlite {

std::string ErrorText(sqlite3* database, int code) {
    return database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code);
}

bool Execute(sqlite3* database, const char* sql, std::string_view owner) {
    // SQLite allocates this text, so it is released with sqlite3_free, which accepts null.
    char* message = nullptr;
    const int code = sqlite3_exec(database, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        Log::Warning("[" + std::string(owner) + "] " + (message != nullptr ? message : sqlite3_errstr(code)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

int RunToEnd(sqlite3* database, const char* sql, std::string* firstRow) {
    // Only the first statement in the text is compiled, unlike in Execute, which runs them all.
    Statement statement(database, sql);
    if (!statement) {
        return database != nullptr ? sqlite3_errcode(database) : SQLITE_MISUSE;
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // The string has to arrive empty; text already in it would be kept.
        if (firstRow != nullptr && firstRow->empty()) {
            *firstRow = statement.ColumnText(0);
        }
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Switching to the write-ahead log takes the file for a moment and, unlike other statements, does not wait
// for it through the busy handler: a second opener would fail at once with "database is locked".
int SwitchToWal(sqlite3* database, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const int code = RunToEnd(database, "PRAGMA journal_mode=WAL");
        const int primary = code & 0xFF;
        // The deadline is tested after a try, so even a zero timeout gets one attempt, and running
        // out of time returns the last busy code.
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline) {
            return code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
    int pragmas = SwitchToWal(database, busyTimeout);
    if (pragmas == SQLITE_OK) {
        pragmas = RunToEnd(database, "PRAGMA synchronous=FULL");
    }
    if (pragmas != SQLITE_OK) {
        std::string text = ErrorText(database, pragmas);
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
    // A reset alone keeps the old parameters, so they are cleared separately.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void Statement::BindText(int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Statement::ColumnText(int column) const {
    // A null column gives a null pointer and length 0, hence an empty string. Building by length
    // keeps NUL bytes inside the text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int length = sqlite3_column_bytes(statement, column);
    return std::string(text != nullptr ? text : "", static_cast<std::size_t>(length));
}

} // namespace Engine::Sqlite
