/*
 * Turns clicks on the map into a screen or a dialog and keeps the two strip labels in step with
 * the game. A dot leads to the unlock dialog or to its city's screen, a truck to the en-route
 * callback or to the city it stands in. The game is fetched through GetGame() at the moment of
 * use, and without one these paths do nothing. A confirmed unlock changes the game first, then the
 * drawn map, then the labels, and last tells the tutorial.
 */
#include "world/WorldMap.h"

#include <memory>
#include <vector>

#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckState.h"
#include "progression/NotForcedTutorial.h"
#include "progression/TaskSystem.h"
#include "shell/Currency.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/ButtonData.h"
#include "ui/DialogSystem.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/CityGraph.h"
#include "world/Map.h"
#include "world/MapData.h"
#include "world/MapInfo.h"

namespace Kivvy {

void WorldMap::Show() {
    MapBase::Show();
    UpdateLabels();
}

void WorldMap::Load() {
    Game* owner = GetGame();
    // The callback runs before unlockCityTutorial is read below, so a tutorial it starts can take
    // the map-dot step in the same Load.
    if (owner != nullptr && UnlockCityTutorialDue(*owner) && startUnlockCityTutorial) {
        startUnlockCityTutorial(*this);
    }
    // Only at that step of an active tutorial does either take effect.
    if (NotForcedTutorial* tutorial = unlockCityTutorial.Get()) {
        tutorial->RunSpecificTutorialStep(UNLOCK_CITY_TUTORIAL_MAP_DOT_STEP);
    }
    SetUnlockCityTutorialDotInvokable(true);
}

bool WorldMap::UnlockCityTutorialDue(const Game& game) {
    // With the limit of 2, a player with 2 cities goes on to the campaign check, while one with 3
    // is refused whatever task is active.
    if (game.UnlockedCities() > UNLOCK_CITY_TUTORIAL_START_CONDITION_CITY_COUNT) {
        return false;
    }
    const TaskSystem* tasks = game.saveData.taskSystem.get();
    return tasks != nullptr && tasks->activeCampaignTaskData &&
           tasks->activeCampaignTaskData->id == UNLOCK_CITY_TUTORIAL_START_CONDITION_ID;
}

void WorldMap::UpdateLabels() {
    Game* owner = GetGame();
    if (owner == nullptr) {
        return;
    }
    if (Engine::Text* label = unlockedCitiesLabel.Get()) {
        label->SetText(UnlockedCitiesText(owner->UnlockedCities()));
    }
    if (Engine::Text* label = availableCityKeysLabel.Get()) {
        label->SetText(std::to_string(owner->PlayerWallet().AmountOf(CurrencyType::CityKeys)));
    }
}

void WorldMap::OnMapDotClick(MapDot& dot) {
    if (dot.city == nullptr) {
        return;
    }
    // A locked dot never reaches ShowCity from here; its city has to be bought through the dialog
    // first.
    if (!dot.Unlocked()) {
        ShowUnlockCityDialog(dot);
        return;
    }
    ShowCity(*dot.city, nullptr);
}

void WorldMap::OnTruckClick(Truck& truck) {
    // The road test comes first and returns even when no callback is set, so a truck on its way
    // never opens a city.
    if (HasFlag(truck.State(), TruckState::EnRoute)) {
        if (openEnRoute) {
            openEnRoute(*this, truck);
        } else {
            ExtensionMethods::ThisObjectLog(*this, "No en-route screen to show " + truck.vehicleName);
        }
        return;
    }
    // A truck that is neither en route nor in a city ignores the click.
    if (CityData* city = truck.CurrentCity()) {
        ShowCity(*city, &truck);
    }
}

void WorldMap::ShowCity(CityData& city, Truck* truck) {
    Game* owner = GetGame();
    if (owner == nullptr) {
        return;
    }
    if (City* screen = owner->ShowScreen<City>()) {
        screen->Load(&city, truck);
    }
}

void WorldMap::ShowUnlockCityDialog(MapDot& dot) {
    Game* owner = GetGame();
    if (owner == nullptr || dot.city == nullptr) {
        return;
    }
    CityData& city = *dot.city;
    // Used for the dialog text alone. The callback does not carry this price; the payment is left
    // to UnlockCity.
    const Currency cost = owner->GetUnlockCityCost(-1);
    ButtonData yes{false,
                   "yes",
                   ButtonColor::Yellow,
                   [self = Engine::Weak<WorldMap>(this), city = &city] {
                       // The callback runs later, so it holds the map weakly and gives up if the
                       // map or its game has gone. The city is a plain pointer and must outlive
                       // the dialog.
                       DialogSystem::ClearStack();
                       WorldMap* shown = self.Get();
                       Game* game = shown != nullptr ? shown->GetGame() : nullptr;
                       if (game == nullptr) {
                           return;
                       }
                       const UnlockCityOptions all = UnlockCityOptions::RequireConnected |
                                                     UnlockCityOptions::RequirePayment |
                                                     UnlockCityOptions::SpawnNewJobs;
                       // A refused unlock leaves the dots, the labels and the tutorial as they
                       // were.
                       if (!game->UnlockCity(*city, all)) {
                           return;
                       }
                       if (Map* map = shown->GetMap()) {
                           // The dot is looked up again by its city, so the waiting dialog keeps
                           // no reference to a MapDot.
                           if (MapDot* unlocked = map->DotOf(*city)) {
                               map->UnlockCity(*unlocked);
                           }
                       }
                       shown->UpdateLabels();
                       if (city->name != shown->unlockCityTutorialCity && shown->advanceUnlockCityTutorial) {
                           shown->advanceUnlockCityTutorial(*shown, *city);
                       }
                   },
                   {0, 0},
                   DialogButtonType::Confirm,
                   DialogButtonPostAction::Close};
    // The nodes are held by unique_ptr, which cannot be copied out of an initializer list, so the
    // vector is filled by hand and moved into the dialog.
    std::vector<std::unique_ptr<Engine::Node>> content;
    content.push_back(
        DialogSystem::TextContent("Do you want to unlock " + city.name + " for " + cost.ToString() + "?"));
    DialogSystem::Dialog("Unlock " + city.name, unlockDialogHeader, std::move(content),
                         {DialogSystem::NO_BUTTON, std::move(yes)});
}

void WorldMap::OpenMapInfo() {
    if (Game* owner = GetGame()) {
        if (MapInfo* info = owner->ShowScreen<MapInfo>()) {
            info->Load();
        }
    }
}

void WorldMap::OnInfoButtonClick() {
    DialogSystem::NotImplementedDialog();
}

} // namespace Kivvy
