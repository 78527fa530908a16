/*
 * Answers a sign-in through the scripted calls with the identity chosen at that moment, and keeps
 * the latest configuration with a count of how often one was set.
 */
#pragma once

#include <optional>

#include "platform/FakeCloudCalls.h"
#include "platform/IdentitySignInService.h"

namespace Platform {

// The tests' identity sign-in: the picker "chooses" the identity the test names; none is the player's cancel.
class FakeIdentitySignInService final : public IdentitySignInService {
public:
    bool IsConfigured() const override { return configuration.has_value(); }
    void Configure(const IdentitySignInConfiguration& value) override {
        ++configureCount;
        configuration = value;
    }
    CloudOperation<IdentitySignInResult> SignIn() override {
        return script.Answer<IdentitySignInResult>("SignIn", "", [this]() -> CloudOutcome<IdentitySignInResult> {
            // Read at completion, so a test can change the choice while the call is held. The
            // configuration is not checked: signing in works without one.
            if (!chosenIdentity) {
                return CloudError::Of(CloudError::CANCELLED, "the player cancelled the sign-in");
            }
            return IdentitySignInResult{*chosenIdentity, "auth-code"};
        });
    }

    std::optional<std::string> chosenIdentity = "player@example.test";
    std::optional<IdentitySignInConfiguration> configuration;
    int configureCount = 0;
    FakeCloudCalls script;
};

} // namespace Platform
