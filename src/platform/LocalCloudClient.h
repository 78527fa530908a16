#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AuthService.h"
#include "platform/CloudBackendService.h"
#include "platform/DocumentStore.h"
#include "platform/IdentitySignInService.h"

namespace Engine {
class MainThreadQueue;
}

namespace Platform {

class TokenSigner;

// A test identity of the local cloud's identity provider, as its picker lists it.
struct TestIdentity {
    std::string subject;
    std::string displayName;
    std::string email;
};

// The desktop backend client on the local cloud file that several game copies share: accounts, the test
// identities they link to, and documents. Each call runs as one transaction on a worker thread and its
// completion is posted to the main thread; every call ends within the file's busy timeout. The file enforces
// the access rule: only the signed-in user whose id is a document's id may read, write or delete it, and a
// deleted or signed-out user writes nothing. Sessions are signed with the file's own random key and kept in
// the device's folder, beside (never inside) the game's preference store. Offline, server calls fail, and
// writes wait in an outbox that the next online start delivers.
class LocalCloudClient final : public CloudBackendService, public AuthService, public DocumentStore {
public:
    enum class Connection { Online, Offline };

    static constexpr const char* SESSION_FILE = "cloud_session.json";
    static constexpr const char* OUTBOX_FILE = "cloud_outbox.json";

    // The queue must outlive the client.
    LocalCloudClient(std::filesystem::path cloudFile, std::filesystem::path deviceFolder,
                     Engine::MainThreadQueue& mainThread, Connection connection);
    ~LocalCloudClient() override;
    LocalCloudClient(const LocalCloudClient&) = delete;
    LocalCloudClient& operator=(const LocalCloudClient&) = delete;

    CloudOperation<DependencyStatus> CheckAndFixDependencies() override;
    std::string DatabaseUrl() const override;

    std::optional<AuthUser> CurrentUser() const override;
    CloudOperation<AuthUser> SignInAnonymously() override;
    CloudOperation<AuthUser> SignInWithCredential(const AuthCredential& credential) override;
    CloudOperation<AuthUser> LinkWithCredential(const AuthUser& user, const AuthCredential& credential) override;
    CloudOperation<Nothing> Reauthenticate(const AuthUser& user, const AuthCredential& credential) override;
    CloudOperation<AuthUser> Reload(const AuthUser& user) override;
    CloudOperation<Nothing> UpdateProfile(const AuthUser& user, const std::string& displayName,
                                          const std::string& photoUrl) override;
    CloudOperation<Nothing> DeleteUser(const AuthUser& user) override;
    void SignOut() override;

    CloudOperation<DocumentSnapshot> Get(const std::string& collection, const std::string& id,
                                         ReadSource source) override;
    CloudOperation<Nothing> Set(const std::string& collection, const std::string& id,
                                const DocumentValue& data) override;
    CloudOperation<Nothing> Delete(const std::string& collection, const std::string& id) override;

    // The identity provider's side, for its picker: the test identities, and a signed identity token of one.
    CloudOperation<std::vector<TestIdentity>> TestIdentities();
    CloudOperation<IdentitySignInResult> IdentityToken(const std::string& subject);

    bool IsOffline() const { return connection == Connection::Offline; }
    // The connection comes back: server calls work again and the waiting writes go out.
    void Reconnect();
    // Writes made offline and not yet delivered.
    std::size_t OutboxSize() const { return outbox.size(); }

    class Database; // the worker's connection, opened on its first job

private:
    struct Session {
        std::string token;
        AuthUser user;
    };
    struct OutboxEntry {
        std::string collection;
        std::string id;
        std::string token;
        std::optional<std::string> body; // none: a delete
    };
    using Job = std::function<void(Database*)>;

    // Runs work on the worker with the database (none when it cannot be opened) and completes the operation on
    // the main thread, after onMain has seen the outcome there.
    template <class T>
    CloudOperation<T> Run(std::function<CloudOutcome<T>(Database&)> work,
                          std::function<void(LocalCloudClient&, const CloudOutcome<T>&)> onMain = {});
    template <class T> CloudOperation<T> Posted(CloudOutcome<T> outcome);
    // Signs in to the account signIn names (making it when needed) and keeps the session.
    CloudOperation<AuthUser> StartSession(std::function<CloudOutcome<std::string>(Database&)> signIn);
    void Enqueue(Job job);
    void WorkerLoop();

    std::string SessionToken() const { return session ? session->token : std::string(); }
    void AdoptSession(const std::string& token, const AuthUser& user);
    void UpdateSessionUser(const AuthUser& user);
    void LoadSession();
    void WriteSession() const;
    void LoadOutbox();
    void WriteOutbox() const;
    void DeliverOutbox();
    bool InFlight(const std::string& collection, const std::string& id) const;
    CloudOperation<Nothing> Write(const std::string& collection, const std::string& id,
                                  std::optional<std::string> body);

    std::filesystem::path cloudFile;
    std::filesystem::path deviceFolder;
    Engine::MainThreadQueue& mainThread;
    Connection connection;
    std::optional<Session> session;
    std::vector<OutboxEntry> outbox;
    std::map<std::pair<std::string, std::string>, int> writesInFlight; // collection, id -> count
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);        // false once destroyed: late posts skip

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread worker; // last: it starts after every field above is ready
};

// The local cloud's identity sign-in: its picker lists the file's test identities with Cancel, and the chosen
// one's identity token is signed by the file's key.
class LocalIdentitySignInService final : public IdentitySignInService {
public:
    // Shows the picker; answer gets the chosen index, or none for Cancel.
    using Picker = std::function<void(const std::vector<TestIdentity>& identities,
                                      std::function<void(std::optional<std::size_t>)> answer)>;

    LocalIdentitySignInService(LocalCloudClient& client, Picker picker) : client(client), picker(std::move(picker)) {}

    bool IsConfigured() const override { return configuration.has_value(); }
    void Configure(const IdentitySignInConfiguration& value) override { configuration = value; }
    CloudOperation<IdentitySignInResult> SignIn() override;

private:
    LocalCloudClient& client;
    Picker picker;
    std::optional<IdentitySignInConfiguration> configuration;
};

} // namespace Platform
