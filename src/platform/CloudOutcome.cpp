/*
 * Translates a backend error number into fixed text, giving a usable name for any int.
 */
#include "platform/CloudOutcome.h"

namespace Platform::AuthErrorCodes {

const char* Name(int code) {
    switch (code) {
    case INVALID_CREDENTIAL:
        return "InvalidCredential";
    case ACCOUNT_EXISTS_WITH_DIFFERENT_CREDENTIALS:
        return "AccountExistsWithDifferentCredentials";
    case CREDENTIAL_ALREADY_IN_USE:
        return "CredentialAlreadyInUse";
    case USER_NOT_FOUND:
        return "UserNotFound";
    case NETWORK_REQUEST_FAILED:
        return "NetworkRequestFailed";
    case NO_SIGNED_IN_USER:
        return "NoSignedInUser";
    default:
        // Numbers without a case land here: 4 gives "InvalidCredential", while 5 gives "Failure".
        return "Failure";
    }
}

} // namespace Platform::AuthErrorCodes
