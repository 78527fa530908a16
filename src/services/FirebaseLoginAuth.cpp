#include "services/FirebaseLoginAuth.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "platform/AuthService.h"
#include "services/FirebaseHandler.h"

namespace Kivvy {
namespace {

using Platform::AuthUser;
using Platform::CloudOutcome;
namespace Codes = Platform::AuthErrorCodes;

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

} // namespace

Platform::AsyncOperation<void> FirebaseLoginAuth::LoginAnonymously() {
    if (FirebaseHandler::State() != FirebaseInitializationState::Success || Auth() == nullptr) {
        Engine::Log::Error(std::string("[FirebaseLoginAuth] Cannot sign in, the backend state is ") +
                           StateName(FirebaseHandler::State()));
        return Platform::AsyncOperation<void>::Completed({});
    }
    FirebaseHandler::loginInProgress = true;
    Platform::AsyncCompletion<void> done;
    const auto finish = [done] {
        FirebaseHandler::loginInProgress = false;
        done.Complete({});
    };
    Platform::AuthService& auth = *Auth();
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

} // namespace Kivvy
