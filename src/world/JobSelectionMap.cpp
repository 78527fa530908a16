/*
 * Runs the screen where a truck standing in a city is given jobs and a route. Loading moves the
 * city's jobs into the screen's own list, which feeds a pool of cards; hiding the screen gives
 * back whatever is not aboard the truck. Clicks on cards load or unload the truck, clicks on map
 * dots extend or undo the route, and both end in UpdateLabels, which quotes the trip. Driving off
 * pays that stored quote, so it has to be renewed after every change of load or route. Meanwhile
 * each frame moves the arrows that point at destinations outside the map window.
 */
#include "world/JobSelectionMap.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Clock.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "fleet/Truck.h"
#include "fleet/TruckView.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/TimeFormat.h"
#include "ui/AudioManager.h"
#include "ui/DialogSystem.h"
#include "world/Cargo.h"
#include "world/CargoSelector.h"
#include "world/CityData.h"
#include "world/EnRoute.h"
#include "world/JobSystem.h"
#include "world/Map.h"
#include "world/MapData.h"
#include "world/WorldContent.h"

namespace Kivvy {
namespace {

// The colour tag opened here is closed by Tick, which appends the time and the end tag.
constexpr const char* REFRESH_COUNTDOWN_PREFIX = "New jobs in:\n<color=#45d345>";
// Init raises the blink duration to at least this, because UpdateArrows divides by it.
constexpr float MIN_BLINK_DURATION = 0.01f;

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::Instance()) {
        (void)audio->PlaySound(name);
    }
}

// Electric vehicles get an empty name, which Load takes as nothing to play.
std::string_view StartSoundName(VehicleStartSound sound) {
    switch (sound) {
    case VehicleStartSound::Pickup:
        return "EngineStartsPickup";
    case VehicleStartSound::Truck:
        return "EngineStartsTruck";
    case VehicleStartSound::Tractor:
        return "EngineStartsTractor";
    case VehicleStartSound::Horse:
        return "EngineStartsHorse";
    case VehicleStartSound::Electric:
        break;
    }
    return {};
}

// The rect a canvas node covers on screen, in pixels from the top-left.
Engine::FloatRect ScreenRectOf(const Engine::Scene& scene, const Engine::Node& node) {
    // Starting from the infinities lets the first corner set all four limits. Corners spanning
    // (10, 20) to (110, 70) give x 10, y 20, width 100 and height 50.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Engine::Vector2 corner : node.WorldCorners()) {
        const Engine::Vector2 screen = scene.WorldToScreen(node, corner);
        minX = std::min(minX, screen.x);
        minY = std::min(minY, screen.y);
        maxX = std::max(maxX, screen.x);
        maxY = std::max(maxY, screen.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// All four edges count as inside.
bool Contains(const Engine::FloatRect& rect, Engine::Vector2 point) {
    return point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;
}

} // namespace

JobSelectionMap::JobSelectionMap(std::string name) : MapBase(std::move(name)) {}

JobSelectionMap::~JobSelectionMap() = default;

// Before a game is attached the time comes from GameTime, so callers get a usable time either way.
Engine::DateTime JobSelectionMap::Now() const {
    const Game* controller = game.Get();
    return controller != nullptr ? controller->UtcNow() : GameTime::UtcNow(nullptr);
}

void JobSelectionMap::Init(Game& owner) {
    MapBase::Init(owner);
    // Hide passes this node to ReturnView for the jobs that go back to the city.
    hiddenObjectsParent = owner.truckViewContainer;
    destinationBlinkDuration = std::max(destinationBlinkDuration, MIN_BLINK_DURATION);
}

void JobSelectionMap::Show() {
    MapBase::Show();
    if (Engine::Node* cover = mapCover.Get(); cover != nullptr && cover->ActiveSelf()) {
        // Remembers that this screen switched the cover off, so that Hide brings back only a cover
        // that was showing before.
        coverWasShown = true;
        cover->SetActive(false);
    }
}

// Opens the screen for a city and a truck, which may be null, and starts a new route at the city's
// dot. A null city leaves the former state untouched.
void JobSelectionMap::Load(CityData* city, Truck* newTruck) {
    if (city == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "the city data is null");
        return;
    }
    // Must come before routeSegments is cleared, since it walks the old route to take its
    // highlights off the map.
    SelectRouteOnMap(false);
    truck = newTruck;
    cityData = city;
    // The map is shared with the world map, where the dot may be pressed; here it is only a route stop.
    SetUnlockCityTutorialDotInvokable(false);
    routeSegments.clear();
    Map* shown = map.Get();
    MapDot* origin = shown != nullptr ? shown->DotOf(*city) : nullptr;
    // The origin is the first route entry. If the map has no dot for the city the route stays
    // empty, and OnMapDotClick then ignores clicks.
    if (origin != nullptr) {
        routeSegments.push_back(origin);
        shown->CenterOnMapDot(*origin);
        SelectRouteOnMap(true);
    }
    if (truck != nullptr) {
        const std::string_view sound = StartSoundName(truck->vehicleStartSound);
        if (!sound.empty()) {
            PlaySound(sound);
        }
    }
    LoadBase();
}

