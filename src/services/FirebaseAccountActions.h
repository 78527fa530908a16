#pragma once

#include "shell/IAccountActions.h"

namespace Kivvy {

// The settings screen's account actions on the cloud backend's account flows.
class FirebaseAccountActions final : public IAccountActions {
public:
    bool IsLoggedIn() const override;
    bool IsAnonymous() const override;
    std::string UserId() const override;
    void LinkAccount(Completion done) override;
    void UnlinkAccount(Completion done) override;
    void DeleteAccount(Completion done) override;
};

} // namespace Kivvy
