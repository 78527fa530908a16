/*
 * Keeps the bottom menu in step with the game: it shows the state of the season pass, moves the
 * special offer on and opens the screen behind each button. Load has to come first, since it
 * stores the game that UpdateView and Open read through a weak handle; without a live game the
 * pass looks locked and the buttons open nothing. Offer work is passed to a switcher, which Load
 * builds when both offer systems are there.
 */
#include "ui/GameMenu.h"

#include "engine/render/Image.h"
#include "economy/SpecialOffersSystem.h"
#include "engine/render/Text.h"
#include "progression/NotForcedTutorial.h"
#include "progression/TaskSystem.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/SpecialOffersPopupSystem.h"
#include "ui/SpecialOffersTimeSwitcher.h"

namespace Kivvy {

GameMenu::GameMenu(std::string name) : Node(std::move(name)) {}

// Defined here because the unique_ptr member needs the complete SpecialOffersTimeSwitcher type to
// delete it.
GameMenu::~GameMenu() = default;

void GameMenu::Load(Game& controller) {
    game = Engine::Weak<Game>(&controller);
    SpecialOffersSystem* offers = controller.SpecialOffers();
    SpecialOffersPopupSystem* popups = controller.SpecialOffersPopups();
    // Built once and kept by later Loads; if an offer system is absent now, the next Load tries
    // again.
    if (specialOffersTimeSwitcher == nullptr && offers != nullptr && popups != nullptr) {
        const Engine::Weak<Game> shown(&controller);
        specialOffersTimeSwitcher = std::make_unique<SpecialOffersTimeSwitcher>(
            timeBeforeSpecialOfferSwitch, *offers, *popups, specialOfferObject,
            [shown] {
                const Game* current = shown.Get();
                return current == nullptr || current->TutorialRunning();
            },
            controller.UtcNow());
    }
    // Runs after the switcher is built, so the first Load refreshes the offer button too.
    UpdateView();
    if (NotForcedTutorial* tutorial = unlockCityTutorial.Get(); tutorial != nullptr && UnlockCityTutorialDue(controller)) {
        tutorial->StartTutorial(controller.saveData);
        tutorial->RunSpecificTutorialStep(NotForcedTutorial::TUTORIAL_FIRST_STEP);
    }
    if (popups != nullptr) {
        popups->ShowSessionPopupOnce();
    }
}

bool GameMenu::UnlockCityTutorialDue(const Game& controller) const {
    const NotForcedTutorial* tutorial = unlockCityTutorial.Get();
    if (tutorial == nullptr || tutorial->TutorialFinished) {
        return false;
    }
    const TaskSystem* tasks = controller.saveData.taskSystem.get();
    // Two unlocked cities with campaign_1 active make it due; a third city or no active task does
    // not.
    return controller.UnlockedCities() <= UNLOCK_CITY_TUTORIAL_START_CONDITION_CITY_COUNT && tasks != nullptr &&
           tasks->activeCampaignTaskData && tasks->activeCampaignTaskData->id == UNLOCK_CITY_TUTORIAL_START_CONDITION_ID;
}

void GameMenu::Tick(Engine::DateTime utcNow) {
    if (specialOffersTimeSwitcher != nullptr) {
        specialOffersTimeSwitcher->Tick(utcNow);
    }
}

void GameMenu::ShowCurrentSpecialOffer() {
    if (specialOffersTimeSwitcher != nullptr) {
        specialOffersTimeSwitcher->OnOfferClicked();
    }
}

void GameMenu::UpdateView() {
    if (specialOffersTimeSwitcher != nullptr) {
        specialOffersTimeSwitcher->UpdateView();
    }
    const Game* controller = game.Get();
    const ProgressionPoints* xp = controller != nullptr ? controller->XP() : nullptr;
    const int playerLevel = xp != nullptr ? xp->CurrentLevel() : 0;
    // Level 2 is still locked and level 3 is the first that opens the pass.
    const bool opened = playerLevel > KIVVY_PASS_MIN_PLAYER_LEVEL;
    // A season counts only once the pass is open, so the callback is not asked while it is locked.
    const bool seasonActive = opened && isKivvyPassSeasonActive && isKivvyPassSeasonActive();

    if (Engine::Image* button = kivvyPass.Get()) {
        button->SetSprite(!opened ? kivvyPassLevelLocked : seasonActive ? kivvyPassDefault : kivvyPassDateUnavailable);
    }
    const ProgressionPoints* passXp = controller != nullptr ? controller->KivvyPassXP() : nullptr;
    if (seasonActive && passXp != nullptr) {
        if (Engine::Text* label = kivvyPassLevelLabel.Get()) {
            label->SetText(std::to_string(passXp->CurrentLevel()));
        }
        if (ProgressBar* bar = kivvyPassProgressBar.Get()) {
            bar->SetRatio(passXp->ProgressToNextLevel());
        }
    }
    // Without pass progress the button keeps its in-season face but the badge and bar are hidden,
    // as there is no level to write.
    const bool showLevel = seasonActive && passXp != nullptr;
    if (Engine::Node* container = kivvyPassLevelContainer.Get()) {
        container->SetActive(showLevel);
    }
    if (Engine::Text* label = kivvyPassLevelLabel.Get()) {
        label->SetActive(showLevel);
    }
    if (ProgressBar* bar = kivvyPassProgressBar.Get()) {
        bar->SetActive(showLevel);
    }
}

void GameMenu::Open(Destination destination) {
    Game* controller = game.Get();
    // The values 0 to 4 of Destination index the five targets directly, so a new destination needs
    // a larger array too.
    const Target& target = targets[static_cast<int>(destination)];
    if (controller == nullptr || !target.load) {
        return;
    }
    for (const auto& [type, registered] : controller->screens) {
        if (type != target.type) {
            continue;
        }
        if (Screen* screen = registered.Get()) {
            // Shown before its load runs, so the load finds it already set as the active screen.
            controller->ShowScreen(*screen);
            target.load(*screen);
        }
        return;
    }
}

} // namespace Kivvy