// Reopens the screen with the city, truck and route it already has. Hide took the route's
// highlights off the map but kept its entries, so they are drawn again here.
void JobSelectionMap::Load() {
    if (cityData == nullptr) {
        return;
    }
    SelectRouteOnMap(true);
    LoadBase();
}

void JobSelectionMap::LoadBase() {
    Game* owner = GetGame();
    if (cityData == nullptr || owner == nullptr) {
        return;
    }
    layoverLimit = cityData->CurrentNumberOfMaxLayovers(owner->saveData.isVIP);
    // The origin alone is one entry, and a trip needs at least one stop beyond it.
    SetDriveOffPossible(truck != nullptr && routeSegments.size() > 1);
    // A second load lists the jobs afresh, never twice: what the screen still lists goes back to the city's list
    // first, except what rides on a truck, which the truck lists again.
    for (const CargoHandle& job : cargos) {
        // The search keeps a job that the city already lists from being added a second time.
        if (job && (job->cargoData.vehicleId.value_or("").empty()) &&
            std::find(cityData->cargo.begin(), cityData->cargo.end(), job) == cityData->cargo.end()) {
            cityData->cargo.push_back(job);
        }
    }
    cargos.clear();
    if (truck != nullptr) {
        RefreshCityHighlights();
        for (Cargo* job : truck->AllCargo()) {
            cargos.emplace_back(job);
        }
    }
    for (const CargoHandle& job : cityData->cargo) {
        if (job) {
            cargos.push_back(job);
        }
    }
    // The jobs now live in the screen's list. Emptying the city's list also makes it a signal: if
    // it holds anything later, new jobs came while the screen was open, and both Hide and
    // CityCargoOnScreen rely on that.
    cityData->cargo.clear();
    // Sorting comes before the cards are filled, because card i shows job i.
    SortCargos();
    RefreshCargoSelectors();
    UpdateLabels();
    // Fills in the countdown at once instead of at the next regular tick.
    Tick(Now());
    if (Engine::ScrollView* list = scrollRect.Get()) {
        // The list cannot be scrolled until the tutorial is finished.
        list->SetScrollEnabled(owner->saveData.tutorialFinished);
        list->SetHorizontalNormalizedPosition(0);
        list->SetVerticalNormalizedPosition(1);
    }
}

// Puts the jobs in bands, ordered by cargo type within each: aboard the truck, loadable, layover,
// and last those the truck has no room type for. For type 2 the keys are -8, 2, 92 and 102. The
// bands stay apart as long as type numbers are below 10. Capacity is tested first, so without a
// truck every job falls in the last band.
int JobSelectionMap::SortKey(const Cargo& job) const {
    const int type = static_cast<int>(job.CargoType());
    if (truck == nullptr || truck->GetCargoCapacity(job.CargoType()) <= 0) {
        return type + 100;
    }
    if (truck->ContainsCargo(job)) {
        return type - 10;
    }
    if (cityData != nullptr && job.IsLayover(*cityData)) {
        return type + 90;
    }
    return type;
}

void JobSelectionMap::SortCargos() {
    // Empty handles have to go first, as the comparison dereferences both sides. The stable sort
    // then keeps jobs with equal keys in their former order.
    std::erase_if(cargos, [](const CargoHandle& job) { return !job; });
    std::stable_sort(cargos.begin(), cargos.end(), [this](const CargoHandle& a, const CargoHandle& b) {
        return SortKey(*a) < SortKey(*b);
    });
}

// Matches the cards to the job list. Cards are reused and never destroyed here: with five cards
// and three jobs, three are loaded and two are hidden. The city must be set, because each card is
// loaded with it.
void JobSelectionMap::RefreshCargoSelectors() {
    std::erase_if(cargos, [](const CargoHandle& job) { return !job; });
    // Removing cards that no longer exist lets the loop below use each one without a null check.
    std::erase_if(selectors, [](const Engine::Weak<CargoSelector>& card) { return !card; });
    Engine::Node* list = cargoContainer.Get();
    while (selectors.size() < cargos.size() && list != nullptr && cargoSelector) {
        CargoSelector& card = cargoSelector(*list);
        // The handlers are attached once, when the card is made. Reusing the card for another job
        // adds no second handler, so one click is handled once.
        selectorLinks.push_back(card.onCargoSelection.Add([this](CargoSelector& clicked) { SelectCargo(clicked); }));
        selectorLinks.push_back(card.onDeleteLayover.Add([this](Cargo& job) { OnLayoverCargoDelete(job); }));
        selectors.emplace_back(card);
    }
    activeSelectorCount = 0;
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        CargoSelector* card = selectors[i].Get();
        const bool used = i < cargos.size();
        card->SetActive(used);
        if (!used) {
            continue;
        }
        card->Load(*cargos[i], truck, *cityData);
        // The position among the siblings follows the sorted list, whatever order the cards were
        // created in.
        card->SetSiblingIndex(static_cast<int>(i));
        ++activeSelectorCount;
    }
}

