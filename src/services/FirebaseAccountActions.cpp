/*
 * Forwards the settings screen's account questions to FirebaseHandler, which answers at once from
 * the current user, and its link, unlink and delete requests to FirebaseLoginAuth. Each request
 * arrives with one completion; Split turns it into the success and failure callbacks the flows
 * take, giving nullopt for success and the flow's message for failure.
 */
#include "services/FirebaseAccountActions.h"

#include <memory>
#include <utility>

#include "services/FirebaseHandler.h"
#include "services/FirebaseLoginAuth.h"

namespace Kivvy {
namespace {

// The flows answer through one of two callbacks; the screen takes one completion. Shared, so whichever of the
// two runs gives it once.
std::pair<FirebaseLoginAuth::Action, FirebaseLoginAuth::ErrorAction> Split(IAccountActions::Completion done) {
    auto shared = std::make_shared<IAccountActions::Completion>(std::move(done));
    auto finish = [shared](const std::optional<std::string>& error) {
        // The stored completion is emptied before it is called, so a second answer, even one given
        // from inside tell, finds an empty function and does nothing.
        IAccountActions::Completion tell = std::exchange(*shared, {});
        if (tell) {
            tell(error);
        }
    };
    return {[finish] { finish(std::nullopt); }, [finish](const std::string& message) { finish(message); }};
}

} // namespace

bool FirebaseAccountActions::IsLoggedIn() const {
    return FirebaseHandler::IsLoggedIn();
}

bool FirebaseAccountActions::IsAnonymous() const {
    return FirebaseHandler::IsAnonymous();
}

std::string FirebaseAccountActions::UserId() const {
    return FirebaseHandler::UserId();
}

void FirebaseAccountActions::LinkAccount(Completion done) {
    auto [success, failure] = Split(std::move(done));
    FirebaseLoginAuth::OnLinkAccountClick(std::move(success), std::move(failure));
}

void FirebaseAccountActions::UnlinkAccount(Completion done) {
    auto [success, failure] = Split(std::move(done));
    FirebaseLoginAuth::UnlinkAccount(std::move(success), std::move(failure));
}

void FirebaseAccountActions::DeleteAccount(Completion done) {
    auto [success, failure] = Split(std::move(done));
    FirebaseLoginAuth::DeleteAccount(std::move(success), std::move(failure));
}

} // namespace Kivvy
