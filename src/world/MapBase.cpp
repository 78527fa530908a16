/*
 * Ties a screen to the scene's shared map for as long as the screen is shown. Init finds the map
 * and keeps a weak reference, which the later calls look up again and do without if it is gone.
 * Show hands over the trucks, subscribes to the map's clicks and then switches the map on; Tick
 * passes through to it, and Hide switches it off and drops both subscriptions.
 */
#include "world/MapBase.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "progression/NotForcedTutorial.h"
#include "progression/TutorialStep.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "world/Map.h"

namespace Kivvy {

void MapBase::Init(Game& theGame) {
    Screen::Init(theGame);
    // The one map of the scene, shared by every map screen.
    if (Engine::Scene* scene = theGame.GetScene()) {
        map = Engine::Weak<Map>(scene->Root().FindInChildren<Map>(Engine::IncludeInactive::Yes));
    }
}

void MapBase::Show() {
    Screen::Show();
    Map* shown = map.Get();
    Game* owner = GetGame();
    if (shown == nullptr || owner == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "Missing map reference in " + Name());
        return;
    }
    shown->Load(owner->OwnedActiveTrucks());
    // The handlers capture this, so the links must not outlive the screen; Hide disconnects them
    // even when the map is gone.
    cityClickLink = shown->onCityClick.Add([this](MapDot& dot) { OnMapDotClick(dot); });
    truckClickLink = shown->onTruckClick.Add([this](Truck& truck) { OnTruckClick(truck); });
    shown->SetTrucksInteractible(TrucksInteractible());
    // The map's world shows with it; enabling the map rebuilds its looks and markers.
    if (Engine::Node* world = shown->Parent()) {
        world->SetActive(true);
    }
    // Switching off first makes the next line a real change, so the map rebuilds even if it was
    // already active. The trucks loaded above have to be in place by then.
    shown->SetActive(false);
    shown->SetActive(true);
}

void MapBase::SetUnlockCityTutorialDotInvokable(bool invokable) const {
    NotForcedTutorial* tutorial = unlockCityTutorial.Get();
    if (tutorial == nullptr || !tutorial->TutorialActive() ||
        tutorial->CurrentTutorialStep != UNLOCK_CITY_TUTORIAL_MAP_DOT_STEP) {
        return;
    }
    if (NotForcedTutorialMapDot* dot = tutorial->MapDotOf(UNLOCK_CITY_TUTORIAL_MAP_DOT_STEP)) {
        dot->SetCanBeInvoked(invokable);
    }
}

void MapBase::Tick(Engine::DateTime) {
    if (Map* shown = map.Get()) {
        shown->Tick();
    }
}

void MapBase::Hide(bool storeState) {
    Screen::Hide(storeState);
    if (Map* shown = map.Get()) {
        shown->SetActive(false);
    }
    cityClickLink.Disconnect();
    truckClickLink.Disconnect();
}

} // namespace Kivvy