// The result has the order of the sorted jobs, so its front is the first job on the screen.
std::vector<CargoSelector*> JobSelectionMap::ActiveSelectors() const {
    std::vector<CargoSelector*> active;
    for (const auto& card : selectors) {
        if (CargoSelector* present = card.Get(); present != nullptr && present->ActiveSelf()) {
            active.push_back(present);
        }
    }
    return active;
}

// Cards in the Selected state are left out, since their job is on the truck and takes no place in
// the city. The city must be set.
int JobSelectionMap::ActiveLayoverCards() const {
    // Every job waiting here on the way counts, also one the truck cannot carry: the limit is what the city holds.
    int count = 0;
    for (const CargoSelector* card : ActiveSelectors()) {
        const Cargo* job = card->GetCargo();
        if (job != nullptr && card->State() != CargoState::Selected && job->IsLayover(*cityData)) {
            ++count;
        }
    }
    return count;
}

// Toggles a job between truck and city. The results of loading and unloading are not looked at;
// reloading the card afterwards shows what really happened, including a refusal.
void JobSelectionMap::SelectCargo(CargoSelector& selector) {
    Cargo* job = selector.GetCargo();
    if (job == nullptr || truck == nullptr || cityData == nullptr) {
        return;
    }
    switch (selector.State()) {
    case CargoState::Selected:
        // An unloaded layover job stays in this city and needs one of its layover places. With a
        // limit of 3 and three already waiting it remains aboard; with two waiting it is unloaded.
        // Other jobs have no such limit.
        if (!job->IsLayover(*cityData)) {
            (void)truck->UnloadCargo(*job);
        } else if (ActiveLayoverCards() < layoverLimit) {
            (void)truck->UnloadCargo(*job);
        }
        break;
    case CargoState::Unselected:
    case CargoState::Layover:
        (void)truck->LoadCargo(*job);
        break;
    case CargoState::Unavailable:
        break;
    }
    // The card shows what the truck now holds, its layover band included.
    selector.Load(*job, truck, *cityData);
    // The marked destinations are those of the cargo aboard, so they change with each load or
    // unload.
    RefreshCityHighlights();
    UpdateLabels();
    PlaySound("MenuClick");
}

bool JobSelectionMap::IsListed(const Cargo& job) const {
    return std::any_of(cargos.begin(), cargos.end(), [&job](const CargoHandle& listed) { return listed.Get() == &job; });
}

// Asks before deleting, and only for a layover job that this screen lists.
void JobSelectionMap::OnLayoverCargoDelete(Cargo& job) {
    if (cityData == nullptr || !job.IsLayover(*cityData) || !IsListed(job)) {
        return;
    }
    // The screen and the job may both be gone by the time the button is pressed. The callback
    // therefore holds a weak reference and a handle, and DeleteLayover checks the handle again.
    ButtonData confirm{false,
                       "Delete",
                       ButtonColor::Green,
                       [self = Engine::Weak<JobSelectionMap>(this), handle = CargoHandle(&job)] {
                           if (JobSelectionMap* screen = self.Get()) {
                               screen->DeleteLayover(handle);
                           }
                       },
                       {},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::Close};
    DialogSystem::CenteredTextDialog("Delete layover job", nullptr, "Are you sure you want to delete this layover job?",
                                     {DialogSystem::CANCEL_BUTTON, std::move(confirm)});
}

void JobSelectionMap::DeleteLayover(const CargoHandle& handle) {
    Cargo* job = handle.Get();
    if (job == nullptr || cityData == nullptr) {
        return;
    }
    // The job may ride on another truck in the city than the selected one, so all of them are
    // searched. It has to leave its truck before it is cleaned up.
    for (const Engine::Weak<Truck>& there : cityData->trucks) {
        if (Truck* standing = there.Get(); standing != nullptr && standing->ContainsCargo(*job)) {
            (void)standing->UnloadCargo(*job);
            break;
        }
    }
    // The list is cleared of the job while its pointer is still good for comparing; CleanUpCargo
    // comes after.
    std::erase_if(cargos, [job](const CargoHandle& listed) { return listed.Get() == job; });
    if (Game* owner = GetGame(); owner != nullptr && owner->Jobs() != nullptr) {
        (void)owner->Jobs()->CleanUpCargo(handle);
    }
    UpdateLabels();
    RefreshCargoSelectors();
    // Its destination may have been the last one marked.
    if (truck != nullptr) {
        RefreshCityHighlights();
    }
}

