/*
 * Serves preferences from an in-memory map and writes the changed ones to an SQLite table in one
 * transaction. Open connects, checks the file and loads the rows into the map; from then on
 * getters and setters touch only memory, and setters and deletions note the affected keys. Flush
 * compares those keys with the map: a key still present is written, a missing one is deleted. The
 * pending marks are dropped only after a commit, so a failed flush can be repeated.
 */
#include "engine/store/PreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/store/Sqlite.h"

namespace Engine {
namespace {

// These numbers are stored in the kind column, so changing one would make rows already on disk
// load as another type.
enum class ValueKind { Int = 0, Float = 1, String = 2 };

// How long a busy file is waited for, by SQLite's busy handler and by the journal-mode switch alike; a loaded
// machine can take that long over the other opener's synced write.
constexpr int BUSY_TIMEOUT_MS = 2000;

constexpr std::string_view OWNER = "PreferenceStore";

bool Execute(sqlite3* database, const char* sql) {
    return Sqlite::Execute(database, sql, OWNER);
}

using Sqlite::Statement;

// Codes that say the file itself cannot be used, as opposed to being busy or the machine being short of
// something for a moment.
bool IsDamage(int code) {
    // The low byte of an extended SQLite code is its primary code: SQLITE_IOERR_READ is 266, and
    // 266 & 0xFF gives 10, SQLITE_IOERR. A busy file falls to the default and so is not renamed.
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

// Carries the result code next to the text, because Open decides by the code whether the file is
// to be set aside.
struct OpenFailure {
    int code = SQLITE_OK;
    std::string message;
};

using Sqlite::RunToEnd;

// Each step runs only while code is still SQLITE_OK, so the first failure is the one reported. On
// success the caller owns the open connection.
Result<sqlite3*> OpenDatabase(const std::string& name, OpenFailure& failure) {
    sqlite3* database = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(database, BUSY_TIMEOUT_MS);
        code = Sqlite::SwitchToWal(database, std::chrono::milliseconds(BUSY_TIMEOUT_MS));
    }
    if (code == SQLITE_OK) {
        code = RunToEnd(database, "PRAGMA synchronous=FULL");
    }
    if (code == SQLITE_OK) {
        // The value column has no declared type, so SQLite keeps a bound value in the type it was
        // bound with. Load depends on this: a float 1.0 comes back as a real, which tells it apart
        // from the integer that Flush writes for a NaN.
        code = RunToEnd(database, "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, kind "
                                  "INTEGER NOT NULL, value)");
    }
    if (code == SQLITE_OK) {
        // Damage in the middle of the file reads as a short table otherwise, and a later flush would write over
        // what is still there.
        std::string verdict;
        code = RunToEnd(database, "PRAGMA integrity_check(1)", &verdict);
        if (code == SQLITE_OK && verdict != "ok") {
            failure = {SQLITE_CORRUPT, "integrity check: " + verdict};
            sqlite3_close(database);
            return Error{failure.message};
        }
    }
    if (code != SQLITE_OK) {
        failure.code = code;
        // The message belongs to the connection, so it is copied before the close. SQLite usually
        // hands out a connection even when opening fails, and that one needs closing too.
        failure.message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code);
        sqlite3_close(database);
        return Error{failure.message};
    }
    return database;
}

std::string DateStamp() {
    // The stamp is in UTC, so a change of time zone or daylight saving does not disturb the order
    // of the names.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Renames the store and its journal files; false when the store itself could not be moved.
bool SetAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    // With an error code, a failed rename is reported instead of thrown. The store moves first: if
    // that fails, its journals stay beside it untouched.
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) {
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path journal = file.string() + suffix;
        if (std::filesystem::exists(journal, error)) {
            // The journal belongs to the damaged file; left here it would be read into the fresh one.
            std::filesystem::rename(journal, aside.string() + suffix, error);
            if (error) {
                std::filesystem::remove(journal, error);
            }
        }
    }
    return true;
}

} // namespace

PreferenceStore::~PreferenceStore() { sqlite3_close(database); }

std::filesystem::path PreferenceStore::SetAsideName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + DateStamp();
    std::filesystem::path aside = base;
    std::error_code error;
    // If the existence check itself fails, exists returns false and the loop ends with the current
    // candidate.
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    return aside;
}

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::Open(const std::filesystem::path& file) {
    // Runs at most twice: once on the file as found and, if that shows damage, once more after the
    // file was moved away. The second result is returned as it is, so a path that keeps failing
    // cannot cause a loop of renames.
    const auto attempt = [&file](OpenFailure& failure) -> Result<std::unique_ptr<PreferenceStore>> {
        // Made first, so SQLite never creates it with the umask's mode: it holds the player's name.
        Paths::MakePrivateFile(file);
        auto database = OpenDatabase(file.string(), failure);
        if (!database) {
            return Error{"cannot open the preference store: " + failure.message};
        }
        std::unique_ptr<PreferenceStore> store(new PreferenceStore(*database));
        if (const int code = store->Load(); code != SQLITE_OK) {
            // Copied while the store is still alive, since its destructor closes the connection on
            // return.
            failure = {code, sqlite3_errmsg(*database)};
            return Error{"cannot read the preference store: " + failure.message};
        }
        return store;
    };
    OpenFailure failure;
    auto opened = attempt(failure);
    if (opened || !IsDamage(failure.code)) {
        return opened;
    }
    // The failed attempt has already closed its connection, in OpenDatabase or through the store's
    // destructor, so the files are not renamed under this object's own handle.
    const std::filesystem::path aside = SetAsideName(file);
    if (!SetAside(file, aside)) {
        return Error{opened.Error().message + "; it cannot be set aside either"};
    }
    Log::Warning("[PreferenceStore] " + file.string() + " is damaged (" + failure.message + "); kept as " +
                 aside.string() + ", starting a fresh store");
    OpenFailure fresh;
    return attempt(fresh);
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    OpenFailure failure;
    auto database = OpenDatabase(":memory:", failure);
    if (!database) {
        // Memory databases only fail when the process is out of memory; keep a store that cannot flush.
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(nullptr));
    }
    // Load is not called because a new memory database has no rows.
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(*database));
}

