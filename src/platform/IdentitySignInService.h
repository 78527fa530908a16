#pragma once

#include <string>

#include "platform/CloudOutcome.h"

namespace Platform {

// What the game asks of the identity provider's sign-in client; set once per process.
struct IdentitySignInConfiguration {
    std::string webClientId;
    bool requestServerAuthCode = true;
    bool requestEmail = true;
    bool requestIdToken = true;
};

// What a finished sign-in gives: the tokens a backend credential is made from.
struct IdentitySignInResult {
    std::string idToken;
    std::string serverAuthCode;
};

// The identity provider's sign-in client: it shows its account picker and answers with the chosen account's
// tokens, or with an error (the player's cancel included).
class IdentitySignInService {
public:
    // The provider id of backend credentials made from this client's tokens.
    static constexpr const char* PROVIDER_ID = "google.com";

    virtual ~IdentitySignInService() = default;
    virtual bool IsConfigured() const = 0;
    virtual void Configure(const IdentitySignInConfiguration& configuration) = 0;
    virtual CloudOperation<IdentitySignInResult> SignIn() = 0;
};

} // namespace Platform