// Extends the route to the clicked city by the shortest way over unlocked cities. A click on the
// last stop takes back the latest extension instead.
void JobSelectionMap::OnMapDotClick(MapDot& dot) {
    if (truck == nullptr || routeSegments.empty() || dot.city == nullptr) {
        return;
    }
    if (!dot.city->unlocked) {
        ExtensionMethods::ThisObjectLogError(*this, "Cannot enter a locked city");
        return;
    }
    if (&dot == routeSegments.back()) {
        // If the origin is the only entry there is nothing to remove, and the undo merely
        // refreshes the labels.
        OnUndoClick();
        return;
    }
    MapDot* last = routeSegments.back();
    const std::optional<std::vector<CityData*>> path = last->city->ShortestUnlockedRoute(*dot.city);
    // Both a missing result and an empty path mean that there is nothing to append.
    if (!path || path->empty()) {
        ExtensionMethods::ThisObjectLogWarning(*this, "No route exists that connects " + last->city->name + " with " +
                                                          dot.city->name);
        return;
    }
    AddCitiesToSelectedRoute(*path);
    UpdateLabels();
}

void JobSelectionMap::AddCitiesToSelectedRoute(const std::vector<CityData*>& path) {
    Map* shown = map.Get();
    if (shown == nullptr) {
        return;
    }
    // A null entry marks where one click's stops begin, so that an undo removes them together.
    // With the path B, C the route [A] becomes [A, null, B, C].
    routeSegments.push_back(nullptr);
    for (CityData* city : path) {
        MapDot* dot = shown->DotOf(*city);
        if (dot == nullptr) {
            continue;
        }
        // Right after the marker the previous stop is the entry before it: for B that is A, and
        // for C it is simply B.
        CityData* previous = routeSegments[routeSegments.size() - 1] != nullptr
                                 ? routeSegments.back()->city
                                 : routeSegments[routeSegments.size() - 2]->city;
        routeSegments.push_back(dot);
        if (routeOnMap) {
            dot->Select();
            SetRoadSelected(*previous, *city, true);
        }
    }
}

// Removes the stops of the last click together with their marker. From [A, null, B, C] it drops C
// and the road to B, then B, the marker and the road to A, and ends at [A]. The origin stays,
// since the loop needs two entries.
void JobSelectionMap::OnUndoClick() {
    while (routeSegments.size() >= 2) {
        MapDot* removed = routeSegments.back();
        routeSegments.pop_back();
        if (routeOnMap && removed != nullptr) {
            removed->Deselect();
        }
        const bool clickStart = routeSegments.back() == nullptr;
        if (clickStart) {
            // The marker is popped before the road is unmarked, so that the back of the list is
            // the stop the removed one was reached from.
            routeSegments.pop_back();
        }
        if (routeOnMap && removed != nullptr && !routeSegments.empty() && routeSegments.back() != nullptr) {
            SetRoadSelected(*removed->city, *routeSegments.back()->city, false);
        }
        if (clickStart) {
            break;
        }
    }
    UpdateLabels();
}

// Does nothing when the two cities share no edge or the map has no line for it.
void JobSelectionMap::SetRoadSelected(CityData& from, CityData& to, bool selected) {
    Map* shown = map.Get();
    CityEdge* edge = from.edges.Find(to);
    MapLine* line = shown != nullptr && edge != nullptr ? shown->LineOf(*edge) : nullptr;
    if (line == nullptr) {
        return;
    }
    if (selected) {
        line->Select();
    } else {
        line->Deselect();
    }
}

void JobSelectionMap::SelectRouteOnMap(bool selected) {
    // The flag records whether the route is drawn, so repeated calls with the same value have no
    // effect. While it is false, adding and undoing stops change the list but not the map.
    if (routeOnMap == selected) {
        return;
    }
    routeOnMap = selected;
    MapDot* previous = nullptr;
    for (MapDot* dot : routeSegments) {
        // Markers are skipped without resetting the previous dot, so the road between the stops of
        // two clicks is covered too.
        if (dot == nullptr) {
            continue;
        }
        if (selected) {
            dot->Select();
        } else {
            dot->Deselect();
        }
        if (previous != nullptr) {
            SetRoadSelected(*previous->city, *dot->city, selected);
        }
        previous = dot;
    }
}

// The route as the truck takes it: origin included, click markers left out.
std::vector<CityData*> JobSelectionMap::SelectedRoute() const {
    std::vector<CityData*> route;
    for (const MapDot* dot : routeSegments) {
        if (dot != nullptr) {
            route.push_back(dot->city);
        }
    }
    return route;
}

// The hint button is active exactly when driving off is not possible.
void JobSelectionMap::SetDriveOffPossible(bool possible) {
    if (Engine::Button* drive = confirmButton.Get()) {
        drive->SetInteractable(possible);
    }
    if (Engine::Button* hint = hiddenHintButton.Get()) {
        hint->SetActive(!possible);
    }
}

