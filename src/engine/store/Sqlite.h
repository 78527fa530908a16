#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::Sqlite {

// Opens (creating when needed) a database file, or ":memory:", in write-ahead-log mode with full syncs, so
// several processes can read while one writes; a locked database is waited for up to busyTimeout.
[[nodiscard]] Result<sqlite3*> Open(const std::string& name, std::chrono::milliseconds busyTimeout);
// Runs statements without parameters; a failure is a warning line tagged with the owner's name.
bool Execute(sqlite3* database, const char* sql, std::string_view owner);
// The first code of a statement run to its end (SQLITE_OK when it finished); the first row's first column goes
// to firstRow when one is asked for.
int RunToEnd(sqlite3* database, const char* sql, std::string* firstRow = nullptr);
// Switches to the write-ahead log, trying again within the timeout while another opener holds the file.
int SwitchToWal(sqlite3* database, std::chrono::milliseconds timeout);
// The database's last error, or the generic text of the code when there is no database.
std::string ErrorText(sqlite3* database, int code);

// A prepared statement with bound parameters, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* database, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return statement; }
    explicit operator bool() const { return statement != nullptr; }

    // Ready for another run with new parameters.
    void Reset();
    // Parameters count from 1; the text is copied.
    void BindText(int index, std::string_view text);
    // The text of a column of the current row; empty for null.
    std::string ColumnText(int column) const;

private:
    sqlite3_stmt* statement = nullptr;
};

} // namespace Engine::Sqlite
