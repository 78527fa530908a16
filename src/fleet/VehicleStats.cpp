/*
 * Shows one truck with its price, takes the purchase or reactivation, and then asks for a starting
 * city. Loading remembers the truck and fills the widgets from it; the buy action picks the
 * controller call by the same inactive test that chose the price. On success the popup closes and
 * a dialog opens, whose buttons either raise the static city selection event or list the truck in
 * its present city. The truck and the widgets are held weakly, so each is tested before use.
 */
#include "fleet/VehicleStats.h"

#include <algorithm>

#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckStatsDetail.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"
#include "world/CityData.h"

namespace Kivvy {
namespace {

constexpr float CHOOSE_CITY_MIN_WIDTH = 72;

} // namespace

// A truck without a record counts as not inactive, and so does one that is deactivated but not
// owned.
bool VehicleStats::TruckIsInactive() const {
    const Truck* shown = truck.Get();
    return shown != nullptr && shown->truckData != nullptr && shown->truckData->owned && shown->truckData->deactivated;
}

// The truck and the flag must be stored first, because the overload without arguments reads both.
void VehicleStats::Load(Truck& shown, bool buyable) {
    truck = Engine::Weak<Truck>(&shown);
    canBuy = buyable;
    Load();
}

void VehicleStats::Load() {
    Screen::Load();
    Truck* remembered = truck.Get();
    if (remembered == nullptr) {
        return;
    }
    Truck& shown = *remembered;
    const bool inactive = TruckIsInactive();
    // A removed truck costs the flat price whatever its own cost is. BuyTruck repeats this test to
    // choose the matching call.
    truckCost = inactive ? Currency::ReactivateFlatCost : shown.cost;
    if (TruckStatsDetail* panel = truckStatsDetail.Get()) {
        panel->Init(shown);
    }
    // A truck that can be bought is not looked up among the tasks. One that can't be bought loses
    // its button if a task rewards it; with no such task the button stays visible but can't be
    // pressed.
    const GameTask* task = canBuy ? nullptr : RewardingTask(shown);
    if (Engine::Button* buy = buyButton.Get()) {
        buy->SetActive(task == nullptr);
        buy->SetInteractable(canBuy);
        buy->SetLabel(truckCost.ToString());
    }
    if (Engine::Text* info = infoText.Get()) {
        // The authored text has to be saved before the first SetText. Read on a later load, it
        // could be the sentence about a task, which would then appear as the reactivation note.
        if (!reactivationNoteRead) {
            reactivationNote = info->GetText();
            reactivationNoteRead = true;
        }
        info->SetText(task != nullptr ? "Reward for the campaign task \"" + task->Header + "\": " + task->Body + "."
                                      : reactivationNote);
        // For an ordinary truck the text goes back to the note but stays hidden.
        info->SetActive(task != nullptr || inactive);
    }
    if (Engine::Text* label = vehicleLabel.Get()) {
        label->SetText(shown.vehicleName);
    }
}

void VehicleStats::Hide(bool storeState) {
    if (TruckStatsDetail* panel = truckStatsDetail.Get()) {
        panel->Release();
    }
    Screen::Hide(storeState);
}

const GameTask* VehicleStats::RewardingTask(const Truck& shown) const {
    const Game* controller = game.Get();
    if (controller == nullptr || controller->saveData.taskSystem == nullptr) {
        return nullptr;
    }
    // The rewards are compared by identity, so the truck is first converted to the interface
    // pointer type they are held as. An empty reward can't match, since this pointer is never
    // null. The first task in pool order that holds the truck wins.
    const IRewardable* reward = &shown;
    for (const auto& task : controller->saveData.taskSystem->CampaignTaskPool()) {
        if (task == nullptr) {
            continue;
        }
        const auto& rewards = task->Rewards;
        if (std::any_of(rewards.begin(), rewards.end(), [reward](const auto& r) { return r.get() == reward; })) {
            return task.get();
        }
    }
    return nullptr;
}

void VehicleStats::BuyTruck() {
    Truck* shown = truck.Get();
    Game* controller = game.Get();
    if (shown == nullptr || controller == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "Truck is null");
        return;
    }
    // A refused purchase or reactivation leaves the popup open and asks for no city.
    const bool done = TruckIsInactive() ? controller->ReactivateTruck(*shown) : controller->BuyTruck(*shown);
    if (!done) {
        return;
    }
    OnBackButtonClick();
    ShowCitySelectorDialog(*shown);
}

void VehicleStats::Cancel() {
    OnBackButtonClick();
}

void VehicleStats::ShowCitySelectorDialog(Truck& bought) {
    // The dialog's callbacks run after this function has returned, so they hold the truck weakly
    // and do nothing with it once it is gone. They don't capture the popup, which has already been
    // told to close, and use static members alone.
    const Engine::Weak<Truck> target(&bought);
    auto choose = [target] {
        // The confirm button has no post action, so the dialog is taken down here. This comes
        // before the event, so that a dialog opened by a listener is not the one removed from the
        // top.
        DialogSystem::RemoveFromTop();
        if (Truck* chosen = target.Get()) {
            onStartingCitySelection.Raise(*chosen);
        }
    };
    auto pick = [target] {
        if (Truck* picked = target.Get()) {
            KeepCurrentCity(*picked);
        }
    };
    DialogSystem::CenteredTextDialog("SELECT A STARTING CITY", citySelectorHeaderDecoration,
                                     "Tap on the city you want your vehicle:\n<color=#5CFF16>" +
                                         TruckDetail::UpperName(bought) + "</color>\nto be deployed in.",
                                     {ButtonData{false,
                                                 "CHOOSE A CITY",
                                                 ButtonColor::Yellow,
                                                 std::move(choose),
                                                 {CHOOSE_CITY_MIN_WIDTH, 0},
                                                 DialogButtonType::Confirm,
                                                 DialogButtonPostAction::None},
                                      ButtonData{false,
                                                 "PICK FOR ME",
                                                 ButtonColor::Gray,
                                                 std::move(pick),
                                                 {0, 0},
                                                 DialogButtonType::Cancel,
                                                 DialogButtonPostAction::Close}});
}

// The search keeps a truck that is already listed from appearing twice. A truck without a current
// city is left as it is.
void VehicleStats::KeepCurrentCity(Truck& bought) {
    CityData* city = bought.CurrentCity();
    if (city == nullptr) {
        return;
    }
    if (std::find(city->trucks.begin(), city->trucks.end(), &bought) == city->trucks.end()) {
        city->trucks.push_back(&bought);
    }
}

} // namespace Kivvy