// Zero is white with a plus, a gain green with a plus, a loss red with a minus.
std::string JobSelectionMap::ProfitText(std::int64_t diff) {
    const char* color = diff == 0 ? "\"white\"" : diff > 0 ? "\"green\"" : "\"red\"";
    const char* sign = diff < 0 ? "-" : "+";
    // The amount is shown in single precision, as the quote is reckoned.
    const float amount = std::abs(static_cast<float>(diff));
    return std::string("<color=") + color + "><sprite=2>" + sign +
           ExtensionMethods::FormatNumber(static_cast<double>(amount), 0) + "</color>";
}

// Besides the texts this renews distance, travelTime, tripCost and tripProfit, which
// OnDriveOffClick charges and reports without quoting again. It must therefore run after each
// change of cargo or route.
void JobSelectionMap::UpdateLabels() {
    for (const CargoComponentData& component : cargoComponents) {
        // Cargo types the truck cannot carry have their counter hidden.
        const bool shown = truck != nullptr && truck->GetCargoCapacity(component.cargoType) > 0;
        if (Engine::Node* container = component.cargoCapacityContainer.Get()) {
            container->SetActive(shown);
        }
        if (Engine::Text* text = component.cargoCapacityText.Get(); text != nullptr && shown) {
            text->SetText(std::to_string(truck->GetLoadedCargoCount(component.cargoType)) + " / " +
                          std::to_string(truck->GetCargoCapacity(component.cargoType)));
        }
    }
    if (truck == nullptr) {
        if (Engine::Text* duration = durationText.Get()) {
            duration->SetText(TimeFormat::Clock(0.0f));
        }
        if (Engine::Text* profit = profitText.Get()) {
            // The literal is split because a 0 written directly after the escape would be read as
            // another hex digit of it.
            profit->SetText("+\xC2\xA9" "0");
        }
        SetDriveOffPossible(false);
        return;
    }
    std::map<CurrencyType, std::int64_t> routeRewards;
    const RouteQuote quote = truck->SimulateRoute(SelectedRoute(), routeRewards);
    distance = quote.distance;
    travelTime = quote.travelTime;
    tripCost = quote.cost;
    tripProfit = quote.profit;
    if (Engine::Text* duration = durationText.Get()) {
        duration->SetText(TimeFormat::Clock(travelTime));
    }
    if (Engine::Text* profit = profitText.Get()) {
        // The label shows what is left after the cost: a profit of 500 and a cost of 120 give +380
        // in green.
        profit->SetText(ProfitText(tripProfit.Amount - tripCost.Amount));
    }
    SetDriveOffPossible(routeSegments.size() > 1);
}

void JobSelectionMap::Tick(Engine::DateTime utcNow) {
    MapBase::Tick(utcNow);
    if (Engine::Text* countdown = cargoRefreshCountdownLabel.Get(); countdown != nullptr && cityData != nullptr) {
        countdown->SetText(REFRESH_COUNTDOWN_PREFIX + TimeFormat::Clock(cityData->nextJobsUtc - utcNow) + "</color>");
    }
}

void JobSelectionMap::OnDriveOffClick() {
    Game* owner = GetGame();
    if (owner == nullptr || truck == nullptr || cityData == nullptr) {
        return;
    }
    // Checked ahead of StartRoute, because payment follows the departure. A truck that fails to
    // start thus costs nothing.
    if (!owner->PlayerWallet().HasEnoughCurrency(tripCost, true)) {
        return;
    }
    if (!truck->StartRoute(SelectedRoute(), owner->UtcNow())) {
        return;
    }
    // These are the figures of the last UpdateLabels, the same ones the player saw.
    Analytics::LogJobStarted(*truck, *cityData, distance, travelTime, tripCost, tripProfit);
    const TruckView* view = truck->View();
    // The booking is filed under the name of the truck's view, or under its uid when it has no
    // view.
    const std::string contextId = view != nullptr ? view->Name() : truck->uid;
    if (!owner->PlayerWallet().SubstractCurrency(tripCost, Analytics::Sink::Job, contextId)) {
        // The wallet held the cost a moment ago; a refusal now is a fault, said plainly.
        ExtensionMethods::ThisObjectLogError(*this, "The trip cost " + tripCost.ToString() + " of " +
                                                        truck->vehicleName + " could not be paid");
    }
    ShowEnRouteScreen();
}

void JobSelectionMap::ShowEnRouteScreen() {
    // The road screen follows the truck that just left; it makes itself the root of the stack.
    Game* owner = GetGame();
    Truck* driving = truck;
    if (owner != nullptr && driving != nullptr) {
        if (EnRoute* road = owner->ShowScreen<EnRoute>()) {
            road->Load(*driving);
            return;
        }
    }
    // Without a road screen, the screen beneath takes over; with nothing beneath, this one only closes.
    if (owner != nullptr && owner->activeScreen.Get() == this && owner->screenStack.size() > 1) {
        owner->NavigateBack(false);
        return;
    }
    // Closing by hand also means leaving the stack, and giving up the place of active screen if
    // this one holds it.
    Hide(false);
    if (owner != nullptr) {
        std::erase_if(owner->screenStack, [this](const Engine::Weak<Screen>& entry) { return entry.Get() == this; });
        if (owner->activeScreen.Get() == this) {
            owner->activeScreen.Reset();
        }
    }
}

