#pragma once

#include <array>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "ui/Screen.h"

namespace Kivvy {

// The community links. Opening a link raises its event 3 seconds of game time later (the daily tasks count
// them); opening it again before that starts the wait over, so the event is raised once. The waits run on the
// controller, not on this popup, so leaving the game for the browser does not lose them.
class Socials final : public Screen {
public:
    static constexpr double EVENT_DELAY_SECONDS = 3;

    static inline Engine::Event<> onOpenDiscord;
    static inline Engine::Event<> onOpenFacebook;
    static inline Engine::Event<> onOpenInstagram;

    explicit Socials(std::string name = "Socials") : Screen(std::move(name)) {}

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }

    void OpenDiscord();
    void OpenFacebook();
    void OpenInstagram();
    // The store page of the maker's other games; no event.
    void OpenVeltranoGames();

    // Settings.
    std::string discordLink;
    std::string facebookLink;
    std::string instagramLink;
    std::string veltranoGamesLink;

private:
    enum class Link { Discord, Facebook, Instagram };

    void Open(Link link);
    void OpenInOs(const std::string& address) const;
    static Engine::Routine RaiseLater(Link link);

    std::array<Engine::RoutineId, 3> pendingRaises{}; // on the controller
};

} // namespace Kivvy
