/*
 * Obtains a credential asynchronously: configures the installed sign-in client if needed, starts
 * the sign-in and turns its outcome into a call to onSuccess or onError. A missing client is
 * reported before GetCredential returns.
 */
#include "services/GoogleCredential.h"

#include "engine/core/Log.h"
#include "platform/IdentitySignInService.h"
#include "services/FirebaseHandler.h"

namespace Kivvy {

void GoogleCredential::GetCredential(std::function<void(const Platform::AuthCredential&)> onSuccess,
                                     std::function<void(const std::string&)> onError) {
    Engine::Log::Info("[GoogleCredential] Obtaining Google credential");
    Platform::IdentitySignInService* client = FirebaseHandler::InstalledServices().identitySignIn;
    if (client == nullptr) {
        onError("Google credential error: no sign-in client");
        return;
    }
    // webClientId is read only here, so it must be set before the first call that finds the client
    // unconfigured.
    if (!client->IsConfigured()) {
        client->Configure(Platform::IdentitySignInConfiguration{webClientId, true, true, true});
    }
    // Both callbacks are captured by copy because the sign-in may end after GetCredential has
    // returned.
    client->SignIn().Then([onSuccess, onError](const auto& result) {
        const Platform::CloudOutcome<Platform::IdentitySignInResult>& signedIn = *result;
        if (!signedIn) {
            onError("Google credential error: " + signedIn.Error().message);
            return;
        }
        const Platform::AuthCredential credential{Platform::IdentitySignInService::PROVIDER_ID,
                                                  signedIn.Value().idToken, signedIn.Value().serverAuthCode};
        Engine::Log::Info("[GoogleCredential] Obtaining Google credential done");
        onSuccess(credential);
    });
}

} // namespace Kivvy
