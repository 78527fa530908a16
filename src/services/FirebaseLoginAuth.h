#pragma once

#include <string_view>

#include "platform/AsyncOperation.h"

namespace Kivvy {

// The account flows of the cloud backend. No account id reaches the log. Process-wide, main thread only; the
// services are FirebaseHandler's.
class FirebaseLoginAuth {
public:
    // Device preference: 1 once the installation made its first sign-in attempt.
    static constexpr std::string_view HAS_RUN_BEFORE_KEY = "hasRunBefore";

    FirebaseLoginAuth() = delete;

    // Keeps a signed-in user, else signs in anonymously; the first run of an installation signs out first.
    static Platform::AsyncOperation<void> LoginAnonymously();
    static Platform::AsyncOperation<void> AnonymousLogin();
};

} // namespace Kivvy
