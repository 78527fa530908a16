#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/PlayerData.h"
#include "engine/core/DateTime.h"
#include "engine/core/Result.h"
#include "engine/core/Routine.h"
#include "platform/AsyncOperation.h"
#include "platform/AuthService.h"
#include "platform/DocumentValue.h"
#include "shell/CloudSync.h"

namespace Engine {
class PreferenceStore;
}

namespace Platform {
class CloudBackendService;
class DocumentStore;
class IdentitySignInService;
struct CloudError;
} // namespace Platform

namespace Kivvy {

enum class FirebaseInitializationState { Uninitialized = 0, Initializing = 1, Success = 2, Error = 3 };

// The backend clients the cloud code uses; the app installs them, tests install fakes.
struct FirebaseServices {
    Platform::CloudBackendService* backend = nullptr;
    Platform::AuthService* auth = nullptr;
    Platform::DocumentStore* documents = nullptr; // none: the document database client is missing
    Platform::IdentitySignInService* identitySignIn = nullptr;
    Engine::PreferenceStore* preferences = nullptr; // the device keys of the link reward and the first run
};

// The game's one gateway to the cloud backend for the save: how the backend started, the signed-in account as
// the game sees it, and the account's one document, read from the server and written whole. Nothing here
// throws: failures become an outcome, a false result or a log line, and no account id, e-mail address or
// token is ever written to the log.
//
// Process-wide state: it survives a scene reload. The app installs the services; main thread only.
class FirebaseHandler {
public:
    enum class CloudReadOutcome { NotAttempted = 0, Failed = 1, Missing = 2, Loaded = 3 };

    // The document a read keeps: the body of the account's cloud save, read whole by ToPlayerData.
    using PlayerDataRecord = Kivvy::PlayerData;

    // Where the account's document lives: the collection and the document id.
    struct DocumentReference {
        std::string collection;
        std::string id;
    };

    using Services = FirebaseServices;

    // The device keys of the link reward, kept by the save sync.
    static constexpr std::string_view LINK_REWARD_KEY = CloudSync::LINK_REWARD_KEY;
    static constexpr std::string_view LINK_REWARD_PENDING_KEY = CloudSync::LINK_REWARD_PENDING_KEY;
    static constexpr std::string_view COLLECTION = "CloudSaves";
    // An account with no provider linked has only the backend's own entry.
    static constexpr std::size_t anonymousProviderCount = 1;
    // The longest the routines wait for the backend, in real seconds: a call that has not answered by then
    // counts as failed, and its late answer is ignored.
    static constexpr double OPERATION_TIMEOUT_SECONDS = 30;

    FirebaseHandler() = delete;

    // The services must outlive their installation. Installing starts from the first use's state.
    static void SetServices(const Services& services);
    class ScopedServices {
    public:
        explicit ScopedServices(const Services& services);
        ~ScopedServices();
        ScopedServices(const ScopedServices&) = delete;
        ScopedServices& operator=(const ScopedServices&) = delete;

    private:
        Services previous;
    };
    static const Services& InstalledServices() { return services; }

    // Starts the backend, once per process; the boot waits while the state is Initializing.
    static void Initialize();
    static FirebaseInitializationState State() { return state; }

    // The backend's current user while the start succeeded; none otherwise.
    static std::optional<Platform::AuthUser> CurrentUser();
    static std::string UserId();
    static std::string UserName();
    static std::string Email();
    static std::string PhotoUrl();
    static bool IsLoggedIn();
    // Marked anonymous by the backend, or with only the backend's own provider entry.
    static bool IsAnonymous();
    static bool LinkRewardClaimed();
    static bool LinkRewardPending();

    // The document of the last read that loaded one; null otherwise.
    static const PlayerDataRecord* PlayerData() { return playerData.get(); }
    // The same document, kept by a holder for as long as it needs it; a later read does not change it.
    static std::shared_ptr<const PlayerDataRecord> SharedPlayerData() { return playerData; }
    static CloudReadOutcome CloudReadResult() { return cloudReadResult; }
    static bool CloudStateIsKnown();
    static std::string SaveDataIdentifier() { return UserId(); }
    // The collection's name; none when the document database client is missing.
    static std::optional<std::string> CollectionReference();
    // None without the collection or without a usable account id.
    static std::optional<DocumentReference> DocumentReferenceBySaveDataIdentifier();
    static void ForgetCloudSave();

    // Reads the account's document from the server only.
    static Platform::AsyncOperation<void> LoadFromCloud();
    // Writes the whole document: the account's user fields, the save record in its cloud form (a map) and the
    // save time.
    static Platform::AsyncOperation<bool> SaveToCloud(const Platform::DocumentValue& saveData, Engine::DateTime utcNow);

    // Frame-stepped routines, run by the caller's routine runner; each ends within OPERATION_TIMEOUT_SECONDS.
    static Engine::Routine TryLoadFromCloud(std::function<void()> finishedAction);
    static Engine::Routine TryRefreshCloudSave(std::function<void(bool)> finished);
    static Engine::Routine TryLogin();

    static void ReportSyncFailure(std::string_view operation, std::string_view reason,
                                  const Platform::CloudError* error);

    // The seam between the store and the cloud document format: a read document as the game's record. The
    // error text is the cause named in the failure report ("deserialize_" + it).
    static Engine::Result<PlayerDataRecord> ToPlayerData(const Platform::DocumentValue& document);

    // A login flow of the account flows is running.
    static inline bool loginInProgress = false;

private:
    static void ResetState();

    static inline Services services;
    static inline FirebaseInitializationState state = FirebaseInitializationState::Uninitialized;
    static inline std::shared_ptr<const PlayerDataRecord> playerData;
    static inline CloudReadOutcome cloudReadResult = CloudReadOutcome::NotAttempted;
    static inline bool collectionCached = false;
    // Bumped by every install and every read: an answer that arrives for an earlier one is ignored.
    static inline std::uint64_t generation = 0;
    static inline std::uint64_t readNumber = 0;
};

} // namespace Kivvy
