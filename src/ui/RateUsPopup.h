#pragma once

#include <string>

#include "engine/core/DateTime.h"
#include "ui/Screen.h"

namespace Kivvy {

// Asks for a store rating. Once shown it waits 100 hours before it may show again; after Yes it never does.
class RateUsPopup final : public Screen {
public:
    static constexpr const char* STORE_PAGE_PREFIX = "market://details?id=";
    static constexpr int NEXT_SHOW_HOURS = 100;

    explicit RateUsPopup(std::string name = "RateUsPopup") : Screen(std::move(name)) {}

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    // Pushes the next showing 100 hours past now.
    void Load() override;

    // Opens the store page, marks the game rated and closes the popup as the back key would.
    void Yes();
    // The store page of the game: the prefix followed by the application id.
    std::string StorePage() const { return STORE_PAGE_PREFIX + applicationId; }

    // Whether the en-route screen should open it: the player is at least at the minimum level, the next
    // showing has come and the game is not rated.
    static bool IsDue(const Game& game, Engine::DateTime utcNow);

    std::string applicationId; // a setting
};

} // namespace Kivvy