std::filesystem::path PreferenceStore::DefaultFile() { return Paths::DataFolder() / "preferences.sqlite"; }

int PreferenceStore::Load() {
    Statement select(database, "SELECT key, kind, value FROM preferences");
    if (!select) {
        return sqlite3_errcode(database);
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        // The text is fetched before its byte count, the order SQLite asks for, as the conversion
        // to text can change the length.
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (keyText == nullptr) {
            continue;
        }
        // By length: a key may hold a NUL byte.
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        // A kind outside the enum matches no case, so the row is left out of the map. It stays in
        // the file until its key is changed or deleted, or DeleteAll is flushed.
        switch (static_cast<ValueKind>(sqlite3_column_int(row, 1))) {
        case ValueKind::Int:
            values[std::move(key)] = sqlite3_column_int(row, 2);
            break;
        case ValueKind::Float:
            // Not-a-number is kept as its bit pattern: SQLite stores a NaN real as null.
            if (sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
                // Read as 64 bits because a NaN with its sign bit set, such as 0xFFC00000
                // (4290772992), does not fit a signed 32-bit integer.
                values[std::move(key)] = std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(row, 2)));
            } else {
                values[std::move(key)] = static_cast<float>(sqlite3_column_double(row, 2));
            }
            break;
        case ValueKind::String: {
            values[std::move(key)] = select.ColumnText(2);
            break;
        }
        }
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    // The map's transparent comparison lets the view be looked up without building a string.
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

// Only the key is noted, and Flush reads the value current at that time: setting one key to 1, 2
// and 3 between flushes writes a single row holding 3.
void PreferenceStore::Touch(std::string_view key) { dirty.emplace(key); }

void PreferenceStore::SetInt(std::string_view key, int value) {
    // The new value also replaces the old type, so after this GetFloat on the same key returns its
    // fallback.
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
    // Marked even when the map has no such key, since the file may hold a row for it that Load
    // skipped or another process added.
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
    // Takes the write lock at the start, so waiting for another writer happens here and not
    // halfway through the changes.
    if (!Execute(database, "BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok = true;
    Statement upsert(database, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(database, "DELETE FROM preferences WHERE key = ?1");
    ok = upsert && remove;
    // The table is emptied before the keys are written, so a value set after DeleteAll survives:
    // DeleteAll followed by SetInt("a", 1) leaves just the row for a.
    if (ok && clearAll) {
        ok = Execute(database, "DELETE FROM preferences");
    }
    for (const std::string& key : dirty) {
        if (!ok) {
            break;
        }
        const auto found = values.find(key);
        // A changed key that is missing from the map was deleted. Both statements take the key as
        // parameter 1, so the binding below suits either.
        Statement& prepared = found == values.end() ? remove : upsert;
        sqlite3_stmt* statement = prepared.get();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, and both
        // statements are reused across keys.
        prepared.Reset();
        prepared.BindText(1, key);
        if (found != values.end()) {
            const Value& value = found->second;
            if (const int* number = std::get_if<int>(&value)) {
                sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::Int));
                sqlite3_bind_int(statement, 3, *number);
            } else if (const float* real = std::get_if<float>(&value)) {
                sqlite3_bind_int(statement, 2, static_cast<int>(ValueKind::Float));
                if (std::isnan(*real)) {
                    // Going through the unsigned type keeps the number positive, so Load gets the
                    // same 32 bits back.
                    sqlite3_bind_int64(statement, 3, std::bit_cast<std::uint32_t>(*real));
                } else {
                    sqlite3_bind_double(statement, 3, *real);
                }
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
        // Logged before the rollback, which would replace the connection's last error.
        Log::Warning(std::string("[PreferenceStore] Flush failed: ") + sqlite3_errmsg(database));
        Execute(database, "ROLLBACK");
        return false;
    }
    // Reached only after the commit; on the failing paths above both marks stay, so the next Flush
    // tries the same changes again.
    dirty.clear();
    clearAll = false;
    return true;
}

// Blocks the calling thread. With the defaults there are four pauses of 200 ms between five
// attempts, and each attempt may also wait up to 2 seconds for the write lock, so a file that
// stays locked can delay the exit by about 10.8 seconds.
bool PreferenceStore::FlushBeforeExit(int attempts, std::chrono::milliseconds pause) {
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (Flush()) {
            return true;
        }
        if (attempt < attempts) {
            std::this_thread::sleep_for(pause);
        }
    }
    std::string keys;
    for (const std::string& key : dirty) {
        keys += (keys.empty() ? "" : ", ") + std::string("\"") + key + "\"";
    }
    Log::Error("[PreferenceStore] Could not write before quitting; these preferences are lost: " +
               (clearAll ? std::string("the deletion of every key") + (keys.empty() ? "" : ", ") : std::string()) +
               keys);
    return false;
}

} // namespace Engine
