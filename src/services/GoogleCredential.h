#pragma once

#include <functional>
#include <string>

#include "platform/AuthService.h"

namespace Kivvy {

// Obtains a credential of the identity provider through its sign-in client, which shows its account picker.
class GoogleCredential {
public:
    GoogleCredential() = delete;

    // The app's sign-in client id, a setting of the build; handed to the client the first time it is needed.
    static inline std::string webClientId;

    static void GetCredential(std::function<void(const Platform::AuthCredential&)> onSuccess,
                              std::function<void(const std::string&)> onError);
};

} // namespace Kivvy
