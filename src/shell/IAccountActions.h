#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Kivvy {

// The player's backend account as the settings screen sees it: who is signed in, and the three account flows.
// Each flow answers exactly once, on the main thread, through its completion: no text for success, else the
// text to show the player. A flow may also never answer; the screen guards against that with its timeout.
class IAccountActions {
public:
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    virtual ~IAccountActions() = default;

    virtual bool IsLoggedIn() const = 0;
    virtual bool IsAnonymous() const = 0;
    // The signed-in account's id; empty while nobody is signed in. Shown to the player, never logged.
    virtual std::string UserId() const = 0;

    // Links the current anonymous account to a sign-in provider (or signs in to the account it already has).
    virtual void LinkAccount(Completion done) = 0;
    // Deletes the linked account and its cloud save, then signs in anonymously again.
    virtual void UnlinkAccount(Completion done) = 0;
    // Deletes the account (anonymous or linked) and its cloud save.
    virtual void DeleteAccount(Completion done) = 0;
};

} // namespace Kivvy
