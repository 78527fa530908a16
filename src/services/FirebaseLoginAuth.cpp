/*
 * Runs the account flows on the accounts client as chains of callbacks: anonymous sign-in, linking
 * a Google identity, unlinking and deletion. A sign-in sets FirebaseHandler::loginInProgress;
 * unlink and delete requests made meanwhile are queued, and EndLogin runs them in order. A link
 * that fails because the identity may have its own account leads to a sign-in to that account.
 * Unlinking and deletion remove the cloud document first and the user second, then ForgetAccount
 * clears local state and signs in anonymously again. Later steps ask Auth() anew and test it for
 * null, because the services can change between callbacks.
 */
#include "services/FirebaseLoginAuth.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "platform/DocumentStore.h"
#include "platform/IdentitySignInService.h"
#include "services/FirebaseHandler.h"
#include "services/GoogleCredential.h"

namespace Kivvy {
namespace {

using Platform::AuthUser;
using Platform::CloudError;
using Platform::CloudOutcome;
namespace Codes = Platform::AuthErrorCodes;

constexpr const char* PROVIDER_ID = Platform::IdentitySignInService::PROVIDER_ID;
constexpr const char* UNLINK_FAILED = "Error when unlinking";
constexpr const char* DELETE_FAILED = "Your account could not be deleted. Please try again.";
constexpr const char* DELETE_FAILED_CONNECTION =
    "Your account could not be deleted. Please check your connection and try again.";

std::vector<std::function<void()>>& WaitingForLogin() {
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

const char* StateName(FirebaseInitializationState state) {
    switch (state) {
    case FirebaseInitializationState::Uninitialized:
        return "Uninitialized";
    case FirebaseInitializationState::Initializing:
        return "Initializing";
    case FirebaseInitializationState::Success:
        return "Success";
    case FirebaseInitializationState::Error:
        return "Error";
    }
    return "Error";
}

Platform::AuthService* Auth() {
    return FirebaseHandler::InstalledServices().auth;
}

CloudError NoAccountsClient() {
    return CloudError::Of(CloudError::UNAVAILABLE, "no accounts client");
}

} // namespace

// Without a running sign-in the work runs inside this call, so the caller's callbacks may come
// before it returns. Otherwise it is kept until EndLogin.
void FirebaseLoginAuth::WhenNoLoginRuns(std::function<void()> work) {
    if (!FirebaseHandler::loginInProgress) {
        work();
        return;
    }
    WaitingForLogin().push_back(std::move(work));
}

void FirebaseLoginAuth::EndLogin() {
    // Cleared before the queue runs: still set, it would send the items straight back to the
    // queue.
    FirebaseHandler::loginInProgress = false;
    // The queue is taken over as a whole because an item may call WhenNoLoginRuns and append to
    // it, which must not disturb the loop. The clear that follows is needed since a moved-from
    // vector has no guaranteed content.
    std::vector<std::function<void()>> waiting = std::move(WaitingForLogin());
    WaitingForLogin().clear();
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        // One that starts a sign-in of its own makes the rest wait for that one too.
        if (FirebaseHandler::loginInProgress) {
            // With three items waiting and the first starting a sign-in, i is 1 here: the second
            // and third go back behind whatever was queued meanwhile, and the next EndLogin takes
            // them up.
            WaitingForLogin().insert(WaitingForLogin().end(), waiting.begin() + static_cast<std::ptrdiff_t>(i),
                                     waiting.end());
            return;
        }
        waiting[i]();
    }
}

void FirebaseLoginAuth::ForgetWaiting() {
    WaitingForLogin().clear();
}

// ---- Sign-in ----

Platform::AsyncOperation<void> FirebaseLoginAuth::LoginAnonymously() {
    // This return comes before the flag is set, so there is no sign-in to end. The returned
    // operation says only that the attempt is over: it completes the same way after a failure, and
    // the user has to be asked for through FirebaseHandler.
    if (FirebaseHandler::State() != FirebaseInitializationState::Success || Auth() == nullptr) {
        Engine::Log::Error(std::string("[FirebaseLoginAuth] Cannot sign in, the backend state is ") +
                           StateName(FirebaseHandler::State()));
        return Platform::AsyncOperation<void>::Completed({});
    }
    FirebaseHandler::loginInProgress = true;
    Platform::AsyncCompletion<void> done;
    const auto finish = [done] {
        EndLogin();
        done.Complete({});
    };
    Platform::AuthService& auth = *Auth();
    // A missing key reads as 0 and so counts as the first run. The sign-out has to come before
    // CurrentUser is read below, so that the leftover user is not found and a new anonymous one is
    // made. A mark that cannot be flushed only gives a warning.
    if (Engine::PreferenceStore* store = FirebaseHandler::InstalledServices().preferences;
        store != nullptr && store->GetInt(HAS_RUN_BEFORE_KEY, 0) != 1) {
        // A sign-in left over from an earlier installation is never reused.
        Engine::Log::Info("[FirebaseLoginAuth] First run of this installation: signing out");
        auth.SignOut();
        store->SetInt(HAS_RUN_BEFORE_KEY, 1);
        if (!store->Flush()) {
            Engine::Log::Warning("[FirebaseLoginAuth] The first-run mark could not be written yet");
        }
    }
    const std::optional<AuthUser> current = auth.CurrentUser();
    if (!current) {
        Engine::Log::Info("[FirebaseLoginAuth] Not signed in, signing in anonymously");
        AnonymousLogin().Then([finish](const auto&) { finish(); });
        return done.Operation();
    }
    auth.Reload(*current).Then([finish](const auto& result) {
        const CloudOutcome<AuthUser>& reloaded = *result;
        if (!reloaded) {
            Engine::Log::Error("[FirebaseLoginAuth] Could not reload the user: " + reloaded.Error().message);
        }
        // The account id is never logged.
        Engine::Log::Info("[FirebaseLoginAuth] A current user exists");
        // A failed reload does not decide anything by itself. The client's user is asked for
        // again, and one that is still valid is kept, for example when the reload failed for lack
        // of a connection.
        if (FirebaseHandler::IsLoggedIn()) {
            Engine::Log::Info("[FirebaseLoginAuth] The user is signed in");
            finish();
            return;
        }
        Engine::Log::Info("[FirebaseLoginAuth] The user is not signed in, signing in again");
        AnonymousLogin().Then([finish](const auto&) { finish(); });
    });
    return done.Operation();
}

Platform::AsyncOperation<void> FirebaseLoginAuth::AnonymousLogin() {
    Platform::AuthService* auth = Auth();
    if (auth == nullptr) {
        Engine::Log::Error("[FirebaseLoginAuth] Anonymous sign-in failed: no accounts client");
        return Platform::AsyncOperation<void>::Completed({});
    }
    Platform::AsyncCompletion<void> done;
    auth->SignInAnonymously().Then([done](const auto& result) {
        const CloudOutcome<AuthUser>& signedIn = *result;
        if (signedIn) {
            Engine::Log::Info("[FirebaseLoginAuth] Signed in as Anonymous user");
        } else if (signedIn.Error().code) {
            Engine::Log::Error(std::string("[FirebaseLoginAuth] Anonymous sign-in failed [") +
                               Codes::Name(*signedIn.Error().code) + "]: " + signedIn.Error().message);
        } else {
            Engine::Log::Error("[FirebaseLoginAuth] Anonymous sign-in failed: " + signedIn.Error().message);
        }
        done.Complete({});
    });
    return done.Operation();
}

// ---- Errors ----

std::optional<int> FirebaseLoginAuth::AuthErrorCode(const CloudError& error) {
    // A code is taken only from these two kinds. An outer error of another kind, or one without a
    // code, falls back to its inner error: a wrapper around CREDENTIAL_ALREADY_IN_USE yields that
    // code. Just one level is opened.
    const auto own = [](const CloudError& e) -> std::optional<int> {
        if (e.kind != CloudError::BACKEND && e.kind != CloudError::ACCOUNT_LINK) {
            return std::nullopt;
        }
        return e.code;
    };
    if (auto code = own(error)) {
        return code;
    }
    return error.inner != nullptr ? own(*error.inner) : std::nullopt;
}

// A true answer lets SignInToExistingAccount delete the anonymous user, so widening the list of
// codes has consequences there. An error with no account code, or with a code not listed, gives
// false and leaves the user alone.
bool FirebaseLoginAuth::MayBelongToAnotherAccount(const CloudError& error) {
    const std::optional<int> code = AuthErrorCode(error);
    if (!code) {
        return false;
    }
    if (*code == Codes::INVALID_CREDENTIAL || *code == Codes::ACCOUNT_EXISTS_WITH_DIFFERENT_CREDENTIALS ||
        *code == Codes::CREDENTIAL_ALREADY_IN_USE) {
        return true;
    }
    Engine::Log::Info(std::string("[FirebaseLoginAuth] ") + Codes::Name(*code) +
                      " is not recoverable, keeping the anonymous user");
    return false;
}

void FirebaseLoginAuth::LogAuthException(std::string_view step, const CloudError& error) {
    const std::optional<int> code = AuthErrorCode(error);
    const std::string name = code ? Codes::Name(*code) : error.kind;
    Engine::Log::Error("[FirebaseLoginAuth] " + std::string(step) + " failed [" + name + "]: " + error.message);
}

// ---- Link ----

void FirebaseLoginAuth::OnLinkAccountClick(Action onSuccessAction, ErrorAction onFailureAction) {
    Engine::Log::Info(std::string("[FirebaseLoginAuth] Linking ") + PROVIDER_ID);
    GoogleCredential::GetCredential(
        [onSuccessAction, onFailureAction](const Platform::AuthCredential& credential) {
            OnLinkAccountSuccess(credential, onSuccessAction, onFailureAction);
        },
        [onFailureAction](const std::string& error) { OnLinkAccountError(error, onFailureAction); });
}

void FirebaseLoginAuth::OnLinkAccountError(const std::string& error, const ErrorAction& onFailure) {
    Engine::Log::Error("[FirebaseLoginAuth] " + error);
    onFailure("Error when obtaining credentials");
}

void FirebaseLoginAuth::OnLinkAccountSuccess(const Platform::AuthCredential& credential, Action onSuccess,
                                             ErrorAction onFailure) {
    Engine::Log::Info("[FirebaseLoginAuth] Credential provider: " + credential.providerId);
    Platform::AuthService* auth = Auth();
    const std::optional<AuthUser> oldUser = auth != nullptr ? auth->CurrentUser() : std::nullopt;
    // What follows once the account is linked, or signed in to the one the identity belongs to.
    const auto linked = [onSuccess](const AuthUser& user) {
        // Points into user, which lasts only for this call, so it is used before the lambda
        // returns and not captured by finish. With several matching entries the last one counts.
        const Platform::ProviderEntry* entry = nullptr;
        for (const Platform::ProviderEntry& provider : user.providerData) {
            Engine::Log::Info("[FirebaseLoginAuth] ProviderData: " + provider.providerId);
            if (provider.providerId == PROVIDER_ID) {
                entry = &provider;
            }
        }
        const auto finish = [onSuccess] {
            Engine::Log::Info("[FirebaseLoginAuth] Google account linked to the current user");
            onSuccess();
        };
        Platform::AuthService* client = Auth();
        const std::optional<AuthUser> current = client != nullptr ? client->CurrentUser() : std::nullopt;
        // The account is already linked at this point, so a missing entry or user skips the
        // copying of name and photo and still reports success. A failed UpdateProfile below is
        // treated the same way.
        if (entry == nullptr || !current) {
            Engine::Log::Error("[FirebaseLoginAuth] No user info found");
            finish();
            return;
        }
        Engine::Log::Info("[FirebaseLoginAuth] Updating user profile from the linked provider");
        client->UpdateProfile(*current, entry->displayName, entry->photoUrl).Then([finish](const auto& result) {
            if (!*result) {
                LogAuthException("UpdateUserProfile", (*result).Error());
            }
            finish();
        });
    };
    // Decides what a failed link means: when SignInToExistingAccount brings back a user, the flow
    // goes on as linked with that user, and only an empty answer reaches onFailure. Credential and
    // user are captured by value because the answer can come after this method has returned.
    const auto failed = [credential, oldUser, onFailure, linked](const CloudError& error) {
        LogAuthException("LinkWithCredential", error);
        SignInToExistingAccount(error, credential, oldUser).Then([onFailure, linked](const auto& result) {
            const std::optional<AuthUser>& signedIn = *result;
            if (!signedIn) {
                onFailure("Error when linking account");
                return;
            }
            linked(*signedIn);
        });
    };
    if (auth == nullptr || !oldUser) {
        // This code is not one MayBelongToAnotherAccount accepts, so the shared path logs the
        // error, deletes nothing and ends in onFailure.
        failed(CloudError::Backend(Codes::NO_SIGNED_IN_USER, "there is no signed-in user to link"));
        return;
    }
    auth->LinkWithCredential(*oldUser, credential).Then([failed, linked](const auto& result) {
        const CloudOutcome<AuthUser>& outcome = *result;
        if (!outcome) {
            failed(outcome.Error());
            return;
        }
        linked(outcome.Value());
    });
}

Platform::AsyncOperation<std::optional<AuthUser>>
FirebaseLoginAuth::SignInToExistingAccount(const CloudError& error, std::optional<Platform::AuthCredential> credential,
                                           std::optional<AuthUser> oldUser) {
    using Result = std::optional<AuthUser>;
    Platform::AuthService* auth = Auth();
    if (!MayBelongToAnotherAccount(error) || !credential || auth == nullptr) {
        return Platform::AsyncOperation<Result>::Completed(Result());
    }
    // From here on unlink and delete requests wait. Each path below has to see the sign-in ended
    // before it completes, or the queue would stay blocked.
    FirebaseHandler::loginInProgress = true;
    Platform::AsyncCompletion<Result> done;
    // The deletion has to come first: DeleteAnonymousUser tests the current user, and the sign-in
    // would replace it.
    DeleteAnonymousUser(oldUser).Then([done, credential](const auto& deletedResult) {
        const bool deleted = *deletedResult;
        Platform::AuthService* client = Auth();
        if (client == nullptr) {
            EndLogin();
            done.Complete(Result());
            return;
        }
        client->SignInWithCredential(*credential).Then([done, deleted](const auto& result) {
            const CloudOutcome<AuthUser>& signedIn = *result;
            if (signedIn) {
                EndLogin();
                done.Complete(Result(signedIn.Value()));
                return;
            }
            LogAuthException("SignInAndRetrieveData", signedIn.Error());
            if (!deleted) {
                EndLogin();
                done.Complete(Result());
                return;
            }
            // The anonymous account is gone: a fresh one, which also ends this sign-in.
            LoginAnonymously().Then([done](const auto&) {
                // LoginAnonymously normally ends the sign-in itself. When the backend is not ready
                // or the client is gone it returns early without doing so, and the flag set at the
                // start would remain.
                if (FirebaseHandler::loginInProgress) {
                    EndLogin();
                }
                done.Complete(Result());
            });
        });
    });
    return done.Operation();
}

Platform::AsyncOperation<bool> FirebaseLoginAuth::DeleteAnonymousUser(std::optional<AuthUser> user) {
    Platform::AuthService* auth = Auth();
    if (!user || auth == nullptr || !FirebaseHandler::IsAnonymous()) {
        return Platform::AsyncOperation<bool>::Completed(false);
    }
    Platform::AsyncCompletion<bool> done;
    auth->DeleteUser(*user).Then([done](const auto& result) {
        if (!*result) {
            LogAuthException("DeleteAnonymousUser", (*result).Error());
            done.Complete(false);
            return;
        }
        done.Complete(true);
    });
    return done.Operation();
}

// ---- Unlink and delete ----

void FirebaseLoginAuth::DeleteCloudDocument(std::function<void(const CloudError*)> done) {
    // Call this while the account is still signed in, because the document's name is the current
    // user's id. done gets null on success; an error pointer is good only during the call, so its
    // content has to be copied to be kept. Without a document client or a usable id done runs
    // before this returns.
    Platform::DocumentStore* documents = FirebaseHandler::InstalledServices().documents;
    const auto reference = FirebaseHandler::DocumentReferenceBySaveDataIdentifier();
    if (documents == nullptr || !reference) {
        const CloudError missing = CloudError::Of(CloudError::UNAVAILABLE, "the account's document cannot be named");
        done(&missing);
        return;
    }
    // Deleted whatever a read would say: a stale "not found" from a cache must not leave the document behind.
    documents->Delete(reference->collection, reference->id).Then([done](const auto& result) {
        done(*result ? nullptr : &(*result).Error());
    });
}

// The save and sync state of the old account are dropped before the new sign-in starts, so they
// are not taken for the next user's. The hook is optional. done also runs when the anonymous
// sign-in fails, as the old account is gone by then.
void FirebaseLoginAuth::ForgetAccount(Action done) {
    FirebaseHandler::ForgetCloudSave();
    if (forgetCloudSyncState) {
        forgetCloudSyncState();
    }
    LoginAnonymously().Then([done](const auto&) { done(); });
}

void FirebaseLoginAuth::UnlinkAccount(Action unlinkedAction, ErrorAction errorAction) {
    WhenNoLoginRuns([unlinkedAction, errorAction] {
        Engine::Log::Info(std::string("[FirebaseLoginAuth] Unlinking ") + PROVIDER_ID);
        GoogleCredential::GetCredential(
            [unlinkedAction, errorAction](const Platform::AuthCredential& credential) {
                OnUnlinkSuccess(credential, unlinkedAction, errorAction);
            },
            [errorAction](const std::string& error) { OnUnlinkError(error, errorAction); });
    });
}

void FirebaseLoginAuth::OnUnlinkError(const std::string& error, const ErrorAction& onFailure) {
    Engine::Log::Error("[FirebaseLoginAuth] " + error);
    onFailure(UNLINK_FAILED);
}

void FirebaseLoginAuth::OnUnlinkSuccess(const Platform::AuthCredential& credential, Action onSuccess,
                                        ErrorAction onFailure) {
    Platform::AuthService* auth = Auth();
    const std::optional<AuthUser> user = auth != nullptr ? auth->CurrentUser() : std::nullopt;
    if (!user) {
        Engine::Log::Error("[FirebaseLoginAuth] Error when reauthenticating: there is no signed-in user");
        onFailure(UNLINK_FAILED);
        return;
    }
    // Firebase refuses to delete a user whose sign-in is not recent, so this comes first. A
    // failure here ends the flow with document and user both untouched.
    auth->Reauthenticate(*user, credential).Then([user, onSuccess, onFailure](const auto& reauthenticated) {
        if (!*reauthenticated) {
            Engine::Log::Error("[FirebaseLoginAuth] Error when reauthenticating: " +
                               (*reauthenticated).Error().message);
            onFailure(UNLINK_FAILED);
            return;
        }
        // The document goes before the user: once the user is deleted there is no id left to name
        // it by. If this fails the user stays and the flow can be tried again.
        DeleteCloudDocument([user, onSuccess, onFailure](const CloudError* error) {
            if (error != nullptr) {
                Engine::Log::Error("[FirebaseLoginAuth] Error when deleting user data: " + error->message);
                onFailure(UNLINK_FAILED);
                return;
            }
            Engine::Log::Info("[FirebaseLoginAuth] User data deleted successfully");
            Platform::AuthService* client = Auth();
            if (client == nullptr) {
                onFailure(UNLINK_FAILED);
                return;
            }
            client->DeleteUser(*user).Then([user, onSuccess, onFailure](const auto& deleted) {
                if (*deleted) {
                    ForgetAccount(onSuccess);
                    return;
                }
                LogAuthException("DeleteUser", (*deleted).Error());
                // DeleteUser can also fail because the account no longer exists, and the goal is
                // then reached. Only a confirmed absence counts as success; otherwise a failure is
                // reported.
                UserIsGone(*user).Then([onSuccess, onFailure](const auto& gone) {
                    if (!*gone) {
                        onFailure(UNLINK_FAILED);
                        return;
                    }
                    // The client may still hold the vanished user; signing out makes
                    // LoginAnonymously start a new account instead of reloading the old one.
                    if (Platform::AuthService* client = Auth()) {
                        client->SignOut();
                    }
                    ForgetAccount(onSuccess);
                });
            });
        });
    });
}

Platform::AsyncOperation<bool> FirebaseLoginAuth::UserIsGone(const AuthUser& user) {
    Platform::AuthService* auth = Auth();
    if (auth == nullptr) {
        return Platform::AsyncOperation<bool>::Completed(false);
    }
    Platform::AsyncCompletion<bool> done;
    auth->Reload(user).Then([done](const auto& result) {
        // Only a reload refused with USER_NOT_FOUND proves the account gone. A successful reload
        // or, say, a network error gives false, so an unclear answer is not shown as a deletion.
        done.Complete(!*result && AuthErrorCode((*result).Error()) == Codes::USER_NOT_FOUND);
    });
    return done.Operation();
}

void FirebaseLoginAuth::DeleteAccount(Action deletedAction, ErrorAction errorAction) {
    // A sign-in that is running decides which account there is to delete.
    WhenNoLoginRuns([deletedAction, errorAction] {
        if (!FirebaseHandler::IsLoggedIn()) {
            errorAction("You are not signed in right now. Please check your connection and try again.");
            return;
        }
        if (FirebaseHandler::IsAnonymous()) {
            // An anonymous user has no Google identity to get a credential from, so this way skips
            // the reauthentication.
            DeleteAnonymousAccount(deletedAction, errorAction);
            return;
        }
        // The flag is clear at this point, so the nested WhenNoLoginRuns starts at once. Unlinking
        // already removes document and user; only its failure text is replaced to speak of
        // deletion.
        UnlinkAccount(deletedAction, [errorAction](const std::string&) { errorAction(DELETE_FAILED); });
    });
}

void FirebaseLoginAuth::DeleteAnonymousAccount(Action deletedAction, ErrorAction errorAction) {
    Platform::AuthService* auth = Auth();
    const std::optional<AuthUser> user = auth != nullptr ? auth->CurrentUser() : std::nullopt;
    if (!user) {
        LogAuthException("DeleteAnonymousAccount", NoAccountsClient());
        errorAction(DELETE_FAILED_CONNECTION);
        return;
    }
    // Same order as in OnUnlinkSuccess, for the same reason: the user's id is needed to name the
    // document.
    DeleteCloudDocument([user, deletedAction, errorAction](const CloudError* error) {
        if (error != nullptr) {
            LogAuthException("DeleteAnonymousAccount", *error);
            errorAction(DELETE_FAILED_CONNECTION);
            return;
        }
        Platform::AuthService* client = Auth();
        if (client == nullptr) {
            errorAction(DELETE_FAILED_CONNECTION);
            return;
        }
        client->DeleteUser(*user).Then([user, deletedAction, errorAction](const auto& deleted) {
            const auto finish = [deletedAction] { ForgetAccount(deletedAction); };
            if (*deleted) {
                finish();
                return;
            }
            LogAuthException("DeleteAnonymousUser", (*deleted).Error());
            // Told "deleted" only when the account is gone; otherwise it stays, signed in, for another try.
            UserIsGone(*user).Then([finish, errorAction](const auto& gone) {
                if (!*gone) {
                    errorAction(DELETE_FAILED_CONNECTION);
                    return;
                }
                // As in unlinking, the dead user is dropped so that the new login does not reload
                // it.
                if (Platform::AuthService* client = Auth()) {
                    client->SignOut();
                }
                finish();
            });
        });
    });
}

} // namespace Kivvy
