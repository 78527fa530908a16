/*
 * Shows one truck as a card and keeps it current while the truck drives. Assign borrows the
 * truck's view and picks one of three looks from its state flags; Clear hands the view back. While
 * the card is on the road, Update drives Step, which moves the shine, refreshes fill and
 * countdown, and switches to the idle look on arrival. The state field ties this together: Step
 * runs by it, LocationText chooses its city by it, and the sort functions use it to put inactive
 * cards last.
 */
#include "fleet/FleetTruckCard.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "fleet/FleetGrid.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "fleet/TruckViewSlot.h"
#include "shell/Game.h"
#include "shell/TimeFormat.h"
#include "ui/ProgressBar.h"
#include "world/CityData.h"
#include "world/EnRoute.h"
#include "world/EnRouteBackgroundSetter.h"

namespace Kivvy {

// Has to run before the first Clear, which returns views to the container stored here. The
// container is read once, so Game::CreateTruckViews must already have made it.
void FleetTruckCard::Init(Game& controller) {
    game = Engine::Weak<Game>(&controller);
    if (EnRouteBackgroundSetter* backdrop = enRouteBackground.Get()) {
        backdrop->Initialize(controller.Context().enRouteBackgroundData);
    }
    hiddenTrucksParent = controller.truckViewContainer;
    progressBar.time = progressBar.startPosition;
}

void FleetTruckCard::Assign(Truck* shown, std::function<void(FleetTruckCard&)> handler) {
    // Returns the previous truck's view before a new one moves in. Clear also hides the card and
    // drops the click handler, so both are set again further down; a null truck therefore leaves a
    // previously filled card hidden and empty.
    if (truck) {
        Clear();
    }
    if (shown == nullptr) {
        Engine::Log::Error("[FleetTruckCard] Truck cannot be null");
        return;
    }
    // A reused card starts over: the countdown of the previous truck must not hold back this one's text.
    shownArrivalMinutes = -1;
    hasArrivalText = false;
    SetActive(true);
    onCardClick = std::move(handler);
    // Set before any of the Show methods run, because they read the truck from this field and not
    // from a parameter.
    truck = Engine::Weak<Truck>(shown);
    TruckViewSlot::Take(shown, truckParent.Get());
    shown->HideRefuelVehicle(); // a card is no filling station: the helper would spill out of it
    if (Engine::Text* name = truckNameText.Get()) {
        name->SetText(shown->vehicleName);
    }
    // InCity is tested first, so it wins if both flags are set; a truck with neither flag counts
    // as inactive.
    const TruckState flags = shown->State();
    if (HasFlag(flags, TruckState::InCity)) {
        ShowIdle();
    } else if (HasFlag(flags, TruckState::EnRoute)) {
        ShowOnRoad();
    } else {
        ShowInactive();
    }
}

void FleetTruckCard::Clear() {
    // A view that another card or screen has taken meanwhile is theirs now: leave its look alone too.
    if (Truck* held = truck.Get(); held != nullptr && held->View() != nullptr &&
                                   held->View()->Parent() == truckParent.Get()) {
        TruckViewSlot::GiveBack(held, truckParent.Get(), hiddenTrucksParent.Get());
        held->StopDrivingAnimation();
    }
    truck.Reset();
    SetActive(false);
    onCardClick = nullptr;
}

void FleetTruckCard::SetFrameBackground(const Engine::Sprite* sprite) {
    if (Engine::Image* frame = frameImage.Get(); frame != nullptr && sprite != nullptr) {
        frame->SetSprite(sprite);
    }
}

void FleetTruckCard::OnCardClick() {
    if (onCardClick) {
        onCardClick(*this);
    }
}

void FleetTruckCard::ShowCargo() {
    // A truck that no longer exists counts as capacity 0 for each cargo type, which writes "0" and
    // hides the slot.
    const Truck* shown = truck.Get();
    for (CargoComponentPairs& pair : cargoPairs) {
        const int capacity = shown != nullptr ? shown->GetCargoCapacity(pair.cargoType) : 0;
        if (Engine::Text* amount = pair.amountText.Get()) {
            amount->SetText(std::to_string(capacity));
        }
        if (Engine::Node* slot = pair.cargoParentObject.Get()) {
            slot->SetActive(capacity > 0);
        }
    }
    if (Engine::Node* block = cargoParent.Get()) {
        block->SetActive(true);
    }
}

void FleetTruckCard::SetGrey(bool grey) {
    for (const Engine::Weak<Engine::Node>& root : objectsWithImagesToGreyOut) {
        if (Engine::Node* node = root.Get()) {
            // Inactive images are included so that a part hidden now has the right tint when it is
            // switched on later. Going back sets plain white, so a different tint given to these
            // images elsewhere would be lost.
            for (Engine::Image* image : node->FindAllInChildren<Engine::Image>(Engine::IncludeInactive::Yes)) {
                image->SetColor(grey ? blackAndWhiteMaterial : Engine::Color::White());
            }
        }
    }
    // The truck's body is reset only on the way out of grey; greying itself tints nothing but the
    // images under the listed roots.
    if (!grey) {
        if (Truck* shown = truck.Get()) {
            shown->SetDefaultBodyMaterial();
        }
    }
}

void FleetTruckCard::ShowIdle() {
    const Truck* shown = truck.Get();
    const CityData* city = shown != nullptr ? shown->CurrentCity() : nullptr;
    ShowStanding(FleetCategory::Idle, city != nullptr ? FleetGrid::Upper(city->name) : "");
}

void FleetTruckCard::ShowOnRoad() {
    // A reused card may still be grey from an inactive truck.
    SetGrey(false);
    Truck* shown = truck.Get();
    if (EnRouteBackgroundSetter* backdrop = enRouteBackground.Get()) {
        backdrop->SetActive(true);
        if (CityData* city = shown != nullptr ? EnRoute::BackdropCity(*shown) : nullptr) {
            // A season set on the city wins; only the NOT_PROVIDED_SEASON marker makes the
            // backdrop derive one from the coordinates. Without a controller there is no clock to
            // ask, and the scene is shown as day.
            const std::string season = city->season != EnRoute::NOT_PROVIDED_SEASON
                                           ? city->season
                                           : backdrop->GetSeasonNameByLatitudeAndLongitude(city->latitude,
                                                                                          city->longitude);
            const Game* controller = game.Get();
            backdrop->SetBackgroundBySeasonName(season, controller != nullptr && city->IsNightTime(controller->UtcNow()));
        }
        backdrop->StartMovingBackground(EnRouteBackgroundSetter::SPEED_PROPERTY, true);
    }
    if (Engine::Node* ribbon = cityNameRibbonObject.Get()) {
        ribbon->SetActive(false);
    }
    if (Engine::Node* bar = progressBar.progressParent.Get()) {
        bar->SetActive(true);
    }
    state = FleetCategory::OnRoad;
    // Fills the bar and the countdown at once, so the card does not show the previous truck's
    // values until the next Step.
    UpdateProgress();
    if (shown != nullptr) {
        shown->StartDrivingAnimation();
    }
}

void FleetTruckCard::ShowInactive() {
    ShowStanding(FleetCategory::Inactive, REACTIVATE_TEXT);
}

// Idle and inactive cards look alike: the ribbon with a text instead of the moving road, grey when inactive.
void FleetTruckCard::ShowStanding(FleetCategory standing, const std::string& ribbonText) {
    ShowCargo();
    SetGrey(standing == FleetCategory::Inactive);
    if (Engine::Node* bar = progressBar.progressParent.Get()) {
        bar->SetActive(false);
    }
    if (EnRouteBackgroundSetter* backdrop = enRouteBackground.Get()) {
        backdrop->SetActive(false);
    }
    if (Engine::Node* ribbon = cityNameRibbonObject.Get()) {
        ribbon->SetActive(true);
    }
    if (Engine::Text* label = cityNameText.Get()) {
        label->SetText(ribbonText);
    }
    // Leaving OnRoad is what stops Step from moving the shine and the countdown. Of the shown
    // paths only Assign leads back to the road look, so a standing card whose truck departs needs
    // a new Assign.
    state = standing;
    if (Truck* shown = truck.Get()) {
        shown->StopDrivingAnimation();
        shown->HideRefuelVehicle();
    }
}

void FleetTruckCard::UpdateProgress() {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    const float remaining = shown->RemainingTime();
    const float travelled = shown->truckData != nullptr ? shown->truckData->totalSecondsTraveling : 0.0f;
    if (ProgressBar* bar = progressBar.progressRect.Get()) {
        bar->SetRatio(FleetGrid::TripFill(travelled, remaining));
    }
    // NaN needs its own test because std::max(NaN, 0) returns NaN, and casting that to int is
    // undefined.
    const float left = std::isnan(remaining) ? 0.0f : std::max(remaining, 0.0f);
    const int minutes = static_cast<int>(std::floor(left / 60));
    // The label is rewritten only when the whole minute changes: 125 s and 121 s both give minute
    // 2, and 119 s gives 1 and a new text. The fill above is still updated on each call.
    if (!hasArrivalText || minutes != shownArrivalMinutes) {
        if (Engine::Text* text = progressBar.progressText.Get()) {
            text->SetText("ARRIVAL IN: " + TimeFormat::Compact(left));
        }
        shownArrivalMinutes = minutes;
        hasArrivalText = true;
    }
}

void FleetTruckCard::Step(float seconds) {
    if (state != FleetCategory::OnRoad) {
        return;
    }
    progressBar.time += progressBar.speed * seconds;
    // With the default values the shine runs from -12 to 60 at 40 pixels per second, so one pass
    // takes about 1.8 s. The overshoot is dropped, and each pass starts exactly at startPosition.
    if (progressBar.time > progressBar.loopDuration) {
        progressBar.time = progressBar.startPosition;
    }
    if (Engine::Node* shine = progressBar.effectImage.Get()) {
        // Floored to keep the shine on whole art pixels, while time itself keeps its fraction so
        // that slow steps still add up.
        shine->Rect().anchoredPosition.x = std::floor(progressBar.time);
    }
    UpdateProgress();
    // Checked after the progress update. ShowIdle changes the state, so this switch happens once
    // per trip and later steps return at the top.
    if (Truck* shown = truck.Get(); shown != nullptr && HasFlag(shown->State(), TruckState::InCity)) {
        ShowIdle();
    }
}

void FleetTruckCard::Update() { Step(Clock().DeltaTime()); }

// On the road the card is placed by its final city, otherwise by the current one, even when the
// ribbon reads REACTIVATE. Only the road case is upper case, which does not affect sorting because
// CompareText folds ASCII letters.
std::string FleetTruckCard::LocationText() const {
    const Truck* shown = truck.Get();
    if (shown == nullptr) {
        return "";
    }
    if (state == FleetCategory::OnRoad) {
        const CityData* last = shown->FinalCity();
        return last != nullptr ? FleetGrid::Upper(last->name) : "";
    }
    const CityData* city = shown->CurrentCity();
    return city != nullptr ? city->name : "";
}

namespace {

// Inactive cards last; 0 when the rule decides.
int InactiveLast(const FleetTruckCard& a, const FleetTruckCard& b) {
    const bool first = a.State() == FleetTruckCard::FleetCategory::Inactive;
    const bool second = b.State() == FleetTruckCard::FleetCategory::Inactive;
    // The result has the sign of a three-way comparison: 1 puts the inactive card a behind b, and
    // two cards that are both inactive or both active fall through to the next rule.
    return first == second ? 0 : first ? 1 : -1;
}

std::string NameOf(const FleetTruckCard& card) {
    const Truck* shown = card.ShownTruck();
    return shown != nullptr ? shown->vehicleName : "";
}

// The last word between cards the rule holds equal, so that the order never hangs on where cards stood before.
int ByUid(const FleetTruckCard& a, const FleetTruckCard& b) {
    const std::string first = a.ShownTruck() != nullptr ? a.ShownTruck()->uid : "";
    const std::string second = b.ShownTruck() != nullptr ? b.ShownTruck()->uid : "";
    return first.compare(second) < 0 ? -1 : first == second ? 0 : 1;
}

} // namespace

int FleetTruckCard::SortByName(const FleetTruckCard& a, const FleetTruckCard& b) {
    if (const int order = InactiveLast(a, b); order != 0) {
        return order;
    }
    if (const int order = FleetGrid::CompareText(NameOf(a), NameOf(b)); order != 0) {
        return order;
    }
    return ByUid(a, b);
}

// Compares in the order inactive last, location, name, uid. Trucks in the same city thus appear by
// name, and the uid settles equal names.
int FleetTruckCard::SortByLocation(const FleetTruckCard& a, const FleetTruckCard& b) {
    if (const int order = InactiveLast(a, b); order != 0) {
        return order;
    }
    if (const int order = FleetGrid::CompareText(a.LocationText(), b.LocationText()); order != 0) {
        return order;
    }
    if (const int order = FleetGrid::CompareText(NameOf(a), NameOf(b)); order != 0) {
        return order;
    }
    return ByUid(a, b);
}

} // namespace Kivvy
