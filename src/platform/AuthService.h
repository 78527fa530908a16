#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/CloudOutcome.h"

namespace Platform {

// One sign-in provider entry of a user: every account has the backend's own entry, a linked one also its
// provider's.
struct ProviderEntry {
    std::string providerId;
    std::string displayName;
    std::string photoUrl;
};

// A backend account as the client last saw it.
struct AuthUser {
    std::string uid;
    std::string displayName;
    std::string email;
    std::string photoUrl; // "" without a photo
    bool isAnonymous = false;
    bool isValid = true; // the client holds a live session for it
    std::vector<ProviderEntry> providerData;
};

// A credential of an identity provider, for linking or signing in.
struct AuthCredential {
    std::string providerId;
    std::string idToken;
    std::string serverAuthCode;
};

// The accounts of the cloud backend. Calls that name a user act on it only while it is the signed-in one.
class AuthService {
public:
    // The backend's own provider entry, the one every account has.
    static constexpr const char* BACKEND_PROVIDER_ID = "firebase";

    virtual ~AuthService() = default;
    virtual std::optional<AuthUser> CurrentUser() const = 0;
    virtual CloudOperation<AuthUser> SignInAnonymously() = 0;
    virtual CloudOperation<AuthUser> SignInWithCredential(const AuthCredential& credential) = 0;
    virtual CloudOperation<AuthUser> LinkWithCredential(const AuthUser& user, const AuthCredential& credential) = 0;
    virtual CloudOperation<Nothing> Reauthenticate(const AuthUser& user, const AuthCredential& credential) = 0;
    // The user as the server has it now; fails with USER_NOT_FOUND once it is gone.
    virtual CloudOperation<AuthUser> Reload(const AuthUser& user) = 0;
    virtual CloudOperation<Nothing> UpdateProfile(const AuthUser& user, const std::string& displayName,
                                                  const std::string& photoUrl) = 0;
    virtual CloudOperation<Nothing> DeleteUser(const AuthUser& user) = 0;
    // Forgets this device's session at once.
    virtual void SignOut() = 0;
};

} // namespace Platform
