/*
 * Creates a node and an overlay under the canvas for each tutorial that loads, resolves its steps
 * and registers it with the game. Two tutorials, known by name, are also wired to the screens that
 * drive them. Screens and callbacks get weak handles, so they have to check that the tutorial
 * still exists before each use.
 */
#include "progression/NotForcedTutorialsArt.h"

#include "engine/core/Paths.h"
#include "progression/NotForcedTutorial.h"
#include "progression/TutorialView.h"
#include "shell/Game.h"
#include "ui/GameMenu.h"
#include "ui/TopPanel.h"
#include "world/City.h"
#include "world/EnRoute.h"
#include "world/MapBase.h"
#include "world/WorldMap.h"

namespace Kivvy {

namespace {
// Has to match "tutorialName" in the data: under another name the tutorial is still built and
// registered, but no screen is given it.
constexpr const char* UNLOCK_CITY_TUTORIAL_NAME = "UnlockCityTutorial";
constexpr const char* ENGINE_UPGRADE_TUTORIAL_NAME = "EngineUpgradeTutorial";
constexpr int UNLOCK_CITY_DIALOG_STEP = 2;

void WireUnlockCity(Game& game, NotForcedTutorial& tutorial) {
    const Engine::Weak<NotForcedTutorial> handle(&tutorial);
    // Inactive nodes are searched too, because a screen hidden while the tutorials are built needs
    // the handle once it opens.
    for (GameMenu* menu : game.FindAllInChildren<GameMenu>(Engine::IncludeInactive::Yes)) {
        menu->unlockCityTutorial = handle;
    }
    for (MapBase* screen : game.FindAllInChildren<MapBase>(Engine::IncludeInactive::Yes)) {
        screen->unlockCityTutorial = handle;
    }
    for (WorldMap* worldMap : game.FindAllInChildren<WorldMap>(Engine::IncludeInactive::Yes)) {
        worldMap->startUnlockCityTutorial = [handle](WorldMap& shown) {
            Game* controller = shown.GetGame();
            if (NotForcedTutorial* running = handle.Get(); running != nullptr && controller != nullptr) {
                running->StartTutorial(controller->saveData);
            }
        };
        // Any city bought on the map counts, whether or not the pointed-at dot led to it.
        worldMap->advanceUnlockCityTutorial = [handle](WorldMap&, CityData&) {
            // The order matters: the dot's elements can only be returned while its step is
            // current, so that comes before the increment. If another step is current, the first
            // two calls do nothing. The last call finishes the tutorial if step 2 is current and
            // the last of three.
            if (NotForcedTutorial* running = handle.Get()) {
                running->MoveStepToOriginalPosition(MapBase::UNLOCK_CITY_TUTORIAL_MAP_DOT_STEP);
                running->IncrementTutorialIndex(MapBase::UNLOCK_CITY_TUTORIAL_MAP_DOT_STEP);
                running->OnTutorialStepClicked(UNLOCK_CITY_DIALOG_STEP);
            }
        };
    }
}

void WireEngineUpgrade(Game& game, NotForcedTutorial& tutorial) {
    const Engine::Weak<NotForcedTutorial> handle(&tutorial);
    if (City* city = game.FindInChildren<City>(Engine::IncludeInactive::Yes)) {
        city->engineUpgradeTutorial = handle;
    }
    if (TopPanel* panel = game.topPanel.Get()) {
        panel->engineUpgradeTutorial = handle;
    }
}

} // namespace

void BuildNotForcedTutorials(Game& game, Engine::Node& canvas, const Engine::Assets* assets) {
    for (NotForcedTutorialContent& content : NotForcedTutorialContent::Load(Engine::Paths::AssetsFolder() / "data")) {
        // Copied before content is moved from, as the name is compared again below.
        const std::string name = content.tutorialName;
        auto& tutorial = canvas.AddChild<NotForcedTutorial>(std::move(content), name);
        auto& view = tutorial.AddChild<TutorialView>("TutorialView");
        view.Build(assets);
        tutorial.tutorialView = Engine::Weak<TutorialView>(&view);
        // Runs before the tutorial is registered or wired, so one that is refused can be destroyed
        // with no screen holding it.
        if (!tutorial.ResolveSteps()) {
            tutorial.Destroy();
            continue;
        }
        game.notForcedTutorials.emplace_back(&tutorial);
        if (name == UNLOCK_CITY_TUTORIAL_NAME) {
            WireUnlockCity(game, tutorial);
        } else if (name == ENGINE_UPGRADE_TUTORIAL_NAME) {
            WireEngineUpgrade(game, tutorial);
        }
    }
}

} // namespace Kivvy
