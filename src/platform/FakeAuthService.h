#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/AuthService.h"
#include "platform/FakeCloudCalls.h"

namespace Platform {

// The tests' accounts: users by id, identities (the credential's token names one) linked to users, and the
// signed-in user. A credential of an identity linked to nobody signs in to a new linked account. Operations
// answer as FakeCloudCalls scripts them (by operation name: "SignInAnonymously", "LinkWithCredential"...);
// while offline every call fails with a network error.
class FakeAuthService final : public AuthService {
public:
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

    // A user already on the server (another device's account), linked to the identity when one is given.
    AuthUser& AddUser(const std::string& uid, bool anonymous, const std::string& identity = "");
    // Signs the user in on this device without a call, as a session left from an earlier run would.
    void SetSignedIn(const std::string& uid) { currentUid = uid; }

    std::map<std::string, AuthUser> users;
    std::map<std::string, std::string> identities; // identity -> user id
    std::optional<std::string> currentUid;
    bool offline = false;
    FakeCloudCalls script;

private:
    CloudError Offline() const;
    std::string NewUid();
    AuthUser LinkedUser(const std::string& uid, const std::string& identity);

    int madeUsers = 0;
};

} // namespace Platform