// Names the price and asks first; nothing is paid until RefreshJobs runs. The weak reference
// covers a screen that is gone when the button is pressed.
void JobSelectionMap::OnJobRefreshClick() {
    ButtonData confirm{false,
                       "Refresh",
                       ButtonColor::Yellow,
                       [self = Engine::Weak<JobSelectionMap>(this)] {
                           if (JobSelectionMap* screen = self.Get()) {
                               screen->RefreshJobs();
                           }
                       },
                       {},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::Close};
    DialogSystem::CenteredTextDialog("Refresh jobs",
                                     nullptr,
                                     "Refreshing jobs costs " + JOB_REFRESH_ZINDO_COST.ToString() +
                                         ". Do you wish to proceed?",
                                     {DialogSystem::CANCEL_BUTTON, std::move(confirm)});
}

// Replaces the jobs waiting in the city for a price. Jobs aboard a truck here and layovers are
// kept.
void JobSelectionMap::RefreshJobs() {
    Game* owner = GetGame();
    if (owner == nullptr || cityData == nullptr) {
        return;
    }
    // Payment comes first, so a refusal leaves the list as it was.
    if (!owner->PlayerWallet().SubstractCurrency(JOB_REFRESH_ZINDO_COST, Analytics::Sink::Job, "refresh_jobs")) {
        return;
    }
    std::vector<const Cargo*> aboard;
    // Covers every truck standing in the city, not just the selected one, as their jobs may be
    // listed as well.
    owner->World().CollectCargoAboardTrucksIn(*cityData, aboard);
    std::erase_if(cargos, [&](const CargoHandle& handle) {
        const Cargo* job = handle.Get();
        if (job == nullptr) {
            return true;
        }
        if (std::find(aboard.begin(), aboard.end(), job) != aboard.end() || job->IsLayover(*cityData)) {
            return false;
        }
        // A job leaves the list only once its cleanup reports success; if that is refused, or
        // there is no job system, it stays.
        return owner->Jobs() != nullptr && owner->Jobs()->CleanUpCargo(handle);
    });
    owner->SpawnNewJobs(*cityData, owner->UtcNow());
    // New jobs arrive in the city's list and are moved over as in LoadBase. The check keeps out
    // those already on the screen.
    for (const CargoHandle& job : cityData->cargo) {
        if (job && !IsListed(*job)) {
            cargos.push_back(job);
        }
    }
    // Emptied again so that anything found here later counts as newly arrived.
    cityData->cargo.clear();
    SortCargos();
    UpdateLabels();
    RefreshCargoSelectors();
}

void JobSelectionMap::OnHiddenHintClick() {
    if (truck == nullptr) {
        DialogSystem::CenteredTextDialog("No truck", nullptr, "There is no truck in the city to send on a job.",
                                         {DialogSystem::OK_BUTTON});
    } else {
        DialogSystem::CenteredTextDialog("Select route", nullptr,
                                         "You need to select a route for a truck to drive off.",
                                         {DialogSystem::OK_BUTTON});
    }
}

// Returns the dots to white and the arrows to the pool for RefreshCityHighlights to reuse. Setting
// the timer to zero makes the next blink start from its beginning.
void JobSelectionMap::ClearHighlights() {
    if (Map* shown = map.Get()) {
        shown->HideAllDestinationMarkers();
    }
    for (DestinationArrowMarker& marker : activeMarkers) {
        if (marker.destinationDot != nullptr) {
            marker.destinationDot->SetHighlightColor(Engine::Color::White());
        }
        if (Engine::Image* arrow = marker.arrowImage.Get()) {
            arrow->SetActive(false);
            arrowPool.push_back(marker.arrowImage);
        }
    }
    activeMarkers.clear();
    blinkTimer = 0;
}

