#pragma once

#include <string>

#include "cloud/FirestoreSaveData.h"
#include "engine/core/DateTime.h"
#include "engine/core/Result.h"
#include "platform/DocumentValue.h"

namespace Kivvy {

// The account's user fields at upload time; "" where the account has none.
class UserData {
public:
    std::string userId;
    std::string userName; // Display name.
    std::string email;
    std::string photoUrl;

    template <class A> void DocumentMembers(A& a) {
        a("userId", userId);
        a("userName", userName);
        a("email", email);
        a("photoUrl", photoUrl);
    }
};

// The body of one account's cloud save document.
class PlayerData {
public:
    // Read whole or not at all; the error says where the document did not fit.
    [[nodiscard]] static Engine::Result<PlayerData> FromDocument(const Platform::DocumentValue& value);
    Platform::DocumentValue ToDocument() const;

    Kivvy::UserData UserData;
    FirestoreSaveData SaveData;
    Engine::DateTime LastSavedTime; // The device save's time stamp when it was uploaded.

    template <class A> void DocumentMembers(A& a) {
        a("UserData", UserData);
        a("SaveData", SaveData);
        a("LastSavedTime", LastSavedTime);
    }
};

} // namespace Kivvy
