// The controller's tutorial family: whether a tutorial runs, and the optional tutorials' saved states.
#include <algorithm>

#include "progression/NotForcedTutorial.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/GameMenu.h"
#include "world/City.h"

namespace Kivvy {

bool Game::TutorialRunning() const {
    // An unfinished forced tutorial counts as running whatever screen exists; the optional ones
    // below are asked only when there is a city screen.
    if (!saveData.tutorialFinished) {
        return true;
    }
    const City* city = GetScreen<City>();
    if (city == nullptr) {
        return false;
    }
    const GameMenu* menu = city->gameMenu.Get();
    // Without a menu only the unlock-city check is skipped; the engine upgrade is still asked.
    return (menu != nullptr && menu->UnlockCityTutorialDue(*this)) || city->EngineUpgradeTutorialDue(*this);
}

// Matches saved records to live tutorials by name, so renaming a tutorial makes it start from the
// beginning.
void Game::LoadTutorialStates() {
    for (const Engine::Weak<NotForcedTutorial>& handle : notForcedTutorials) {
        NotForcedTutorial* tutorial = handle.Get();
        if (tutorial == nullptr) {
            continue;
        }
        const auto saved = std::find_if(saveData.tutorialsData.begin(), saveData.tutorialsData.end(),
                                        [tutorial](const TutorialData& data) {
                                            return data.tutorialName == tutorial->TutorialName();
                                        });
        const bool found = saved != saveData.tutorialsData.end();
        // Without a saved record the tutorial counts as unfinished and begins at its first step.
        tutorial->TutorialFinished = found && saved->tutorialFinished;
        tutorial->CurrentTutorialStep = found ? saved->tutorialIndex : NotForcedTutorial::TUTORIAL_FIRST_STEP;
        // Valid steps run from 0 to StepCount() - 1: with three steps, a saved 3 is sent back to
        // the first. The finished flag stays as loaded.
        if (tutorial->CurrentTutorialStep < 0 || tutorial->CurrentTutorialStep >= tutorial->StepCount()) {
            // A step this tutorial does not have would keep it waiting for ever.
            ExtensionMethods::ThisObjectLogError(*this, "Tutorial " + tutorial->TutorialName() + " saved at step " +
                                                            std::to_string(tutorial->CurrentTutorialStep) +
                                                            ", which it does not have; it starts over");
            tutorial->CurrentTutorialStep = NotForcedTutorial::TUTORIAL_FIRST_STEP;
        }
    }
}

// The counterpart of LoadTutorialStates. Records whose tutorial is not alive now are left
// untouched, so their progress is not lost.
void Game::WriteTutorialStates() {
    for (const Engine::Weak<NotForcedTutorial>& handle : notForcedTutorials) {
        const NotForcedTutorial* tutorial = handle.Get();
        if (tutorial == nullptr) {
            continue;
        }
        auto saved = std::find_if(saveData.tutorialsData.begin(), saveData.tutorialsData.end(),
                                  [tutorial](const TutorialData& data) {
                                      return data.tutorialName == tutorial->TutorialName();
                                  });
        if (saved == saveData.tutorialsData.end()) {
            saveData.tutorialsData.push_back(TutorialData{tutorial->TutorialName(), 0, false});
            // push_back may move the vector's storage and always invalidates the end iterator, so
            // the new record is looked up afresh before it is written.
            saved = std::prev(saveData.tutorialsData.end());
        }
        // Found and newly added records are both filled here, so the values given at creation are
        // only placeholders.
        saved->tutorialIndex = tutorial->CurrentTutorialStep;
        saved->tutorialFinished = tutorial->TutorialFinished;
    }
}

} // namespace Kivvy