void JobSelectionMap::RefreshCityHighlights() {
    if (truck == nullptr) {
        ExtensionMethods::ThisObjectLog(*this, "No truck selected - no highlights refreshed.");
        return;
    }
    ClearHighlights();
    Map* shown = map.Get();
    if (shown == nullptr) {
        return;
    }
    for (const Cargo* job : truck->AllCargo()) {
        MapDot* dot = job->EndCity() != nullptr ? shown->DotOf(*job->EndCity()) : nullptr;
        // One marker serves all jobs for the same city: three jobs to one place give a single
        // arrow. Jobs without a destination, or with one the map does not show, get none.
        if (dot == nullptr || std::any_of(activeMarkers.begin(), activeMarkers.end(),
                                          [dot](const DestinationArrowMarker& m) { return m.destinationDot == dot; })) {
            continue;
        }
        DestinationArrowMarker marker;
        marker.destinationDot = dot;
        const Engine::Vector2 at = dot->Position();
        marker.destinationMarker = Engine::Weak<Engine::Node>(&shown->SetDestinationMarker({at.x, at.y, 0}));
        // Pooled arrows may have been destroyed meanwhile, so entries are popped until a living
        // one turns up. Only if none does is a new arrow made.
        while (!arrowPool.empty() && !marker.arrowImage) {
            marker.arrowImage = arrowPool.back();
            arrowPool.pop_back();
        }
        if (!marker.arrowImage) {
            if (Engine::Node* parent = arrowParent.Get()) {
                auto& arrow = parent->AddChild<Engine::Image>("Arrow", arrowTemplate);
                // The arrows lie over the map and must not catch clicks meant for it.
                arrow.SetRaycastTarget(false);
                marker.arrowImage = Engine::Weak<Engine::Image>(&arrow);
            }
        }
        if (Engine::Image* arrow = marker.arrowImage.Get()) {
            arrow->SetActive(true);
        }
        // The marker is kept even without an arrow, since its dot still blinks.
        activeMarkers.push_back(marker);
    }
}

// Scales between the two factors by zoom, with the ratio held to 0 to 1. Factors 0.5 and 1 at
// ratio 0.5 give 0.75, so a 30 by 20 sprite yields 22.5 and 15, rounded to 22 and 15.
Engine::Vector2 JobSelectionMap::ArrowSize(Engine::Vector2 spriteUnits, float zoomRatio, float minFactor,
                                           float maxFactor) {
    const float factor = minFactor + (maxFactor - minFactor) * std::clamp(zoomRatio, 0.0f, 1.0f);
    // nearbyint rounds halves to even under the default rounding mode.
    return {std::nearbyint(factor * spriteUnits.x), std::nearbyint(factor * spriteUnits.y)};
}

void JobSelectionMap::Update() {
    MapBase::Update();
    if (!activeMarkers.empty()) {
        UpdateArrows(static_cast<float>(Clock().DeltaTime()));
    }
}

void JobSelectionMap::UpdateArrows(float deltaSeconds) {
    Engine::Scene* scene = GetScene();
    Map* shown = map.Get();
    Engine::Node* area = arrowParent.Get();
    if (scene == nullptr || shown == nullptr || area == nullptr) {
        return;
    }
    // Brings the layout up to date before screen positions are read from it.
    scene->UpdateLayout();
    const Engine::Vector2 origin = scene->WorldToScreen(*area, area->WorldCenter());
    const float d = destinationBlinkDuration;
    // Wraps the timer into one cycle of twice the duration; the next line folds it into a rise
    // from 0 to 1 and back. With a duration of 0.5, a timer of 0.5 gives 1, 0.7 gives 0.6, and 1.2
    // wraps to 0.2 and gives 0.4.
    const float t = blinkTimer - 2 * d * std::floor(blinkTimer / (2 * d));
    const Engine::Color blink = destinationBlinkGradient.Evaluate((d - std::abs(t - d)) / d);
    const Engine::Node* window = mapRectWindow.Get();
    // The empty rect is never tested: without a window the arrows are shown wherever their dots
    // are.
    const Engine::FloatRect visible = window != nullptr ? ScreenRectOf(*scene, *window) : Engine::FloatRect{};
    for (DestinationArrowMarker& marker : activeMarkers) {
        MapDot* dot = marker.destinationDot;
        Engine::Node* dotNode = dot != nullptr ? shown->DotNodeOf(*dot) : nullptr;
        if (dot == nullptr || dotNode == nullptr) {
            continue;
        }
        // Set before the arrow is looked at, so a dot blinks even when its marker has no arrow.
        dot->SetHighlightColor(blink);
        Engine::Image* arrow = marker.arrowImage.Get();
        if (arrow == nullptr) {
            continue;
        }
        const Engine::Vector2 screen = scene->WorldToScreen(*dotNode, dotNode->WorldCenter());
        // Screen rows grow downwards; the arrows think with y up.
        const Engine::Vector2 direction = ArrowSpriteCollection::Direction({screen.x - origin.x, origin.y - screen.y});
        const ArrowSpriteCollection::Pick pick = ArrowSpriteCollection::ForDirection(direction);
        const Engine::Sprite* sprite = arrowSprites.Get(pick.heading);
        arrow->SetSprite(sprite);
        const Engine::Vector2 anchor = ArrowSpriteCollection::BorderAnchor(direction);
        Engine::RectTransform& rect = arrow->Rect();
        // Both anchors are the same point on the border and the offset is zero, so the arrow sits
        // on the edge in the direction of its city.
        rect.anchorMin = rect.anchorMax = anchor;
        rect.pivot = pick.pivot;
        rect.anchoredPosition = {0, 0};
        // With no sprite for the heading the arrow keeps its former size.
        if (sprite != nullptr) {
            rect.sizeDelta =
                ArrowSize(sprite->Size(), shown->ZoomRatio(), minZoomArrowScaleFactor, maxZoomArrowScaleFactor);
        }
        // An arrow is needed only while its city is outside the visible map; a dot exactly on the
        // edge counts as visible.
        arrow->SetActive(window == nullptr || !Contains(visible, screen));
    }
    blinkTimer += deltaSeconds;
}

