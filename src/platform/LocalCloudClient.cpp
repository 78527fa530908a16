/*
 * Plays a cloud backend, with accounts, test identities and per-user documents, on a SQLite file.
 * Calls from the main thread copy what they need and hand a job to one worker thread, which owns
 * the connection; the answer comes back through the main-thread queue, where session and outbox
 * are updated before the caller's operation completes. Session, outbox and write counts belong to
 * the main thread, while the job list is shared under the mutex. Offline, sign-ins and account
 * changes fail at once, and writes wait in an outbox file until the client is online again.
 */
#include "platform/LocalCloudClient.h"

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/json/JsonText.h"
#include "engine/store/Sqlite.h"
#include "platform/LocalCloud.h"
#include "platform/TokenSigner.h"

namespace Platform {
namespace {

constexpr std::string_view OWNER = "LocalCloudClient";
// StartSession signs with this purpose and SessionUser checks with it; the two must agree, or kept
// sessions stop being accepted.
constexpr const char* SESSION_PURPOSE = "session";
// The same pairing for IdentityToken, which signs, and CredentialSubject, which checks.
constexpr const char* IDENTITY_PURPOSE = "identity";

// Run from top to bottom at each opening of the file, so each statement has to be harmless on a
// file that already has its tables and rows. A new column added to a CREATE here does not reach a
// table that exists. The seed rows use OR IGNORE, so an identity that is already linked or edited
// keeps its row.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS cloud_keys (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS users (uid TEXT PRIMARY KEY NOT NULL, display_name TEXT NOT NULL DEFAULT '', "
    "email TEXT NOT NULL DEFAULT '', photo_url TEXT NOT NULL DEFAULT '', anonymous INTEGER NOT NULL, "
    "deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS identities (subject TEXT PRIMARY KEY NOT NULL, display_name TEXT NOT NULL, "
    "email TEXT NOT NULL, photo_url TEXT NOT NULL, uid TEXT)",
    "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, "
    "PRIMARY KEY (collection, id))",
    // The picker's test identities; a person may add more rows.
    "INSERT OR IGNORE INTO identities (subject, display_name, email, photo_url) VALUES "
    "('test-player-1', 'Test Player 1', 'player1@kivvy.test', ''), "
    "('test-player-2', 'Test Player 2', 'player2@kivvy.test', ''), "
    "('test-player-3', 'Test Player 3', 'player3@kivvy.test', '')",
};

// For account calls made offline; document reads answer with StoreOffline instead.
CloudError NetworkFailure() {
    return CloudError::Backend(AuthErrorCodes::NETWORK_REQUEST_FAILED, "a network error occurred (offline)");
}

CloudError StoreOffline() {
    return CloudError::Of(CloudError::UNAVAILABLE, "the client is offline");
}

// Reload looks for this code to mark the device's session as no longer valid.
CloudError NotFound() {
    return CloudError::Backend(AuthErrorCodes::USER_NOT_FOUND, "there is no user record for this session");
}

// DeliverOutbox tells this kind apart from the rest: a denied write is dropped, not kept for
// another try.
CloudError Denied() {
    return CloudError::Of(CloudError::PERMISSION, "missing or insufficient permissions");
}

// Shares its kind with being offline: a failure of the file may pass, so DeliverOutbox keeps a
// write that ends this way.
CloudError Broken(std::string_view what) {
    return CloudError::Of(CloudError::UNAVAILABLE, "the local cloud failed: " + std::string(what));
}

// Ids the file hands out: 28 characters drawn from the system's random source.
std::string NewUid() {
    return TokenSigner::NewKey().substr(0, 28);
}

// Written beside the file and then renamed over it, so a crash leaves the old or the new text, never half.
bool WriteWhole(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // can replace the old file in one step.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        // The block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        // The rights are narrowed while the file is still empty, before the text, which may hold a
        // session token, goes in.
        std::filesystem::permissions(temporary,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
        out << text;
        out.flush();
        // The flush above brings a full disk to light here, while the old file is still untouched.
        if (!out) {
            return false;
        }
    }
    // The rename sets error afresh, so the result does not depend on what the earlier calls left
    // in it.
    std::filesystem::rename(temporary, file, error);
    return !error;
}

// None means that the file could not be opened, which is the normal case on a first start; an
// empty file gives empty text.
std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The worker's connection: statements with bound parameters only, one transaction per call.
class LocalCloudClient::Database {
public:
    // Gives a database that is ready for work, or null with the reason in failure. Once the handle
    // is wrapped, an early return destroys the half-made object, and its destructor closes the
    // connection.
    static std::unique_ptr<Database> Open(const std::filesystem::path& file, std::string* failure) {
        auto opened = Engine::Sqlite::Open(file.string(), LocalCloud::BUSY_TIMEOUT);
        if (!opened) {
            *failure = opened.Error().message;
            return nullptr;
        }
        auto database = std::unique_ptr<Database>(new Database(*opened));
        for (const char* statement : SCHEMA) {
            if (!Engine::Sqlite::Execute(database->db, statement, OWNER)) {
                *failure = "cannot prepare the tables";
                return nullptr;
            }
        }
        // The first copy to use the file makes its key; every later one reads that key.
        if (!database->Run("INSERT OR IGNORE INTO cloud_keys (name, value) VALUES ('token_key', ?1)",
                           {TokenSigner::NewKey()})) {
            *failure = "cannot make the file's key";
            return nullptr;
        }
        // Read back instead of using the key made above: where the row was there already, the
        // insert was ignored and the stored key is the one that counts. Two copies that start
        // together thus end up with the same key.
        const auto key = database->Single("SELECT value FROM cloud_keys WHERE name = 'token_key'", {});
        if (!key || key->empty()) {
            *failure = "cannot read the file's key";
            return nullptr;
        }
        // Set before the object leaves Open, so Signer may dereference it without a check.
        database->signer = std::make_unique<TokenSigner>(key->front());
        return database;
    }

