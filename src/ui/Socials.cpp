/*
 * Opens the community links through the operating system and raises an event for three of them
 * after a wait. Open sends the address out first, then replaces any wait still pending for that
 * link.
 */
#include "ui/Socials.h"

#include "engine/core/Log.h"
#include "engine/os/Os.h"
#include "shell/Game.h"

namespace Kivvy {

void Socials::OpenDiscord() {
    Open(Link::Discord);
}

void Socials::OpenFacebook() {
    Open(Link::Facebook);
}

void Socials::OpenInstagram() {
    Open(Link::Instagram);
}

void Socials::OpenVeltranoGames() {
    OpenInOs(veltranoGamesLink);
}

void Socials::OpenInOs(const std::string& address) const {
    const Game* controller = game.Get();
    Engine::Os* os = controller != nullptr ? controller->Context().os : nullptr;
    // An empty address, a missing controller or OS, and a refused open all end in the same
    // warning.
    if (address.empty() || os == nullptr || !os->OpenUrl(address)) {
        Engine::Log::Warning("[Socials] The link did not open");
    }
}

void Socials::Open(Link link) {
    switch (link) {
    case Link::Discord:
        OpenInOs(discordLink);
        break;
    case Link::Facebook:
        OpenInOs(facebookLink);
        break;
    case Link::Instagram:
        OpenInOs(instagramLink);
        break;
    }
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    // The enum value is the index, so a new Link needs a larger array and a case in both switches.
    Engine::RoutineId& pending = pendingRaises[static_cast<std::size_t>(link)];
    controller->StopRoutine(pending);
    pending = controller->StartRoutine(RaiseLater(link));
}

// Static, so the waiting routine holds no pointer to the popup.
Engine::Routine Socials::RaiseLater(Link link) {
    co_await Engine::WaitForSeconds(EVENT_DELAY_SECONDS);
    switch (link) {
    case Link::Discord:
        onOpenDiscord.Raise();
        break;
    case Link::Facebook:
        onOpenFacebook.Raise();
        break;
    case Link::Instagram:
        onOpenInstagram.Raise();
        break;
    }
}

} // namespace Kivvy
