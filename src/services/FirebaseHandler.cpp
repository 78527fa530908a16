/*
 * Keeps the state of the cloud backend for the whole process and reads and writes the account's
 * one save document. Initialize has to reach Success first, since CurrentUser reports nobody until
 * then and the document id is the user's id. A read leaves its result in cloudReadResult and
 * playerData rather than in the operation it returns, while a write reports through its operation.
 * Answers arrive later in callbacks, so starts and reads carry numbers that tell whether their
 * answer is still wanted. The Try routines put a time limit on reads and on the anonymous login.
 */
#include "services/FirebaseHandler.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "platform/CloudBackendService.h"
#include "platform/DocumentStore.h"
#include "services/Analytics.h"
#include "services/FirebaseLoginAuth.h"

namespace Kivvy {
namespace {

using Platform::CloudError;
using Platform::CloudOutcome;
using Platform::DocumentValue;

constexpr const char* INVALID_DOCUMENT = "InvalidDocumentException";

// Waits, checking once per frame, until the operation has completed or the bound has passed.
template <class T> Engine::Routine AwaitBounded(Platform::AsyncOperation<T> operation, bool* answered) {
    // Giving up does not cancel the operation, it only leaves false in answered, so the caller has
    // to deal with a late answer. The flag belongs to the waiting routine and must outlive this
    // one. Completion is read once more after the loop, so an operation that finishes in the last
    // frame still counts.
    const double deadline = Engine::RoutineRealtimeSinceStartup() + FirebaseHandler::OPERATION_TIMEOUT_SECONDS;
    while (!operation.IsCompleted() && Engine::RoutineRealtimeSinceStartup() < deadline) {
        co_await Engine::NextFrame{};
    }
    *answered = operation.IsCompleted();
}

} // namespace

void FirebaseHandler::SetServices(const Services& installed) {
    services = installed;
    ResetState();
}

// The member initialiser copies the installed services before SetServices overwrites them. The
// destructor puts back only those pointers: the backend state goes through ResetState both times,
// so Initialize is needed again after either step.
FirebaseHandler::ScopedServices::ScopedServices(const Services& installed) : previous(services) {
    SetServices(installed);
}

FirebaseHandler::ScopedServices::~ScopedServices() {
    SetServices(previous);
}

void FirebaseHandler::ResetState() {
    // Raised so that callbacks started earlier see a mismatch: a start that captured 4 finds 5 and
    // returns before it can write to the fresh state.
    ++generation;
    state = FirebaseInitializationState::Uninitialized;
    playerData.reset();
    cloudReadResult = CloudReadOutcome::NotAttempted;
    collectionCached = false;
    loginInProgress = false;
    FirebaseLoginAuth::ForgetWaiting();
}

void FirebaseHandler::Initialize() {
    // Once per process: a failed start leaves the cloud off for the run.
    if (state != FirebaseInitializationState::Uninitialized) {
        return;
    }
    // Set before the backend is asked, so a second call made while the check runs stops at the
    // guard above. Success and Error stop it as well, until ResetState.
    state = FirebaseInitializationState::Initializing;
    Platform::CloudBackendService* backend = services.backend;
    if (backend == nullptr) {
        state = FirebaseInitializationState::Error;
        Engine::Log::Error("[FirebaseHandler] Could not start the backend: no backend client");
        return;
    }
    const std::uint64_t started = generation;
    backend->CheckAndFixDependencies().Then([backend, started](const auto& result) {
        if (started != generation) {
            return;
        }
        const CloudOutcome<Platform::DependencyStatus>& outcome = *result;
        if (!outcome) {
            state = FirebaseInitializationState::Error;
            Engine::Log::Error("[FirebaseHandler] Could not check the backend's dependencies: " +
                               outcome.Error().message);
            return;
        }
        if (outcome.Value() != Platform::DependencyStatus::Available) {
            state = FirebaseInitializationState::Error;
            Engine::Log::Error(std::string("[FirebaseHandler] Could not resolve all dependencies: ") +
                               Platform::DependencyStatusName(outcome.Value()));
            return;
        }
        state = FirebaseInitializationState::Success;
        Engine::Log::Info("[FirebaseHandler] Check dependencies success. URL: " + backend->DatabaseUrl());
    });
}

std::optional<Platform::AuthUser> FirebaseHandler::CurrentUser() {
    // The account questions below go through this gate. Before Success, or without an accounts
    // client, the texts come back empty and both IsLoggedIn and IsAnonymous are false.
    if (state != FirebaseInitializationState::Success || services.auth == nullptr) {
        return std::nullopt;
    }
    return services.auth->CurrentUser();
}

std::string FirebaseHandler::UserId() {
    const auto user = CurrentUser();
    return user ? user->uid : std::string();
}

std::string FirebaseHandler::UserName() {
    const auto user = CurrentUser();
    return user ? user->displayName : std::string();
}

std::string FirebaseHandler::Email() {
    const auto user = CurrentUser();
    return user ? user->email : std::string();
}

std::string FirebaseHandler::PhotoUrl() {
    const auto user = CurrentUser();
    return user ? user->photoUrl : std::string();
}

bool FirebaseHandler::IsLoggedIn() {
    const auto user = CurrentUser();
    return user.has_value() && user->isValid;
}

bool FirebaseHandler::IsAnonymous() {
    const auto user = CurrentUser();
    if (!user) {
        return false;
    }
    // A user with one provider entry counts as anonymous even when the flag is off; with two
    // entries 2 == 1 fails and the flag decides. No user also gives false above, so false alone
    // does not prove a linked account.
    return user->isAnonymous || user->providerData.size() == anonymousProviderCount;
}

bool FirebaseHandler::LinkRewardClaimed() {
    const Engine::PreferenceStore* store = services.preferences;
    return store != nullptr && store->HasKey(LINK_REWARD_KEY) && store->GetInt(LINK_REWARD_KEY, 0) == 1;
}

bool FirebaseHandler::LinkRewardPending() {
    const Engine::PreferenceStore* store = services.preferences;
    return store != nullptr && store->GetInt(LINK_REWARD_PENDING_KEY, 0) == 1;
}

bool FirebaseHandler::CloudStateIsKnown() {
    // Only these two results come from a definite server answer. Failed and NotAttempted leave
    // open whether the account has a save, so they must not be treated as Missing.
    return cloudReadResult == CloudReadOutcome::Loaded || cloudReadResult == CloudReadOutcome::Missing;
}

std::optional<std::string> FirebaseHandler::CollectionReference() {
    if (collectionCached) {
        return std::string(COLLECTION);
    }
    if (services.documents == nullptr) {
        Engine::Log::Error("[FirebaseHandler] The document database instance is missing");
        return std::nullopt;
    }
    collectionCached = true;
    return std::string(COLLECTION);
}

std::optional<FirebaseHandler::DocumentReference> FirebaseHandler::DocumentReferenceBySaveDataIdentifier() {
    auto collection = CollectionReference();
    const std::string id = SaveDataIdentifier();
    // An id the store could not name (none at all, or one with a path in it) never reaches it.
    if (!collection || !Platform::IsValidDocumentName(id)) {
        return std::nullopt;
    }
    return DocumentReference{std::move(*collection), id};
}

void FirebaseHandler::ForgetCloudSave() {
    playerData.reset();
    cloudReadResult = CloudReadOutcome::NotAttempted;
}

Engine::Result<FirebaseHandler::PlayerDataRecord> FirebaseHandler::ToPlayerData(const DocumentValue& document) {
    return PlayerDataRecord::FromDocument(document);
}

Platform::AsyncOperation<void> FirebaseHandler::LoadFromCloud() {
    playerData.reset();
    // Failed is the starting result, so the early returns and error branches below can leave it
    // alone; only a converted document or a confirmed absence replaces it.
    cloudReadResult = CloudReadOutcome::Failed;
    // With read 7 still open, a second call makes this 8; when the answer to 7 arrives it
    // completes its own operation, so its waiter is released, but leaves the data to read 8.
    const std::uint64_t read = ++readNumber;
    if (services.documents == nullptr) {
        Engine::Log::Error("[FirebaseHandler] The document database instance is missing");
        return Platform::AsyncOperation<void>::Completed({});
    }
    const auto reference = DocumentReferenceBySaveDataIdentifier();
    if (!reference) {
        Engine::Log::Error("[FirebaseHandler] Cannot load, DocumentReferenceBySaveDataIdentifier is null");
        return Platform::AsyncOperation<void>::Completed({});
    }
    Platform::AsyncCompletion<void> done;
    const std::uint64_t installed = generation;
    services.documents->Get(reference->collection, reference->id, Platform::ReadSource::Server)
        .Then([done, read, installed](const auto& result) {
            // A read that was given up on, or one of services since replaced, changes nothing.
            if (read != readNumber || installed != generation) {
                done.Complete({});
                return;
            }
            const CloudOutcome<Platform::DocumentSnapshot>& outcome = *result;
            if (!outcome) {
                ReportSyncFailure("load", outcome.Error().kind, &outcome.Error());
            } else if (outcome.Value().hasPendingWrites) {
                // The result stays Failed here, so this snapshot is not taken for the server's
                // state.
                Engine::Log::Info("[FirebaseHandler] An upload is still pending, reading again later");
            } else if (outcome.Value().exists) {
                Engine::Log::Info("[FirebaseHandler] Converting saves to PlayerData");
                auto converted = ToPlayerData(outcome.Value().data);
                if (converted) {
                    playerData = std::make_shared<const PlayerDataRecord>(std::move(*converted));
                    cloudReadResult = CloudReadOutcome::Loaded;
                } else {
                    // The report's reason is the fixed text deserialize_InvalidDocumentException,
                    // while the converter's own message goes to the log only.
                    const CloudError error = CloudError::Of(INVALID_DOCUMENT, converted.Error().message);
                    ReportSyncFailure("load", std::string("deserialize_") + INVALID_DOCUMENT, &error);
                }
            } else {
                Engine::Log::Info("[FirebaseHandler] No save data found");
                cloudReadResult = CloudReadOutcome::Missing;
            }
            done.Complete({});
        });
    return done.Operation();
}

Platform::AsyncOperation<bool> FirebaseHandler::SaveToCloud(const DocumentValue& saveData, Engine::DateTime utcNow) {
    if (services.documents == nullptr) {
        ReportSyncFailure("save", "firestore_instance_null", nullptr);
        return Platform::AsyncOperation<bool>::Completed(false);
    }
    if (saveData.AsMap() == nullptr) {
        // Completes with an error instead of false, so a caller has to check the result before
        // reading its value. No sync failure is reported for it.
        return Platform::AsyncOperation<bool>::Completed(Engine::Error{"the save record is not a map"});
    }
    // The user fields are read in the same call as the document id below, before anything is sent,
    // so both describe the same account.
    Platform::DocumentMap userData{
        {"userName", UserName()}, {"userId", UserId()}, {"email", Email()}, {"photoUrl", PhotoUrl()}};
    const DocumentValue document(Platform::DocumentMap{
        {"UserData", DocumentValue(std::move(userData))},
        {"SaveData", saveData},
        {"LastSavedTime", Platform::DocumentTimestamp::FromDateTime(utcNow)},
    });
    const auto reference = DocumentReferenceBySaveDataIdentifier();
    if (!reference) {
        ReportSyncFailure("save", "document_reference_null", nullptr);
        return Platform::AsyncOperation<bool>::Completed(false);
    }
    Platform::AsyncCompletion<bool> done;
    services.documents->Set(reference->collection, reference->id, document).Then([done](const auto& result) {
        const CloudOutcome<Platform::Nothing>& outcome = *result;
        if (!outcome) {
            ReportSyncFailure("save", outcome.Error().kind, &outcome.Error());
            done.Complete(false);
            return;
        }
        Engine::Log::Info("[FirebaseHandler] Game saved to the cloud");
        done.Complete(true);
    });
    return done.Operation();
}

void FirebaseHandler::ReportSyncFailure(std::string_view operation, std::string_view reason, const CloudError* error) {
    Engine::Log::Error("[FirebaseHandler] Cloud " + std::string(operation) + " failed: " + std::string(reason) + ". " +
                       (error != nullptr ? error->message : std::string()));
    Analytics::LogCloudSyncFailed(operation, reason);
}

Engine::Routine FirebaseHandler::TryLoadFromCloud(std::function<void()> finishedAction) {
    if (state != FirebaseInitializationState::Success) {
        Engine::Log::Warning("[FirebaseHandler] The backend is not initialised, the cloud cannot be read");
        // Nothing was asked, so the result becomes NotAttempted and an older document is dropped.
        // The callback still runs, as it does on the other paths here, so the caller can go on.
        ForgetCloudSave();
        if (finishedAction) {
            finishedAction();
        }
        co_return;
    }
    if (IsAnonymous()) {
        Engine::Log::Info("[FirebaseHandler] Anonymous user cannot load from cloud");
        ForgetCloudSave();
        if (finishedAction) {
            finishedAction();
        }
        co_return;
    }
    const Platform::AsyncOperation<void> load = LoadFromCloud();
    bool answered = false;
    co_await AwaitBounded(load, &answered);
    if (!answered) {
        // Given up on: its late answer is ignored, and the outcome stays Failed.
        ++readNumber;
        Engine::Log::Warning("[FirebaseHandler] The cloud read did not answer in time");
    }
    if (finishedAction) {
        finishedAction();
    }
}

Engine::Routine FirebaseHandler::TryRefreshCloudSave(std::function<void(bool)> finished) {
    // The load drops playerData at once, so this copy keeps the old document alive while
    // PlayerData() returns null during the wait. If a Loaded save is followed by a timeout, both
    // the document and Loaded are put back and finished gets false. A Missing answer counts as not
    // refreshed too.
    std::shared_ptr<const PlayerDataRecord> previousData = playerData;
    const CloudReadOutcome previousResult = cloudReadResult;
    co_await TryLoadFromCloud(nullptr);
    const bool refreshed = cloudReadResult == CloudReadOutcome::Loaded && playerData != nullptr;
    if (!refreshed) {
        playerData = std::move(previousData);
        cloudReadResult = previousResult;
    }
    if (finished) {
        finished(refreshed);
    }
}

Engine::Routine FirebaseHandler::TryLogin() {
    // This completes at once when the backend is not ready, so the wait below then ends without
    // waiting for a frame. Answered means only that the attempt is over, not that a user is signed
    // in.
    const Platform::AsyncOperation<void> login = FirebaseLoginAuth::LoginAnonymously();
    bool answered = false;
    co_await AwaitBounded(login, &answered);
    if (!answered) {
        // Given up on, so that what waits for it (an unlink, a delete, the next reconnect) goes on.
        Engine::Log::Warning("[FirebaseHandler] The login did not answer in time");
        FirebaseLoginAuth::EndLogin();
    }
}

} // namespace Kivvy