// Closes the screen and hands the waiting jobs back to the city. The route entries are kept, so
// that Load without arguments can draw them again.
void JobSelectionMap::Hide(bool storeState) {
    MapBase::Hide(storeState);
    ClearHighlights();
    SelectRouteOnMap(false);
    if (Engine::Node* cover = mapCover.Get(); cover != nullptr && coverWasShown) {
        cover->SetActive(true);
    }
    coverWasShown = false;
    if (cityData == nullptr) {
        cargos.clear();
        return;
    }
    if (truck != nullptr) {
        truck->ReparentAllCargo();
        // Jobs aboard stay with the truck; dropping them here keeps them out of the city's list.
        std::erase_if(cargos, [this](const CargoHandle& job) { return job && truck->ContainsCargo(*job); });
    }
    Game* owner = GetGame();
    // LoadBase and RefreshJobs leave this list empty, so an entry means jobs were added since.
    if (!cityData->cargo.empty()) {
        // New jobs came while the screen was open: the listed ones that are not layovers are stale.
        std::erase_if(cargos, [&](const CargoHandle& job) {
            if (!job) {
                return true;
            }
            if (job->IsLayover(*cityData)) {
                return false;
            }
            // Jobs whose cleanup does not succeed stay listed and go back to the city below.
            return owner != nullptr && owner->Jobs() != nullptr && owner->Jobs()->CleanUpCargo(job);
        });
    }
    for (const CargoHandle& job : cargos) {
        if (!job) {
            continue;
        }
        // Each returned job is stamped with this city, and its view leaves the card before the
        // city takes the handle back.
        job->cargoData.currentCity = cityData;
        job->ReturnView(hiddenObjectsParent.Get());
        cityData->cargo.push_back(job);
    }
    cargos.clear();
}

// Copies the records of the jobs that wait in the city but are held by the screen, stamped with
// the city as Hide would do. The lists and the jobs themselves are not changed, so it can be
// called while the screen is open.
std::vector<CargoData> JobSelectionMap::CityCargoOnScreen() const {
    std::vector<CargoData> records;
    if (cityData == nullptr) {
        return records;
    }
    const bool newJobsCame = !cityData->cargo.empty();
    for (const CargoHandle& job : cargos) {
        if (!job || (truck != nullptr && truck->ContainsCargo(*job))) {
            continue;
        }
        // As in Hide, listed jobs other than layovers are stale once new ones have come. The new
        // ones are not part of the result, which covers the screen's list alone.
        if (newJobsCame && !job->IsLayover(*cityData)) {
            continue;
        }
        CargoData record = job->cargoData;
        record.currentCity = cityData;
        records.push_back(std::move(record));
    }
    return records;
}

// Prepares the first card for the tutorial: its job is sent to the tutorial's destination and its
// button becomes the one to press.
void JobSelectionMap::OnTutorialStepEnter() {
    std::vector<CargoSelector*> active = ActiveSelectors();
    Game* owner = GetGame();
    if (active.empty() && owner != nullptr && cityData != nullptr) {
        // Opened before the city's first jobs came (the game's first second): the tutorial needs one now.
        owner->SpawnNewJobs(*cityData, owner->UtcNow());
        // Takes the new jobs from the city and makes cards for them, so the active cards have to
        // be collected again.
        Load(cityData, truck);
        active = ActiveSelectors();
    }
    if (active.empty() || owner == nullptr) {
        return;
    }
    CargoSelector& first = *active.front();
    CityData* destination = owner->Context().world != nullptr ? owner->Context().world->tutorialDestinationCity : nullptr;
    if (Cargo* job = first.GetCargo(); job != nullptr && destination != nullptr) {
        job->cargoData.endCity = destination;
        // The card was loaded with the old destination, so its label is changed along with the
        // job.
        if (Engine::Text* label = first.destinationLabel.Get()) {
            label->SetText(destination->name);
        }
    }
    tutorialJob = first.button;
}

Engine::Node* JobSelectionMap::GetButton() const {
    return tutorialJob.Get();
}

// Null until OnTutorialStepEnter has found a card, and again if that button is gone.
Engine::Event<>* JobSelectionMap::GetOnClick() const {
    Engine::Button* card = tutorialJob.Get();
    return card != nullptr ? &card->onClick : nullptr;
}

ButtonSettings* JobSelectionMap::GetDeclineButton() const {
    return DialogSystem::ForcedDeclineButton();
}

} // namespace Kivvy