    ~Database() { sqlite3_close(db); }

    const TokenSigner& Signer() const { return *signer; }

    // Runs a statement with text parameters; false on any failure.
    bool Run(const char* sql, std::initializer_list<std::string_view> parameters) {
        // Parameters are bound by place, the first to ?1. True says that the statement ran to its
        // end, not that it changed a row: an update that matches nothing is true too, and a
        // statement that yields a row is false.
        Engine::Sqlite::Statement statement(db, sql);
        if (!statement) {
            return false;
        }
        int index = 1;
        for (const std::string_view parameter : parameters) {
            statement.BindText(index++, parameter);
        }
        return sqlite3_step(statement.get()) == SQLITE_DONE;
    }
    // The first row's columns as text; an empty list for no row; none on failure.
    std::optional<std::vector<std::string>> Single(const char* sql,
                                                   std::initializer_list<std::string_view> parameters) {
        // Reads the whole result and keeps its first row, so it suits queries by key. Callers have
        // to tell a failed query from an empty row.
        auto rows = Rows(sql, parameters);
        if (!rows) {
            return std::nullopt;
        }
        return rows->empty() ? std::vector<std::string>() : rows->front();
    }
    // Columns arrive as text whatever their stored type, which is why User compares the anonymous
    // flag with "1".
    std::optional<std::vector<std::vector<std::string>>> Rows(const char* sql,
                                                              std::initializer_list<std::string_view> parameters) {
        Engine::Sqlite::Statement statement(db, sql);
        if (!statement) {
            return std::nullopt;
        }
        int index = 1;
        for (const std::string_view parameter : parameters) {
            statement.BindText(index++, parameter);
        }
        std::vector<std::vector<std::string>> rows;
        int code = SQLITE_ROW;
        while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
            std::vector<std::string>& row = rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
                row.push_back(statement.ColumnText(column));
            }
        }
        // A step that fails part-way gives none rather than a shortened list.
        if (code != SQLITE_DONE) {
            return std::nullopt;
        }
        return rows;
    }

    // One call's transaction: the work's outcome is kept only when it succeeded and the commit did.
    template <class T> CloudOutcome<T> Transaction(const std::function<CloudOutcome<T>()>& work) {
        // IMMEDIATE takes the write lock before the work reads anything, so no other copy of the
        // game can change the file between the work's checks and its writes. The work must not
        // start a transaction of its own, since SQLite does not nest BEGIN.
        if (!Engine::Sqlite::Execute(db, "BEGIN IMMEDIATE", OWNER)) {
            return Broken("the file is busy");
        }
        CloudOutcome<T> outcome = work();
        if (!outcome) {
            // The caller gets the work's own error, whatever becomes of the rollback.
            Engine::Sqlite::Execute(db, "ROLLBACK", OWNER);
            return outcome;
        }
        if (!Engine::Sqlite::Execute(db, "COMMIT", OWNER)) {
            // A commit that fails can leave the transaction open, and the next BEGIN on this
            // connection would then fail.
            Engine::Sqlite::Execute(db, "ROLLBACK", OWNER);
            return Broken("the change could not be written");
        }
        return outcome;
    }

    // The live user a session token names; none for a forged, foreign or stale token or a deleted user.
    std::optional<AuthUser> SessionUser(const std::string& token) {
        // The token tells which account it was made for; User then checks that the account still
        // exists and is not deleted, so a well-signed token of a deleted account gives none.
        const auto uid = signer->Verify(SESSION_PURPOSE, token);
        if (!uid) {
            return std::nullopt;
        }
        return User(*uid);
    }

    // Builds the user from its row and its linked identities. A failed query and a missing or
    // deleted account look the same to the caller.
    std::optional<AuthUser> User(const std::string& uid) {
        const auto row = Single("SELECT display_name, email, photo_url, anonymous FROM users WHERE uid = ?1 AND "
                                "deleted = 0",
                                {uid});
        if (!row || row->empty()) {
            return std::nullopt;
        }
        AuthUser user;
        user.uid = uid;
        user.displayName = (*row)[0];
        user.email = (*row)[1];
        user.photoUrl = (*row)[2];
        user.isAnonymous = (*row)[3] == "1";
        // The backend's own entry comes first and is there for anonymous accounts too, so an
        // account with one linked identity has two entries. LinkWithCredential counts on this.
        user.providerData.push_back(ProviderEntry{BACKEND_PROVIDER_ID, "", ""});
        const auto linked =
            Rows("SELECT display_name, photo_url FROM identities WHERE uid = ?1 ORDER BY subject", {uid});
        for (const auto& identity : linked.value_or(std::vector<std::vector<std::string>>{})) {
            user.providerData.push_back(ProviderEntry{IdentitySignInService::PROVIDER_ID, identity[0], identity[1]});
        }
        return user;
    }

    // The identity a credential of this file names; none for any other credential.
    std::optional<std::string> CredentialSubject(const AuthCredential& credential) {
        if (credential.providerId != IdentitySignInService::PROVIDER_ID) {
            return std::nullopt;
        }
        // A good signature is not enough: the identity's row must still be in the table, so
        // removing the row ends the use of its earlier tokens.
        auto subject = signer->Verify(IDENTITY_PURPOSE, credential.idToken);
        if (!subject || !Single("SELECT subject FROM identities WHERE subject = ?1", {*subject})
                             .value_or(std::vector<std::string>{})
                             .size()) {
            return std::nullopt;
        }
        return subject;
    }

    // The uid may belong to an account that is gone, so callers that need a live one look it up
    // with User as well.
    std::optional<std::string> LinkedUid(const std::string& subject) {
        const auto row = Single("SELECT uid FROM identities WHERE subject = ?1 AND uid IS NOT NULL", {subject});
        if (!row || row->empty() || (*row)[0].empty()) {
            return std::nullopt;
        }
        return (*row)[0];
    }

