/*
 * Decides when the rating popup is due and records its showing and its answer in the save data.
 */
#include "ui/RateUsPopup.h"

#include "engine/core/Log.h"
#include "engine/os/Os.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/ProgressionPoints.h"

namespace Kivvy {

void RateUsPopup::Load() {
    Screen::Load();
    if (Game* controller = game.Get()) {
        controller->saveData.rateUsData.nextShowDateTime = controller->UtcNow().AddHours(NEXT_SHOW_HOURS);
    }
}

void RateUsPopup::Yes() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    Engine::Os* os = controller->Context().os;
    // The tests run in order, so the link is tried only with an id and an Os. A failure is just
    // logged: the game still counts as rated.
    if (applicationId.empty() || os == nullptr || !os->OpenUrl(StorePage())) {
        Engine::Log::Warning("[RateUsPopup] The store page did not open");
    }
    controller->saveData.rateUsData.appRated = true;
    OnBackButtonClick();
}

bool RateUsPopup::IsDue(const Game& game, Engine::DateTime utcNow) {
    const ProgressionPoints* xp = game.XP();
    // Without progression points the level counts as 0, below the minimum of 15, so the popup is
    // not due.
    const int level = xp != nullptr ? xp->CurrentLevel() : 0;
    return level >= RateUsTrackerData::MIN_POPUP_LEVEL && game.saveData.rateUsData.ShouldShowRateUsScreen(utcNow);
}

} // namespace Kivvy
