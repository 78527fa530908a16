/*
 * Keeps accounts in two maps, users by id and identities by token, plus the id of the session on
 * this device. Each operation hands a lambda to script.Answer, which may run it at once, later or
 * not at all, so the checks and changes see the state at completion, not at the call. The lambdas
 * copy ids and credentials because the caller's arguments may be gone by then, but they also
 * capture this, so the service must outlive its waiting calls. SignOut and CurrentUser act on the
 * session directly and take no scripted reply.
 */
#include "platform/FakeAuthService.h"

#include "platform/IdentitySignInService.h"

namespace Platform {
namespace {

constexpr int INVALID_CREDENTIAL = AuthErrorCodes::INVALID_CREDENTIAL;

} // namespace

CloudError FakeAuthService::Offline() const {
    return CloudError::Backend(AuthErrorCodes::NETWORK_REQUEST_FAILED, "a network error occurred");
}

// The counter rises before use, so the first id is "user1". Ids that a test has already put in the
// map are skipped: with "user1" added by hand, the first call gives "user2".
std::string FakeAuthService::NewUid() {
    std::string uid;
    do {
        uid = "user" + std::to_string(++madeUsers);
    } while (users.contains(uid));
    return uid;
}

std::optional<AuthUser> FakeAuthService::CurrentUser() const {
    if (!currentUid) {
        return std::nullopt;
    }
    const auto found = users.find(*currentUid);
    if (found == users.end()) {
        // Deleted on the server: the device still holds the session until it hears so.
        AuthUser stale;
        // Only the id is filled in; the other fields keep their defaults because the record is
        // gone.
        stale.uid = *currentUid;
        return stale;
    }
    return found->second;
}

// The reference points into the map, so it stays valid while other users are added and until this
// one is erased. An identity overrides the anonymous flag, since LinkedUser rebuilds the record as
// not anonymous. An identity that already belonged to another user moves to this one.
AuthUser& FakeAuthService::AddUser(const std::string& uid, bool anonymous, const std::string& identity) {
    AuthUser& user = users[uid];
    user.uid = uid;
    user.isAnonymous = anonymous;
    user.providerData = {ProviderEntry{BACKEND_PROVIDER_ID, "", ""}};
    if (!identity.empty()) {
        user = LinkedUser(uid, identity);
        identities[identity] = uid;
    }
    return user;
}

// Builds the linked form of a user without storing it; the callers assign the result. It starts
// from the existing record, so display name and photo survive, while email and provider entries
// are replaced. An unknown id gets an empty entry in the map first. Identity "p" gives the
// provider name "Player p".
AuthUser FakeAuthService::LinkedUser(const std::string& uid, const std::string& identity) {
    AuthUser user = users[uid];
    user.uid = uid;
    user.isAnonymous = false;
    user.email = identity;
    user.providerData = {ProviderEntry{BACKEND_PROVIDER_ID, "", ""},
                         ProviderEntry{IdentitySignInService::PROVIDER_ID, "Player " + identity,
                                       "https://photos.example.test/" + identity}};
    return user;
}

CloudOperation<AuthUser> FakeAuthService::SignInAnonymously() {
    return script.Answer<AuthUser>("SignInAnonymously", "", [this]() -> CloudOutcome<AuthUser> {
        if (offline) {
            return Offline();
        }
        // Each completion makes a new account, even when somebody is already signed in.
        const std::string uid = NewUid();
        AuthUser& user = AddUser(uid, true);
        currentUid = uid;
        return user;
    });
}

CloudOperation<AuthUser> FakeAuthService::SignInWithCredential(const AuthCredential& credential) {
    return script.Answer<AuthUser>(
        "SignInWithCredential", credential.idToken, [this, credential]() -> CloudOutcome<AuthUser> {
            if (offline) {
                return Offline();
            }
            if (credential.idToken.empty()) {
                return CloudError::Backend(INVALID_CREDENTIAL, "the credential is malformed");
            }
            std::string uid;
            // Looked up at completion, so of two held sign-ins with the same new token the first
            // makes the account and the second finds it.
            if (const auto found = identities.find(credential.idToken); found != identities.end()) {
                uid = found->second;
            } else {
                uid = NewUid();
                identities[credential.idToken] = uid;
            }
            users[uid] = LinkedUser(uid, credential.idToken);
            currentUid = uid;
            return users[uid];
        });
}

CloudOperation<AuthUser> FakeAuthService::LinkWithCredential(const AuthUser& user, const AuthCredential& credential) {
    return script.Answer<AuthUser>(
        "LinkWithCredential", credential.idToken, [this, uid = user.uid, credential]() -> CloudOutcome<AuthUser> {
            if (offline) {
                return Offline();
            }
            // An empty session never equals an id, so a signed-out device fails here too. The
            // second test catches a user erased from the map while the session still names it.
            if (currentUid != uid || !users.contains(uid)) {
                return CloudError::Backend(AuthErrorCodes::NO_SIGNED_IN_USER, "the user is not signed in");
            }
            // A token already linked to this same user passes, so linking twice succeeds. One
            // owned by another user fails before anything is changed.
            if (const auto found = identities.find(credential.idToken);
                found != identities.end() && found->second != uid) {
                CloudError error{CloudError::ACCOUNT_LINK, AuthErrorCodes::CREDENTIAL_ALREADY_IN_USE,
                                 "this credential is already associated with a different user account", nullptr};
                return error;
            }
            identities[credential.idToken] = uid;
            users[uid] = LinkedUser(uid, credential.idToken);
            // The profile keeps its own name until the game copies the provider's.
            users[uid].displayName.clear();
            return users[uid];
        });
}

CloudOperation<Nothing> FakeAuthService::Reauthenticate(const AuthUser& user, const AuthCredential& credential) {
    return script.Answer<Nothing>(
        "Reauthenticate", credential.idToken, [this, uid = user.uid, credential]() -> CloudOutcome<Nothing> {
            if (offline) {
                return Offline();
            }
            const auto found = identities.find(credential.idToken);
            // Only the token's owner is compared; the session is not consulted. An unknown token
            // and another user's token give the same error.
            if (found == identities.end() || found->second != uid) {
                return CloudError::Backend(INVALID_CREDENTIAL, "the credential does not belong to the user");
            }
            return Nothing{};
        });
}

CloudOperation<AuthUser> FakeAuthService::Reload(const AuthUser& user) {
    return script.Answer<AuthUser>("Reload", "", [this, uid = user.uid]() -> CloudOutcome<AuthUser> {
        if (offline) {
            return Offline();
        }
        const auto found = users.find(uid);
        // This is where a deletion on the server shows: CurrentUser still returns the bare id, but
        // a reload fails.
        if (found == users.end()) {
            return CloudError::Backend(AuthErrorCodes::USER_NOT_FOUND, "there is no user record for this id");
        }
        return found->second;
    });
}

CloudOperation<Nothing> FakeAuthService::UpdateProfile(const AuthUser& user, const std::string& displayName,
                                                       const std::string& photoUrl) {
    return script.Answer<Nothing>(
        "UpdateProfile", "", [this, uid = user.uid, displayName, photoUrl]() -> CloudOutcome<Nothing> {
            if (offline) {
                return Offline();
            }
            const auto found = users.find(uid);
            if (found == users.end()) {
                return CloudError::Backend(AuthErrorCodes::USER_NOT_FOUND, "there is no user record for this id");
            }
            // Both fields are overwritten, so an empty string clears one. AuthUser copies handed
            // out earlier keep the old values.
            found->second.displayName = displayName;
            found->second.photoUrl = photoUrl;
            return Nothing{};
        });
}

CloudOperation<Nothing> FakeAuthService::DeleteUser(const AuthUser& user) {
    return script.Answer<Nothing>("DeleteUser", "", [this, uid = user.uid]() -> CloudOutcome<Nothing> {
        if (offline) {
            return Offline();
        }
        if (users.erase(uid) == 0) {
            return CloudError::Backend(AuthErrorCodes::USER_NOT_FOUND, "there is no user record for this id");
        }
        // Without this, the token would still lead to the deleted id, and the next sign-in would
        // revive it instead of making a new account.
        std::erase_if(identities, [&uid](const auto& entry) { return entry.second == uid; });
        if (currentUid == uid) {
            currentUid.reset();
        }
        return Nothing{};
    });
}

// Works offline too and takes effect at once. A link still held at this point fails on release,
// because its user is no longer the signed-in one.
void FakeAuthService::SignOut() {
    script.calls.emplace_back("SignOut");
    currentUid.reset();
}

} // namespace Platform