private:
    explicit Database(sqlite3* db) : db(db) {}

    sqlite3* db = nullptr;
    std::unique_ptr<TokenSigner> signer;
};

LocalCloudClient::LocalCloudClient(std::filesystem::path cloudFile, std::filesystem::path deviceFolder,
                                   Engine::MainThreadQueue& mainThread, Connection connection)
    : cloudFile(std::move(cloudFile)), deviceFolder(std::move(deviceFolder)), mainThread(mainThread),
      connection(connection) {
    // Session and outbox are in memory before the worker starts and before DeliverOutbox, which
    // compares each waiting write with the session's token; without the session it would drop them
    // all.
    LoadSession();
    LoadOutbox();
    worker = std::thread([this] { WorkerLoop(); });
    // Writes left by an earlier run go out at once; offline they wait for Reconnect.
    if (connection == Connection::Online && !outbox.empty()) {
        DeliverOutbox();
    }
}

// Ends the worker without leaving a call unanswered: the flag in alive stops answers already in
// the queue from touching this object, the running job is allowed to finish, and WorkerLoop ends
// the waiting ones without a database. The join comes last, so the members are still there while
// the worker uses them.
LocalCloudClient::~LocalCloudClient() {
    *alive = false;
    {
        const std::lock_guard lock(mutex);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

// Jobs run one at a time in the order they are added, so a read asked for after a write sees what
// that write did.
void LocalCloudClient::Enqueue(Job job) {
    {
        const std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

// The connection is local to this loop, so it is opened, used and closed on the worker thread
// alone.
void LocalCloudClient::WorkerLoop() {
    std::unique_ptr<Database> database;
    std::string failure;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // The wait ends with an empty list only when stopping is set, so this is the end of
            // the thread; jobs still waiting are ended first.
            if (jobs.empty()) {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
            if (stopping) {
                // Ends the call without running it: its completion still reaches the main thread.
                lock.unlock();
                // The lock is released before this call, so the mutex is not held while the job
                // posts its answer.
                job(nullptr);
                continue;
            }
        }
        // Opened at the first job, and tried again at each later job after a failure, so a file
        // that becomes usable starts working without a restart.
        if (database == nullptr) {
            database = Database::Open(cloudFile, &failure);
            if (database == nullptr) {
                Engine::Log::Warning("[LocalCloudClient] The local cloud cannot be opened: " + failure);
            }
        }
        job(database.get());
    }
}

// Carries one call across the threads and back. The work runs on the worker; then, on the main
// thread, onMain updates this client and the completion answers the caller, in that order, so a
// caller who looks at CurrentUser in its continuation sees the new state. The work must not touch
// the client's members, as they belong to the main thread; onMain is given the client for that.
template <class T>
CloudOperation<T> LocalCloudClient::Run(std::function<CloudOutcome<T>(Database&)> work,
                                        std::function<void(LocalCloudClient&, const CloudOutcome<T>&)> onMain) {
    CloudCompletion<T> completion;
    // The job keeps a weak link to alive and its own pointer to the queue, because the posted part
    // may run after this client is destroyed. The queue itself has to outlive the worker.
    Enqueue([this, completion, work = std::move(work), onMain = std::move(onMain), alive = std::weak_ptr<bool>(alive),
             queue = &mainThread](Database* database) {
        // A null database means that the file could not be opened or that the client is stopping;
        // the work is skipped and the caller still gets an answer.
        CloudOutcome<T> outcome = database != nullptr ? work(*database) : CloudOutcome<T>(Broken("unavailable"));
        queue->Post([this, completion, outcome = std::move(outcome), onMain, alive] {
            const auto live = alive.lock();
            // After destruction onMain is skipped, since it would use a dead object; the
            // completion is held by value and completes all the same.
            if (live && *live && onMain) {
                onMain(*this, outcome);
            }
            completion.Complete(outcome);
        });
    });
    return completion.Operation();
}

// For answers known without the file. They take the same road through the main-thread queue as the
// worker's answers, so callers handle one kind of arrival.
template <class T> CloudOperation<T> LocalCloudClient::Posted(CloudOutcome<T> outcome) {
    CloudCompletion<T> completion;
    mainThread.Post([completion, outcome = std::move(outcome)] { completion.Complete(outcome); });
    return completion.Operation();
}

CloudOperation<DependencyStatus> LocalCloudClient::CheckAndFixDependencies() {
    // The file is on this machine: it is there offline too.
    return Run<DependencyStatus>(
        [](Database&) -> CloudOutcome<DependencyStatus> { return DependencyStatus::Available; });
}

std::string LocalCloudClient::DatabaseUrl() const {
    // The file name without its folders: /data/cloud.sqlite gives file:cloud.sqlite.
    return "file:" + cloudFile.filename().string();
}

// ---- Sessions ----

std::optional<AuthUser> LocalCloudClient::CurrentUser() const {
    if (!session) {
        return std::nullopt;
    }
    return session->user;
}

void LocalCloudClient::AdoptSession(const std::string& token, const AuthUser& user) {
    // Replaces whatever session there was, including one of another account.
    session = Session{token, user};
    WriteSession();
}

void LocalCloudClient::UpdateSessionUser(const AuthUser& user) {
    // An answer may arrive after the player has signed out or changed accounts; it is then
    // ignored. The token stays as it was.
    if (session && session->user.uid == user.uid) {
        session->user = user;
        WriteSession();
    }
}

// Forgets the session on this device; the account in the cloud file is not touched. Writes waiting
// in the outbox stay there, and DeliverOutbox drops them later if their token is not the current
// one.
void LocalCloudClient::SignOut() {
    session.reset();
    std::error_code ignored;
    std::filesystem::remove(deviceFolder / SESSION_FILE, ignored);
}

void LocalCloudClient::WriteSession() const {
    if (!session) {
        return;
    }
    Engine::Json::Value providers = Engine::Json::Value::array();
    for (const ProviderEntry& entry : session->user.providerData) {
        providers.push_back(
            {{"providerId", entry.providerId}, {"displayName", entry.displayName}, {"photoUrl", entry.photoUrl}});
    }
    const Engine::Json::Value json = {{"token", session->token},
                                      {"uid", session->user.uid},
                                      {"displayName", session->user.displayName},
                                      {"email", session->user.email},
                                      {"photoUrl", session->user.photoUrl},
                                      {"anonymous", session->user.isAnonymous},
                                      {"valid", session->user.isValid},
                                      {"providers", providers}};
    // A failure costs the session at the next start; the one in memory goes on working.
    if (!WriteWhole(deviceFolder / SESSION_FILE, Engine::Json::Dump(json))) {
        Engine::Log::Warning("[LocalCloudClient] The session could not be kept for the next start");
    }
}

// Restores the user as last written, without asking the cloud file, so CurrentUser has an answer
// right after construction, offline too. The token is checked when a later call passes it to
// SessionUser.
void LocalCloudClient::LoadSession() {
    const auto text = ReadWhole(deviceFolder / SESSION_FILE);
    if (!text) {
        return;
    }
    auto json = Engine::Json::Parse(*text);
    // Token and uid are required; the other fields have defaults. The object test comes first, so
    // the look-ups by key run on an object.
    if (!json || !json->is_object() || !(*json)["token"].is_string() || !(*json)["uid"].is_string()) {
        Engine::Log::Warning("[LocalCloudClient] The kept session cannot be read, starting signed out");
        return;
    }
    // A missing field or one of another type reads as empty text.
    const auto text_of = [&json](const char* key) {
        const auto found = json->find(key);
        return found != json->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    AuthUser user;
    user.uid = text_of("uid");
    user.displayName = text_of("displayName");
    user.email = text_of("email");
    user.photoUrl = text_of("photoUrl");
    user.isAnonymous = json->value("anonymous", false);
    // A file without this field counts as valid; after Reload finds the account gone, the kept
    // file says false here.
    user.isValid = json->value("valid", true);
    if (const auto providers = json->find("providers"); providers != json->end() && providers->is_array()) {
        for (const auto& entry : *providers) {
            if (entry.is_object()) {
                user.providerData.push_back(ProviderEntry{entry.value("providerId", ""), entry.value("displayName", ""),
                                                          entry.value("photoUrl", "")});
            }
        }
    }
    session = Session{text_of("token"), std::move(user)};
}

// ---- Accounts ----

CloudOperation<AuthUser> LocalCloudClient::StartSession(std::function<CloudOutcome<std::string>(Database&)> signIn) {
    // Sign-ins are not kept for later: offline they fail at once.
    if (IsOffline()) {
        return Posted<AuthUser>(NetworkFailure());
    }
    using SignedIn = std::pair<std::string, AuthUser>; // the session token and its user
    // The inner call carries the token with the user; this outer completion passes on the user
    // alone, so the token is not part of the caller's answer.
    CloudCompletion<AuthUser> done;
    Run<SignedIn>(
        [signIn = std::move(signIn)](Database& database) {
            // Making the account, reading it back and signing the token share one transaction, so
            // a sign-in that fails half-way leaves no account behind.
            return database.Transaction<SignedIn>([&]() -> CloudOutcome<SignedIn> {
                const CloudOutcome<std::string> uid = signIn(database);
                if (!uid) {
                    return uid.Error();
                }
                auto user = database.User(uid.Value());
                if (!user) {
                    return Broken("cannot read the account");
                }
                return SignedIn{database.Signer().Sign(SESSION_PURPOSE, uid.Value()), *user};
            });
        },
        [](LocalCloudClient& client, const CloudOutcome<SignedIn>& outcome) {
            if (outcome) {
                // Run calls this before the continuation below, so the session is already in place
                // when the caller hears of the sign-in.
                client.AdoptSession(outcome.Value().first, outcome.Value().second);
            }
        })
        .Then([done](const auto& result) {
            const CloudOutcome<SignedIn>& outcome = *result;
            done.Complete(outcome ? CloudOutcome<AuthUser>(outcome.Value().second)
                                  : CloudOutcome<AuthUser>(outcome.Error()));
        });
    return done.Operation();
}

CloudOperation<AuthUser> LocalCloudClient::SignInAnonymously() {
    return StartSession([](Database& database) -> CloudOutcome<std::string> {
        // Each call makes a new account, even when one is signed in already; the new session then
        // replaces the old.
        const std::string uid = NewUid();
        if (!database.Run("INSERT INTO users (uid, anonymous) VALUES (?1, 1)", {uid})) {
            return Broken("cannot make the account");
        }
        return uid;
    });
}

CloudOperation<AuthUser> LocalCloudClient::SignInWithCredential(const AuthCredential& credential) {
    return StartSession([credential](Database& database) -> CloudOutcome<std::string> {
        const auto subject = database.CredentialSubject(credential);
        if (!subject) {
            return CloudError::Backend(AuthErrorCodes::INVALID_CREDENTIAL, "the credential is not valid");
        }
        // The link counts while its account is live. A link to a deleted account falls through,
        // and the identity gets a new account below.
        if (auto linked = database.LinkedUid(*subject); linked && database.User(*linked)) {
            return *linked;
        }
        // An identity linked to nobody signs in to a new account of its own.
        const std::string uid = NewUid();
        // The select takes the email from the identity's row; display name and photo stay at the
        // table's empty defaults. The second statement then points the identity at the new
        // account, so the next sign-in finds it through LinkedUid.
        if (!database.Run("INSERT INTO users (uid, email, anonymous) SELECT ?1, email, 0 FROM identities WHERE "
                          "subject = ?2",
                          {uid, *subject}) ||
            !database.Run("UPDATE identities SET uid = ?1 WHERE subject = ?2", {uid, *subject})) {
            return Broken("cannot make the account");
        }
        return uid;
    });
}

// Adds an identity to the signed-in account and keeps its uid, so the documents stored under that
// uid stay with it. The checks go from the session to the credential to existing links, and the
// first that fails decides the error.
CloudOperation<AuthUser> LocalCloudClient::LinkWithCredential(const AuthUser& user, const AuthCredential& credential) {
    if (IsOffline()) {
        return Posted<AuthUser>(NetworkFailure());
    }
    // Read here because the session belongs to the main thread; the worker gets a copy.
    const std::string token = SessionToken();
    return Run<AuthUser>(
        [token, uid = user.uid, credential](Database& database) {
            return database.Transaction<AuthUser>([&]() -> CloudOutcome<AuthUser> {
                const auto signedIn = database.SessionUser(token);
                // The user passed in has to be the one the token names, so an AuthUser left over
                // from another account is refused.
                if (!signedIn || signedIn->uid != uid) {
                    return NotFound();
                }
                const auto subject = database.CredentialSubject(credential);
                if (!subject) {
                    return CloudError::Backend(AuthErrorCodes::INVALID_CREDENTIAL, "the credential is not valid");
                }
                // Three things make a conflict: the identity is linked, it is linked to another
                // uid, and that account is live. A link to a deleted account does not stand in the
                // way.
                if (const auto linked = database.LinkedUid(*subject);
                    linked && *linked != uid && database.User(*linked)) {
                    return CloudError{CloudError::ACCOUNT_LINK, AuthErrorCodes::CREDENTIAL_ALREADY_IN_USE,
                                      "this credential is already associated with a different user account", nullptr};
                }
                // One entry is the backend's own; two or more mean that an identity is linked.
                // Linking the same identity a second time therefore ends here too, with this
                // error.
                if (signedIn->providerData.size() > 1) {
                    return CloudError::Backend(AuthErrorCodes::ACCOUNT_EXISTS_WITH_DIFFERENT_CREDENTIALS,
                                               "the account is linked to another identity already");
                }
                // Both updates are part of the transaction: a failure of the second takes back the
                // first. The account stops being anonymous and takes the identity's email.
                if (!database.Run("UPDATE identities SET uid = ?1 WHERE subject = ?2", {uid, *subject}) ||
                    !database.Run("UPDATE users SET anonymous = 0, email = (SELECT email FROM identities WHERE "
                                  "subject = ?2) WHERE uid = ?1",
                                  {uid, *subject})) {
                    return Broken("cannot link the account");
                }
                // Read again so that the answer has the new provider entry and email.
                auto updated = database.User(uid);
                if (!updated) {
                    return Broken("cannot read the account");
                }
                return *updated;
            });
        },
        [](LocalCloudClient& client, const CloudOutcome<AuthUser>& outcome) {
            if (outcome) {
                client.UpdateSessionUser(outcome.Value());
            }
        });
}

// Confirms that the credential belongs to the signed-in account. It changes neither the file nor
// the session, so it has no transaction and no step on the main thread besides the answer.
CloudOperation<Nothing> LocalCloudClient::Reauthenticate(const AuthUser& user, const AuthCredential& credential) {
    if (IsOffline()) {
        return Posted<Nothing>(NetworkFailure());
    }
    const std::string token = SessionToken();
    return Run<Nothing>([token, uid = user.uid, credential](Database& database) -> CloudOutcome<Nothing> {
        const auto signedIn = database.SessionUser(token);
        if (!signedIn || signedIn->uid != uid) {
            return NotFound();
        }
        const auto subject = database.CredentialSubject(credential);
        // An identity linked to nobody is refused as well: an empty optional compares unequal to
        // the uid.
        if (!subject || database.LinkedUid(*subject) != uid) {
            return CloudError::Backend(AuthErrorCodes::INVALID_CREDENTIAL,
                                       "the credential does not belong to the user");
        }
        return Nothing{};
    });
}

CloudOperation<AuthUser> LocalCloudClient::Reload(const AuthUser& user) {
    if (IsOffline()) {
        return Posted<AuthUser>(NetworkFailure());
    }
    const std::string token = SessionToken();
    return Run<AuthUser>(
        [token, uid = user.uid](Database& database) -> CloudOutcome<AuthUser> {
            // Reads the account's row afresh, so changes made by another copy of the game reach
            // this session.
            const auto signedIn = database.SessionUser(token);
            if (!signedIn || signedIn->uid != uid) {
                return NotFound();
            }
            return *signedIn;
        },
        [uid = user.uid](LocalCloudClient& client, const CloudOutcome<AuthUser>& outcome) {
            if (outcome) {
                client.UpdateSessionUser(outcome.Value());
            } else if (outcome.Error().code == AuthErrorCodes::USER_NOT_FOUND && client.session &&
                       client.session->user.uid == uid) {
                // Gone on the server: the device's session no longer counts as signed in.
                AuthUser stale = client.session->user;
                // The session is kept and marked as not valid instead of being removed, so it
                // still shows whose it was. Other errors, such as an unavailable file, leave it as
                // it is.
                stale.isValid = false;
                client.UpdateSessionUser(stale);
            }
        });
}

// Sets both fields each time: empty text clears a field, so a caller who changes one has to pass
// the other as it is.
CloudOperation<Nothing> LocalCloudClient::UpdateProfile(const AuthUser& user, const std::string& displayName,
                                                        const std::string& photoUrl) {
    if (IsOffline()) {
        return Posted<Nothing>(NetworkFailure());
    }
    const std::string token = SessionToken();
    const std::string uid = user.uid;
    return Run<Nothing>(
        [token, uid, displayName, photoUrl](Database& database) {
            return database.Transaction<Nothing>([&]() -> CloudOutcome<Nothing> {
                const auto signedIn = database.SessionUser(token);
                if (!signedIn || signedIn->uid != uid) {
                    return NotFound();
                }
                if (!database.Run("UPDATE users SET display_name = ?1, photo_url = ?2 WHERE uid = ?3",
                                  {displayName, photoUrl, uid})) {
                    return Broken("cannot update the profile");
                }
                return Nothing{};
            });
        },
        [uid, displayName, photoUrl](LocalCloudClient& client, const CloudOutcome<Nothing>& outcome) {
            // The session's copy is patched from the values just written, if the same account is
            // still signed in.
            if (outcome && client.session && client.session->user.uid == uid) {
                AuthUser updated = client.session->user;
                updated.displayName = displayName;
                updated.photoUrl = photoUrl;
                client.UpdateSessionUser(updated);
            }
        });
}

// Marks the account deleted and frees its identities in one transaction, then signs this device
// out. Signing in with a freed identity later makes a new account.
CloudOperation<Nothing> LocalCloudClient::DeleteUser(const AuthUser& user) {
    if (IsOffline()) {
        return Posted<Nothing>(NetworkFailure());
    }
    const std::string token = SessionToken();
    const std::string uid = user.uid;
    return Run<Nothing>(
        [token, uid](Database& database) {
            return database.Transaction<Nothing>([&]() -> CloudOutcome<Nothing> {
                const auto signedIn = database.SessionUser(token);
                if (!signedIn || signedIn->uid != uid) {
                    return NotFound();
                }
                // Kept as deleted, so that no token of it ever counts again.
                if (!database.Run("UPDATE users SET deleted = 1 WHERE uid = ?1", {uid}) ||
                    !database.Run("UPDATE identities SET uid = NULL WHERE uid = ?1", {uid})) {
                    return Broken("cannot delete the account");
                }
                return Nothing{};
            });
        },
        [uid](LocalCloudClient& client, const CloudOutcome<Nothing>& outcome) {
            // Another account may have signed in while the job waited; its session must stay.
            if (outcome && client.session && client.session->user.uid == uid) {
                client.SignOut();
            }
        });
}

// ---- Identities ----

CloudOperation<std::vector<TestIdentity>> LocalCloudClient::TestIdentities() {
    // Works offline, as IdentityToken does: the picker's list and tokens come from the local file.
    // Ordering by subject gives the picker a steady order from call to call.
    return Run<std::vector<TestIdentity>>([](Database& database) -> CloudOutcome<std::vector<TestIdentity>> {
        const auto rows = database.Rows("SELECT subject, display_name, email FROM identities ORDER BY subject", {});
        if (!rows) {
            return Broken("cannot list the test identities");
        }
        std::vector<TestIdentity> identities;
        for (const auto& row : *rows) {
            identities.push_back(TestIdentity{row[0], row[1], row[2]});
        }
        return identities;
    });
}

CloudOperation<IdentitySignInResult> LocalCloudClient::IdentityToken(const std::string& subject) {
    return Run<IdentitySignInResult>([subject](Database& database) -> CloudOutcome<IdentitySignInResult> {
        // A failed query and an unknown subject give the same error.
        if (!database.Single("SELECT subject FROM identities WHERE subject = ?1", {subject})
                 .value_or(std::vector<std::string>{})
                 .size()) {
            return CloudError::Of(CloudError::INVALID, "no such test identity");
        }
        // Signed for the identity purpose, which CredentialSubject expects; the second field is a
        // fixed text that CredentialSubject does not read.
        return IdentitySignInResult{database.Signer().Sign(IDENTITY_PURPOSE, subject), "local-auth-code"};
    });
}

// Chains three steps that answer later: list the identities, let the picker choose, get the chosen
// one's token. Each path ends by completing done. The closures hold this service by pointer, so it
// has to live until the picker has answered.
CloudOperation<IdentitySignInResult> LocalIdentitySignInService::SignIn() {
    CloudCompletion<IdentitySignInResult> done;
    client.TestIdentities().Then([this, done](const auto& result) {
        const CloudOutcome<std::vector<TestIdentity>>& listed = *result;
        if (!listed) {
            done.Complete(CloudOutcome<IdentitySignInResult>(listed.Error()));
            return;
        }
        // Without a picker or identities nobody could answer, so the sign-in ends as cancelled
        // instead of waiting for ever.
        if (!picker || listed.Value().empty()) {
            done.Complete(
                CloudOutcome<IdentitySignInResult>(CloudError::Of(CloudError::CANCELLED, "no identity can be chosen")));
            return;
        }
        // A copy, because the picker may answer after the listed result is gone.
        const std::vector<TestIdentity> identities = listed.Value();
        picker(identities, [this, done, identities](std::optional<std::size_t> chosen) {
            // An index past the end counts as a cancel: with three identities 0 to 2 are choices
            // and 3 is not.
            if (!chosen || *chosen >= identities.size()) {
                done.Complete(CloudOutcome<IdentitySignInResult>(
                    CloudError::Of(CloudError::CANCELLED, "the sign-in was cancelled")));
                return;
            }
            client.IdentityToken(identities[*chosen].subject).Then([done](const auto& token) {
                done.Complete(*token);
            });
        });
    });
    return done.Operation();
}

// ---- Documents ----

bool LocalCloudClient::InFlight(const std::string& collection, const std::string& id) const {
    // A write can wait in two places: counted here once it is with the worker, or in the outbox
    // while offline or being delivered.
    const auto found = writesInFlight.find({collection, id});
    if (found != writesInFlight.end() && found->second > 0) {
        return true;
    }
    for (const OutboxEntry& entry : outbox) {
        if (entry.collection == collection && entry.id == id) {
            return true;
        }
    }
    return false;
}

// Online, reads from the file; offline, answers from this device's waiting writes or fails. Both
// names are checked first in either case.
CloudOperation<DocumentSnapshot> LocalCloudClient::Get(const std::string& collection, const std::string& id,
                                                       ReadSource source) {
    if (!IsValidDocumentName(collection) || !IsValidDocumentName(id)) {
        return Posted<DocumentSnapshot>(
            CloudError::Of(CloudError::INVALID, "a collection or document name is not valid"));
    }
    if (IsOffline()) {
        // This device's own writes are what it has of the document while offline.
        for (auto entry = outbox.rbegin(); source == ReadSource::Default && entry != outbox.rend(); ++entry) {
            // The outbox is searched from its newest entry, since the last write to a document is
            // the one that counts. A source other than Default skips the search and gets the
            // offline error.
            if (entry->collection == collection && entry->id == id) {
                DocumentSnapshot snapshot;
                // An entry without a body is a delete, so the document is reported as not
                // existing.
                snapshot.exists = entry->body.has_value();
                snapshot.hasPendingWrites = true;
                if (entry->body) {
                    auto value = DocumentValue::FromStorageText(*entry->body);
                    snapshot.data = value ? *value : DocumentValue();
                }
                return Posted<DocumentSnapshot>(snapshot);
            }
        }
        return Posted<DocumentSnapshot>(StoreOffline());
    }
    // Taken when the read is asked for, on the main thread that owns these counts. The read may
    // thus already see a write's result and still report it as pending.
    const bool pending = InFlight(collection, id);
    const std::string token = SessionToken();
    return Run<DocumentSnapshot>([token, collection, id,
                                  pending](Database& database) -> CloudOutcome<DocumentSnapshot> {
        const auto signedIn = database.SessionUser(token);
        // The access rule: a document belongs to the account whose uid is its id. ApplyWrite makes
        // the same test, and the two have to change together.
        if (!signedIn || signedIn->uid != id) {
            return Denied();
        }
        const auto row =
            database.Single("SELECT body FROM documents WHERE collection = ?1 AND id = ?2", {collection, id});
        if (!row) {
            return Broken("cannot read the document");
        }
        DocumentSnapshot snapshot;
        snapshot.hasPendingWrites = pending;
        // A missing document is a good answer, not an error: the snapshot goes back as not
        // existing.
        if (row->empty()) {
            return snapshot;
        }
        auto value = DocumentValue::FromStorageText(row->front());
        // Text that cannot be parsed is an error, so the caller can tell it from a missing
        // document.
        if (!value) {
            return CloudError::Of(CloudError::INVALID, "the stored document cannot be read: " + value.Error().message);
        }
        snapshot.exists = true;
        snapshot.data = std::move(*value);
        return snapshot;
    });
}

CloudOperation<Nothing> LocalCloudClient::Set(const std::string& collection, const std::string& id,
                                              const DocumentValue& data) {
    // Turned into text now, so later changes to data do not reach the queued write.
    return Write(collection, id, data.ToStorageText());
}

CloudOperation<Nothing> LocalCloudClient::Delete(const std::string& collection, const std::string& id) {
    // An absent body stands for a delete from here to ApplyWrite, in the outbox and in its file
    // too.
    return Write(collection, id, std::nullopt);
}

namespace {

// The access rule and the write itself, in the caller's transaction.
CloudOutcome<Nothing> ApplyWrite(LocalCloudClient::Database& database, const std::string& token,
                                 const std::string& collection, const std::string& id,
                                 const std::optional<std::string>& body) {
    // Both roads to the file end here, Write when online and DeliverOutbox for kept writes, so a
    // write made offline is checked against the account as it is on delivery.
    const auto signedIn = database.SessionUser(token);
    if (!signedIn || signedIn->uid != id) {
        return Denied();
    }
    // A set replaces the whole body and does not merge. Deleting a document that is not there
    // succeeds, as Run asks only whether the statement finished.
    const bool written =
        body ? database.Run("INSERT OR REPLACE INTO documents (collection, id, body) VALUES (?1, ?2, ?3)",
                            {collection, id, *body})
             : database.Run("DELETE FROM documents WHERE collection = ?1 AND id = ?2", {collection, id});
    if (!written) {
        return Broken("cannot write the document");
    }
    return Nothing{};
}

} // namespace

CloudOperation<Nothing> LocalCloudClient::Write(const std::string& collection, const std::string& id,
                                                std::optional<std::string> body) {
    if (!IsValidDocumentName(collection) || !IsValidDocumentName(id)) {
        return Posted<Nothing>(CloudError::Of(CloudError::INVALID, "a collection or document name is not valid"));
    }
    const std::string token = SessionToken();
    // Signed out, a write is refused at once and does not enter the outbox, where it would have no
    // account to be checked against.
    if (token.empty()) {
        return Posted<Nothing>(Denied());
    }
    if (IsOffline()) {
        // The token goes along so that delivery can tell whose write it is. Entries are added and
        // not merged: two writes to a document are two entries, sent in this order.
        outbox.push_back(OutboxEntry{collection, id, token, std::move(body)});
        WriteOutbox();
        // The error says that the write has not reached the cloud yet, not that it is lost.
        return Posted<Nothing>(
            CloudError::Of(CloudError::UNAVAILABLE, "the client is offline; the write waits for the connection"));
    }
    // A count and not a flag: with two writes to one document it goes to 2, the first answer
    // brings it to 1 and the document is still pending, and the second brings it to 0 and removes
    // the entry.
    ++writesInFlight[{collection, id}];
    return Run<Nothing>(
        [token, collection, id, body](Database& database) {
            return database.Transaction<Nothing>([&]() { return ApplyWrite(database, token, collection, id, body); });
        },
        [collection, id](LocalCloudClient& client, const CloudOutcome<Nothing>&) {
            // Runs after a failed write as well, otherwise the document would stay pending.
            if (--client.writesInFlight[{collection, id}] <= 0) {
                client.writesInFlight.erase({collection, id});
            }
        });
}

// ---- Outbox ----

void LocalCloudClient::WriteOutbox() const {
    const std::filesystem::path file = deviceFolder / OUTBOX_FILE;
    // No file stands for an empty outbox, so LoadOutbox finds nothing to read at the next start.
    if (outbox.empty()) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return;
    }
    Engine::Json::Value entries = Engine::Json::Value::array();
    for (const OutboxEntry& entry : outbox) {
        // A null body marks a delete, which keeps it apart from a body that is empty text.
        entries.push_back({{"collection", entry.collection},
                           {"id", entry.id},
                           {"token", entry.token},
                           {"body", entry.body ? Engine::Json::Value(*entry.body) : Engine::Json::Value(nullptr)}});
    }
    if (!WriteWhole(file, Engine::Json::Dump(entries))) {
        Engine::Log::Warning("[LocalCloudClient] The writes made offline could not be kept for the next start");
    }
}

void LocalCloudClient::LoadOutbox() {
    const auto text = ReadWhole(deviceFolder / OUTBOX_FILE);
    if (!text) {
        return;
    }
    auto json = Engine::Json::Parse(*text);
    if (!json || !json->is_array()) {
        Engine::Log::Warning("[LocalCloudClient] The writes made offline cannot be read and are dropped");
        return;
    }
    for (const auto& entry : *json) {
        // An entry without its three texts is skipped and the others are kept, while a file that
        // is no list is given up as a whole.
        if (!entry.is_object() || !entry.value("collection", Engine::Json::Value()).is_string() ||
            !entry.value("id", Engine::Json::Value()).is_string() ||
            !entry.value("token", Engine::Json::Value()).is_string()) {
            continue;
        }
        const auto body = entry.find("body");
        // A null body comes back as an absent one, the delete that WriteOutbox put there.
        outbox.push_back(OutboxEntry{
            entry["collection"].get<std::string>(), entry["id"].get<std::string>(), entry["token"].get<std::string>(),
            body != entry.end() && body->is_string() ? std::optional<std::string>(body->get<std::string>())
                                                     : std::nullopt});
    }
}

void LocalCloudClient::Reconnect() {
    // When already online the outbox has been handed over, so a second call does not send it
    // twice.
    if (connection == Connection::Online) {
        return;
    }
    // Changed together with the delivery, so later writes go to the worker behind the waiting ones
    // instead of into the outbox, whose content the answer replaces.
    connection = Connection::Online;
    if (!outbox.empty()) {
        DeliverOutbox();
    }
}

void LocalCloudClient::DeliverOutbox() {
    // A write from an account this device has since signed out of is never delivered.
    const std::string current = SessionToken();
    std::vector<OutboxEntry> sending;
    std::size_t dropped = 0;
    for (OutboxEntry& entry : outbox) {
        // A signed-out client has an empty token, which must not match an entry.
        if (entry.token == current && !current.empty()) {
            sending.push_back(std::move(entry));
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        Engine::Log::Warning("[LocalCloudClient] " + std::to_string(dropped) +
                             " offline write(s) of a signed-out account dropped");
    }
    // Stays filled until the answer comes, so InFlight still reports these documents as pending.
    // The file on disk is not rewritten yet either: after a crash the writes are there to be sent
    // again.
    outbox = sending;
    struct Delivery {
        std::vector<OutboxEntry> kept; // the file could not take them now: tried again at the next start
        std::size_t refused = 0;       // the access rule refused them
    };
    // The returned operation is not used; the last function does what follows the delivery.
    Run<Delivery>(
        [sending](Database& database) -> CloudOutcome<Delivery> {
            Delivery delivery;
            for (const OutboxEntry& entry : sending) {
                // One transaction per write, in the order they were made, so a refused write does
                // not undo its neighbours.
                const auto applied = database.Transaction<Nothing>(
                    [&]() { return ApplyWrite(database, entry.token, entry.collection, entry.id, entry.body); });
                if (applied) {
                    continue;
                }
                if (applied.Error().kind == CloudError::PERMISSION) {
                    ++delivery.refused;
                } else {
                    delivery.kept.push_back(entry);
                }
            }
            return delivery;
        },
        [](LocalCloudClient& client, const CloudOutcome<Delivery>& outcome) {
            if (!outcome) {
                return; // the file could not be opened: everything waits for the next start
            }
            // Replacing the list loses no newer write, as Write does not add to it while online.
            // With nothing kept, WriteOutbox removes the file.
            client.outbox = outcome.Value().kept;
            client.WriteOutbox();
            if (outcome.Value().refused > 0) {
                Engine::Log::Warning("[LocalCloudClient] " + std::to_string(outcome.Value().refused) +
                                     " offline write(s) refused by the cloud");
            }
            if (outcome.Value().kept.empty()) {
                Engine::Log::Info("[LocalCloudClient] Offline writes delivered");
            }
        });
}

} // namespace Platform
