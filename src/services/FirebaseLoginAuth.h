#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AsyncOperation.h"
#include "platform/AuthService.h"

namespace Platform {
struct CloudError;
}

namespace Kivvy {

// The account flows of the cloud backend: silent sign-in, linking to the identity provider (falling back to an
// existing linked account), unlinking and deleting. Every flow answers with exactly one of its two callbacks;
// unlink and delete wait for a running sign-in instead of racing it. No account id reaches the log.
//
// Process-wide, main thread only; the services are FirebaseHandler's.
class FirebaseLoginAuth {
public:
    using Action = std::function<void()>;
    using ErrorAction = std::function<void(const std::string& message)>;

    // Device preference: 1 once the installation made its first sign-in attempt.
    static constexpr std::string_view HAS_RUN_BEFORE_KEY = "hasRunBefore";

    FirebaseLoginAuth() = delete;

    // Keeps a signed-in user, else signs in anonymously; the first run of an installation signs out first.
    static Platform::AsyncOperation<void> LoginAnonymously();
    static Platform::AsyncOperation<void> AnonymousLogin();
    static void OnLinkAccountClick(Action onSuccessAction, ErrorAction onFailureAction);
    static void UnlinkAccount(Action unlinkedAction, ErrorAction errorAction);
    static void DeleteAccount(Action deletedAction, ErrorAction errorAction);

    // The cloud synchronisation's state is forgotten through this port after an unlink or a delete; the game
    // installs its ForgetCloudSyncState here.
    static inline std::function<void()> forgetCloudSyncState;

    // The steps of the flows.
    static void OnLinkAccountSuccess(const Platform::AuthCredential& credential, Action onSuccess,
                                     ErrorAction onFailure);
    static void OnLinkAccountError(const std::string& error, const ErrorAction& onFailure);
    static Platform::AsyncOperation<std::optional<Platform::AuthUser>>
    SignInToExistingAccount(const Platform::CloudError& error, std::optional<Platform::AuthCredential> linkCredential,
                            std::optional<Platform::AuthUser> oldUser);
    static Platform::AsyncOperation<bool> DeleteAnonymousUser(std::optional<Platform::AuthUser> user);
    static void DeleteAnonymousAccount(Action deletedAction, ErrorAction errorAction);
    static void OnUnlinkSuccess(const Platform::AuthCredential& credential, Action onSuccess, ErrorAction onFailure);
    static void OnUnlinkError(const std::string& error, const ErrorAction& onFailure);
    static Platform::AsyncOperation<bool> UserIsGone(const Platform::AuthUser& user);
    static bool MayBelongToAnotherAccount(const Platform::CloudError& error);
    // The backend's error number of the error or else of its inner error; only the backend's own kinds of
    // error carry one.
    static std::optional<int> AuthErrorCode(const Platform::CloudError& error);
    static void LogAuthException(std::string_view step, const Platform::CloudError& error);

    // Runs the work once no sign-in runs: now, or when the running one ends.
    static void WhenNoLoginRuns(std::function<void()> work);
    // Ends a sign-in: clears the flag and runs what waited for it.
    static void EndLogin();
    // Drops what waits for a sign-in (new services were installed).
    static void ForgetWaiting();

private:
    static void DeleteCloudDocument(std::function<void(const Platform::CloudError*)> done);
    // The account is gone: forgets its cloud read and sync state and signs in to a fresh anonymous account.
    static void ForgetAccount(Action done);
};

} // namespace Kivvy
