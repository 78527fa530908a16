/*
 * Runs the screen of one city with at most one truck standing in it. Show picks a first city and
 * truck, Load fills the widgets, and Tick renews what changes with time. ShowTruck borrows a
 * display node for the truck, and Unload puts it back into a hidden container, with shownView
 * naming the node now on show. Other screens are opened through optional callbacks, and for an
 * unset one the action shows a dialog, hides its button or does nothing.
 */
#include "world/City.h"

#include <algorithm>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "fleet/FuelBar.h"
#include "fleet/TruckView.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckState.h"
#include "progression/NotForcedTutorial.h"
#include "progression/TaskSystem.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "ui/DialogSystem.h"
#include "ui/GameMenu.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/CityDetails.h"
#include "world/CitySign.h"

namespace Kivvy {
namespace {

// The word becomes part of a picture name in Picture, so it has to match the asset names. Normal
// and values outside the enum share one word.
const char* TypeWord(CityType type) {
    switch (type) {
    case CityType::Problematic:
        return "problematic";
    case CityType::Star:
        return "star";
    case CityType::Normal:
        break;
    }
    return "normal";
}

// Without a game the player counts as not VIP, which affects the layover maximum.
bool IsVip(const Game* game) {
    return game != nullptr && game->saveData.isVIP;
}

// A screen that is not there yet says so rather than doing nothing.
void NotYetThere() {
    DialogSystem::NotImplementedDialog();
}

} // namespace

City::City(std::string name) : Screen(std::move(name)) {}

// Chooses a city only while none is set. The first owned active truck that stands in a city wins;
// if there is none, the first unlocked city is loaded without naming a truck.
void City::Show() {
    Screen::Show();
    if (cityData != nullptr) {
        return;
    }
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    for (Truck* owned : controller->OwnedActiveTrucks()) {
        if (CityData* standing = owned->CurrentCity()) {
            // Loads through the two-argument form, so that cityData and truck change together
            // before the widgets are filled.
            Load(standing, owned);
            return;
        }
    }
    const auto& cities = controller->Cities();
    const auto first = std::find_if(cities.begin(), cities.end(), [](const CityData* c) { return c->unlocked; });
    if (first != cities.end()) {
        Load(*first, nullptr);
    }
}

// A null truck means that none was chosen, not that none may appear: Load then looks for one
// standing in the city.
void City::Load(CityData* city, Truck* shown) {
    cityData = city;
    truck = Engine::Weak<Truck>(shown);
    Load();
}

// Refills the whole screen from cityData and truck, either of which may be null; each widget is
// optional. One time value is used throughout, so the truck and the labels agree on the moment
// shown.
void City::Load() {
    Game* controller = game.Get();
    const Engine::DateTime now = controller != nullptr ? controller->UtcNow() : GameTime::UtcNow(nullptr);
    if (truck.Get() == nullptr && cityData != nullptr) {
        // Takes the first living entry that is owned and not deactivated. The city's list holds
        // weak references, so empty ones have to be skipped.
        const auto standing =
            std::find_if(cityData->trucks.begin(), cityData->trucks.end(), [](const Engine::Weak<Truck>& t) {
                return t.Get() != nullptr && t->Owned() && !t->truckData->deactivated;
            });
        if (standing != cityData->trucks.end()) {
            truck = *standing;
        }
    }
    Truck* shown = truck.Get();
    if (shown != nullptr) {
        ShowTruck(*shown);
        // The truck is brought up to the current time before the sign, the fuel bar and the refill
        // price read it.
        shown->Tick(now);
    }
    if (Engine::Node* holder = truckHolder.Get()) {
        holder->SetActive(shown != nullptr);
    }
    if (Engine::Button* details = truckDetailsButton.Get()) {
        details->SetInteractable(shown != nullptr);
    }
    if (CitySign* sign = citySign.Get()) {
        // Both arguments may be null here, as the sign is loaded even without a truck or city.
        sign->Load(shown, cityData);
    }
    if (FuelBar* bar = fuelBar.Get()) {
        bar->SetActive(shown != nullptr);
        bar->Load(shown);
    }
    if (Engine::Button* refill = refillButton.Get()) {
        // A price of 0 hides the button, so it shows only when there is something to pay for.
        refill->SetActive(shown != nullptr && shown->InstantRefillPrice().Amount > 0);
    }

    const int layovers = cityData != nullptr ? WaitingLayovers(*cityData) : 0;
    const int maxLayovers = cityData != nullptr ? cityData->CurrentNumberOfMaxLayovers(IsVip(controller)) : 0;
    if (Engine::Text* label = layoversLabel.Get()) {
        label->SetActive(layovers > 0);
        label->SetText(LayoversText(layovers, maxLayovers));
    }
    if (Engine::Image* icon = layoversIconObject.Get()) {
        icon->SetActive(layovers > 0);
        const Engine::Sprite* look = layovers == maxLayovers ? layoversIconFull : layoversIcon;
        // An unset picture leaves the icon's present one in place.
        if (look != nullptr) {
            icon->SetSprite(look);
        }
    }

    if (controller != nullptr) {
        controller->ResetScreenStack();
        if (GameMenu* menu = gameMenu.Get()) {
            menu->Load(*controller);
        }
    }
    // Run at once, so that the pictures, price and sign do not wait for the next regular tick.
    Tick(now);
    if (shown != nullptr) {
        shown->CompactCargo();
        shown->ReparentAllCargo();
    }
    if (Engine::Button* cargoButton = toggleCargoButton.Get()) {
        cargoButton->SetInteractable(shown != nullptr);
    }
    ShowButtons();
    if (NotForcedTutorial* tutorial = engineUpgradeTutorial.Get(); tutorial != nullptr && controller != nullptr &&
                                                                    EngineUpgradeTutorialDue(*controller)) {
        tutorial->StartTutorial(controller->saveData);
        tutorial->RunSpecificTutorialStep(NotForcedTutorial::TUTORIAL_FIRST_STEP);
    }
}

// True when the tutorial is unfinished, no owned active truck has an engine above level 1, and the
// active campaign task is the one the tutorial belongs to. With no such trucks at all, the engine
// test passes.
bool City::EngineUpgradeTutorialDue(const Game& controller) const {
    const NotForcedTutorial* tutorial = engineUpgradeTutorial.Get();
    if (tutorial == nullptr || tutorial->TutorialFinished) {
        return false;
    }
    for (const Truck* owned : controller.OwnedActiveTrucks()) {
        if (owned->vehicleEngine.Level() > 1) {
            return false;
        }
    }
    const TaskSystem* tasks = controller.saveData.taskSystem.get();
    // The active task is optional, so its presence is tested before its id is read.
    return tasks != nullptr && tasks->activeCampaignTaskData &&
           tasks->activeCampaignTaskData->id == TUTORIAL_ENGINE_UPGRADE_ID_CONDITION;
}

void City::Tick(Engine::DateTime utcNow) {
    Screen::Tick(utcNow);
    ShowPictures(utcNow);
    if (Truck* shown = truck.Get()) {
        if (FuelBar* bar = fuelBar.Get()) {
            bar->UpdateFuelBar();
        }
        // Read again on each tick, so label and button follow the price, and the button goes away
        // once it drops to 0.
        const std::int64_t price = shown->InstantRefillPrice().Amount;
        if (Engine::Text* label = refillPriceLabel.Get()) {
            label->SetText(std::to_string(price));
        }
        if (Engine::Button* refill = refillButton.Get()) {
            refill->SetActive(price > 0);
        }
    }
    if (CitySign* sign = citySign.Get()) {
        sign->UpdateLabels(utcNow);
    }
    if (GameMenu* menu = gameMenu.Get()) {
        menu->Tick(utcNow);
        menu->UpdateView();
    }
}

// The truck's node is given back, but cityData and truck stay set, which is why a later Show makes
// no new choice.
void City::Hide(bool storeState) {
    Screen::Hide(storeState);
    if (FuelBar* bar = fuelBar.Get()) {
        bar->OnHide();
    }
    Unload();
}

// Puts the displayed node away without forgetting the city or the truck. A second call finds
// shownView empty and only repeats the sign's OnHide.
void City::Unload() {
    if (CitySign* sign = citySign.Get()) {
        sign->OnHide();
    }
    Engine::Node* view = shownView.Get();
    if (view == nullptr) {
        return;
    }
    // A truck's own display object goes back to the controller's container; a stand-in to this screen's.
    Engine::Node* home = hiddenObjectsTruckHolder.Get();
    if (dynamic_cast<TruckView*>(view) != nullptr) {
        if (Game* controller = game.Get(); controller != nullptr && controller->truckViewContainer.Get() != nullptr) {
            home = controller->truckViewContainer.Get();
        }
    }
    // With no container to go to, the node stays under its present parent and is merely switched
    // off.
    if (home != nullptr) {
        view->SetParent(*home, Engine::ReparentMode::KeepLocalLayout);
    }
    view->SetActive(false);
    shownView.Reset();
}

void City::OpenJobSelection() {
    if (cityData == nullptr) {
        return;
    }
    // An unset callback is answered with a dialog, but only after the city test, so a screen
    // without a city stays silent.
    if (!openJobSelection) {
        NotYetThere();
        return;
    }
    // The truck passed on may be null, when the city is shown without one.
    openJobSelection(*this, *cityData, truck.Get());
}

void City::ShowCityDetails() {
    Game* controller = game.Get();
    if (controller == nullptr || cityData == nullptr) {
        return;
    }
    // ShowScreen may give no screen, and the details are then not loaded.
    if (CityDetails* details = controller->ShowScreen<CityDetails>()) {
        details->Load(*cityData, *this);
    }
}

void City::NextTruck(int direction) {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    // Without the road screen, trucks on the road are stepped over: only those standing in a city are shown.
    Truck* current = truck.Get();
    Truck* next = controller->NextTruck(current, direction);
    // The count bounds the search below: with 3 trucks at most 2 further steps are made, so it
    // ends even when all of them are on the road.
    const std::size_t count = controller->OwnedActiveTrucks().size();
    for (std::size_t tried = 1; !openEnRoute && next != nullptr && next->CurrentCity() == nullptr && tried < count;
         ++tried) {
        next = controller->NextTruck(next, direction);
    }
    if (next == nullptr) {
        return;
    }
    if (CityData* standing = next->CurrentCity()) {
        // Puts the old node away and tells the sign before the new city and truck replace the old
        // ones.
        Unload();
        Load(standing, next);
        return;
    }
    // A truck on the road is passed to the callback and this screen keeps its own truck. If the
    // search found only trucks on the road and there is no callback, nothing changes.
    if (openEnRoute) {
        openEnRoute(*this, *next);
    }
}

void City::RefillTruck() {
    Game* controller = game.Get();
    if (controller != nullptr && truck.Get() != nullptr) {
        // Nothing is redrawn here; Tick reads the fuel bar and the price again.
        controller->RefillTruck(truck.Get());
    }
}

void City::OpenWatchAds() {
    // Needs no dialog for an unset callback, because ShowButtons hides the button in that case.
    if (openWatchAds) {
        openWatchAds(*this);
    }
}

void City::OpenTruckDetail() {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    if (!openTruckDetail) {
        NotYetThere();
        return;
    }
    openTruckDetail(*this, *shown);
}

void City::OpenShop() {
    if (!openShop) {
        return;
    }
    openShop(*this);
    // Reached only when a callback was there to open the shop, so a click without one is not
    // counted.
    Analytics::LogShopEntered("city");
}

void City::OpenEvent() {
    DialogSystem::NotImplementedDialog();
}

void City::ShowCargo() {
    if (Truck* shown = truck.Get()) {
        shown->ToggleCargoHold();
    }
}

// Shifts the truck left by half of the trailer part that counts. A truck 200 wide with a long
// trailer of 300 counts 150 more and moves by -75; a short trailer counts 100 and gives -50; other
// lengths count in full and give -150. Without a trailer the offset is 0.
float City::TruckOffsetInHolder(float truckWidth, float trailerWidth, TrailerLengthType trailer) {
    float width = truckWidth;
    if (trailerWidth > 0) {
        const float shownPart = trailer == TrailerLengthType::Long    ? 2.0f
                                : trailer == TrailerLengthType::Short ? 3.0f
                                                                      : 1.0f;
        width += trailerWidth / shownPart;
    }
    return -(width - truckWidth) / 2;
}

// Needs shownView to be set already, since it measures and moves that node; it does nothing if
// holder, truck or node is absent.
void City::CenterTruckInHolder(Truck* shown) {
    Engine::Node* view = shownView.Get();
    if (truckHolder.Get() == nullptr || shown == nullptr || view == nullptr) {
        return;
    }
    float trailerWidth = 0;
    if (shown->equippedTrailer != nullptr) {
        // The stand-in knows its trailer picture; a real view carries it as its second child.
        trailerWidth = placeholderTrailerWidth;
        if (const auto* real = dynamic_cast<const TruckView*>(view)) {
            const VehicleView* trailer = real->TrailerView(*shown->equippedTrailer);
            // A display object that has no view for the trailer counts as having no trailer width,
            // which leaves the truck in the middle.
            trailerWidth = trailer != nullptr ? trailer->Rect().sizeDelta.x : 0;
        }
    }
    const TrailerLengthType kind =
        shown->equippedTrailer != nullptr ? shown->equippedTrailer->trailerLengthType : TrailerLengthType::None;
    view->Rect().anchoredPosition = {TruckOffsetInHolder(view->Rect().sizeDelta.x, trailerWidth, kind), 0};
}

// The city's list can hold handles whose jobs are destroyed; these are passed over and do not
// count.
int City::WaitingLayovers(const CityData& city) {
    int count = 0;
    for (const CargoHandle& handle : city.cargo) {
        if (const Cargo* job = handle.Get(); job != nullptr && job->IsLayover(city)) {
            ++count;
        }
    }
    return count;
}

std::string City::LayoversText(int layovers, int maxLayovers) {
    // Only the current count is coloured: 2 of 3 shows a coloured 2 followed by a plain "/3".
    return "Layovers: <color=#00ff11>" + std::to_string(layovers) + "</color>/" + std::to_string(maxLayovers);
}

void City::ShowTruck(Truck& shown) {
    Engine::Node* holder = truckHolder.Get();
    if (holder == nullptr) {
        return;
    }
    Engine::Node* view = truckView ? truckView(shown) : PlaceholderView(shown);
    Engine::Node* earlier = shownView.Get();
    // Loading the same truck again can return the node already on show, which must not be put away
    // first. When no node could be had, the earlier one is still removed, so the holder does not
    // show the wrong truck.
    if (earlier != nullptr && earlier != view) {
        Unload();
    }
    if (view == nullptr) {
        return;
    }
    view->SetParent(*holder, Engine::ReparentMode::KeepLocalLayout);
    if (auto* real = dynamic_cast<TruckView*>(view)) {
        // Standing on the road of the street picture, facing left as the stand-in does.
        real->Rect().anchorMin = real->Rect().anchorMax = {0.5f, 0};
        real->Rect().pivot = {0.5f, 0};
        real->SetTruckOrientation(true);
    }
    view->MoveToFirst();
    view->SetActive(true);
    shownView = Engine::Weak<Engine::Node>(view);
    // Comes last because it reads shownView and sets the position within the new parent.
    CenterTruckInHolder(&shown);
}

Engine::Node* City::PlaceholderView(Truck& shown) {
    // A plain picture of the truck facing left, its trailer behind it; the truck's own display object
    // replaces it through truckView.
    const Engine::Scene* scene = GetScene();
    const Engine::Assets* assets = scene != nullptr ? scene->GetAssets() : nullptr;
    Engine::Node* hidden = hiddenObjectsTruckHolder.Get();
    if (assets == nullptr || hidden == nullptr) {
        return nullptr;
    }
    const std::string name = "Placeholder " + shown.uid;
    for (std::size_t i = 0; i < hidden->ChildCount(); ++i) {
        if (hidden->Child(i).Name() == name) {
            hidden->Child(i).Destroy(); // rebuilt: the trailer may have changed
            // Leaves at once, because destroying a child may change the list being walked.
            break;
        }
    }
    auto& view = hidden->AddChild<Engine::Image>(name, &assets->GetSprite(shown.sprite));
    view.SetNativeSize();
    view.Rect().anchorMin = view.Rect().anchorMax = {0.5f, 0};
    view.Rect().pivot = {0.5f, 0};
    view.Rect().scale = {-1, 1}; // the pictures face right
    view.SetRaycastTarget(false);
    // Cleared first, so a truck without a trailer does not inherit the width of the one before.
    placeholderTrailerWidth = 0;
    if (const Vehicle* trailer = shown.equippedTrailer) {
        auto& drawn = view.AddChild<Engine::Image>("Trailer", &assets->GetSprite(trailer->sprite));
        drawn.SetNativeSize();
        // The trailer's lower right corner meets the truck's lower left one. The parent's negative
        // x scale mirrors both, so on screen the trailer stands to the right, behind a truck that
        // faces left.
        drawn.Rect().anchorMin = drawn.Rect().anchorMax = {0, 0};
        drawn.Rect().pivot = {1, 0};
        drawn.SetRaycastTarget(false);
        drawn.MoveToFirst(); // under the truck's rear
        placeholderTrailerWidth = drawn.Rect().sizeDelta.x;
    }
    return &view;
}

// Tries the city's own picture first and, if that is unset or not found, one built from type,
// layer and time of day, such as "city/star_back_night". The result is null when that one is not
// found either.
const Engine::Sprite* City::Picture(const std::string& own, const char* layer, bool night) const {
    const Engine::Scene* scene = GetScene();
    const Engine::Assets* assets = scene != nullptr ? scene->GetAssets() : nullptr;
    if (assets == nullptr || cityData == nullptr) {
        return nullptr;
    }
    if (!own.empty()) {
        if (const Engine::Sprite* found = assets->Sprites().Find(own)) {
            return found;
        }
        // A named picture that is not found is only a warning, as the common picture for the type
        // is tried next.
        ExtensionMethods::ThisObjectLogWarning(*this, "No picture " + own + " for " + cityData->name);
    }
    const std::string name =
        std::string("city/") + TypeWord(cityData->cityType) + "_" + layer + (night ? "_night" : "_day");
    return assets->Sprites().Find(name);
}

// Runs on each tick, so an open screen changes between day and night pictures by itself.
void City::ShowPictures(Engine::DateTime utcNow) {
    if (cityData == nullptr) {
        return;
    }
    const bool night = cityData->IsNightTime(utcNow);
    if (Engine::Image* back = background.Get()) {
        // A city with a day picture but no night one gets the common night picture of its type at
        // night, not its own day picture.
        back->SetSprite(Picture(night ? cityData->backgroundNight : cityData->background, "back", night));
    }
    if (Engine::Image* front = foreground.Get()) {
        front->SetSprite(Picture(night ? cityData->foregroundNight : cityData->foreground, "front", night));
    }
}

// Called from Load only, so a callback set or cleared afterwards shows its effect at the next
// Load.
void City::ShowButtons() {
    if (Engine::Button* shop = shopButton.Get()) {
        shop->SetActive(static_cast<bool>(openShop));
    }
    if (Engine::Button* ads = adsButton.Get()) {
        ads->SetActive(static_cast<bool>(openWatchAds));
    }
}

} // namespace Kivvy
