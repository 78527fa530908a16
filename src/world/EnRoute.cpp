/*
 * Puts one travelling truck on screen and keeps the picture in step with it. Load moves the
 * truck's view into truckHolder, chooses the backdrop and subscribes to the truck's edge event;
 * Tick then compares truck state, season and night with the values last applied and restyles on a
 * difference; Unload gives the view back. Load and Tick both ask first whether the truck stands in
 * a city and, if so, hand over instead of drawing. The refill and finish buttons act through the
 * controller and then run Tick, so their effect shows at once. Scene parts are weak links tested
 * before use, so a partly equipped screen still runs.
 */
#include "world/EnRoute.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckView.h"
#include "services/Analytics.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "ui/DialogSystem.h"
#include "ui/FlyingButtonsSystem.h"
#include "ui/FlyingRewardButton.h"
#include "ui/GameMenu.h"
#include "ui/RateUsPopup.h"
#include "world/CityData.h"
#include "world/EnRouteBackgroundSetter.h"

namespace Kivvy {
namespace {

constexpr float HELPER_GAP = 6; // art pixels from the refuel vehicle's front to the helper's middle

} // namespace

EnRoute::EnRoute(std::string name) : Screen(std::move(name)) {}

EnRoute::~EnRoute() = default;

// Load and the direct backdrop refresh take their time from here, while Tick works with the time
// its caller passes in.
Engine::DateTime EnRoute::Now() const {
    const Game* controller = game.Get();
    return controller != nullptr ? controller->UtcNow() : GameTime::UtcNow(nullptr);
}

void EnRoute::Init(Game& controller) {
    Screen::Init(controller);
    if (EnRouteBackgroundSetter* backdrop = background.Get()) {
        backdrop->Initialize(controller.Context().enRouteBackgroundData);
    }
    FlyingRewardButton* free = freeFlyingRewardButton.Get();
    FlyingRewardButton* ad = AdFlyingRewardButton.Get();
    // The system takes both buttons by reference, so it is made only when neither is missing.
    // Otherwise the pointer stays null, which Tick checks for.
    if (free != nullptr && ad != nullptr) {
        flyingAdsSystem = std::make_unique<FlyingButtonsSystem>(controller, *free, *ad);
    }
}

std::string_view EnRoute::FuelingTrigger(FuelingType type) {
    // The unsigned cast lets one comparison reject values off either end. An index of 3 or more
    // falls back to the first trigger, "Oil".
    const auto index = static_cast<std::size_t>(type);
    return index < FUELING_TRIGGERS.size() ? FUELING_TRIGGERS[index] : FUELING_TRIGGERS[0];
}

CityData* EnRoute::BackdropCity(const Truck& shown) {
    const std::vector<CityData*>& route = shown.CurrentRoute();
    if (route.empty()) {
        return nullptr;
    }
    const float progress = shown.CurrentEdgeRatio();
    // Exactly half way still shows the city left behind: 0.5 gives route[0], 0.51 gives route[1].
    // A route of one city, or a ratio that is not a number, also gives route[0].
    if (route.size() > 1 && !std::isnan(progress) && progress > 0.5f) {
        return route[1];
    }
    return route[0];
}

std::string EnRoute::SeasonOf(const CityData& city) const {
    // A season written on the city wins over the lookup by coordinates. With neither a season nor
    // a backdrop the marker itself comes back, so Tick sees a constant value and no change of
    // season.
    if (city.season != NOT_PROVIDED_SEASON) {
        return city.season;
    }
    const EnRouteBackgroundSetter* backdrop = background.Get();
    return backdrop != nullptr ? backdrop->GetSeasonNameByLatitudeAndLongitude(city.latitude, city.longitude)
                               : std::string(NOT_PROVIDED_SEASON);
}

// Overwrites the link without releasing the truck shown before. Switching trucks therefore needs
// Unload first, as NextTruck does, because Unload reaches the old truck through this same link.
void EnRoute::Load(Truck& shown) {
    truck = Engine::Weak<Truck>(&shown);
    Load();
}

void EnRoute::Load() {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "the truck is null");
        return;
    }
    // Tested before anything on the screen is touched, so a truck standing in a city leaves no
    // half-loaded road screen behind.
    if (CityData* city = shown->CurrentCity()) {
        HandOverToCity(*city, *shown);
        return;
    }
    currentTruckState = shown->State();
    if (Engine::Node* driverHolder = refillingDriverHolder.Get()) {
        driverHolder->SetActive(false);
    }
    if (Engine::Node* button = shopButton.Get()) {
        // A button shows only if its handler is plugged in. This is read at load, so a handler set
        // later brings its button out at the next load.
        button->SetActive(static_cast<bool>(openShop));
    }
    if (Engine::Node* button = adsButton.Get()) {
        button->SetActive(static_cast<bool>(openWatchAds));
    }
    previousTruckState = TruckState::Unknown; // the first tick applies the truck's look

    // The truck's own view is moved here, not copied. Unload later tells from the view's parent
    // whether this screen still holds it.
    if (TruckView* view = shown->View(); view != nullptr && truckHolder) {
        view->SetParent(*truckHolder.Get(), Engine::ReparentMode::KeepLocalLayout);
        view->Rect().anchoredPosition = {};
        view->SetActive(true);
        // The helper stands in front of the refuel vehicle parked at the truck's nose.
        if (Engine::Node* driverHolder = refillingDriverHolder.Get()) {
            const Engine::Node* parked = view->RefuelVehicle();
            const float parkedWidth = parked != nullptr ? parked->Size().x : 0;
            // Measured leftwards from the holder's point, since the truck's rig faces left inside
            // it. With a truck 40 wide and a refuel vehicle 20 wide, the helper's middle lands at
            // -20 - 20 - 6 = -46. Without a refuel vehicle its width counts as 0, giving -26.
            driverHolder->Rect().anchoredPosition.x = -view->Size().x / 2 - parkedWidth - HELPER_GAP;
        }
    }
    if (loadFuelBar) {
        loadFuelBar(*shown);
    }
    if (loadCitySign) {
        loadCitySign(*shown);
    }
    // The callback captures a bare this, so the connection is kept as a member of the screen and
    // ends with it.
    edgeEnterLink = shown->onEdgeEnter.Add([this](Truck& entered) { OnTruckEnterEdge(entered); });

    CityData* city = BackdropCity(*shown);
    if (city == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "the cityData is null");
        return;
    }
    // One instant serves the backdrop, the first tick and the popup check. That tick therefore
    // finds season and night as just stored and does not set the backdrop a second time.
    const Engine::DateTime now = Now();
    previousSeason = SeasonOf(*city);
    wasNight = city->IsNightTime(now);
    if (EnRouteBackgroundSetter* backdrop = background.Get()) {
        backdrop->SetBackgroundBySeasonName(previousSeason, wasNight);
    }

    Game* controller = game.Get();
    // Without a controller the load ends with truck and backdrop in place, but with no menu, no
    // first tick and no open event.
    if (controller == nullptr) {
        return;
    }
    controller->ResetScreenStack();
    if (GameMenu* menu = gameMenu.Get()) {
        menu->Load(*controller);
    }
    Tick(now);
    onEnRouteOpen.Raise();
    // The tick may have handed over to the City screen.
    if (controller->activeScreen.Get() == this && RateUsPopup::IsDue(*controller, now)) {
        if (RateUsPopup* popup = controller->ShowScreen<RateUsPopup>()) {
            popup->Load();
        }
    }
}

void EnRoute::Tick(Engine::DateTime utcNow) {
    Screen::Tick(utcNow);
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    // An arrival is caught before any drawing. The return matters because the handover may have
    // dropped the truck or changed the screen.
    if (CityData* city = shown->CurrentCity()) {
        HandOverToCity(*city, *shown);
        return;
    }
    if (CityData* city = BackdropCity(*shown)) {
        const bool night = city->IsNightTime(utcNow);
        std::string season = SeasonOf(*city);
        // The backdrop is set again only when night or season differs from what it shows. That can
        // come from the clock, or from passing the half-way point, where BackdropCity changes to
        // the next city.
        if (night != wasNight || season != previousSeason) {
            wasNight = night;
            previousSeason = std::move(season);
            if (EnRouteBackgroundSetter* backdrop = background.Get()) {
                backdrop->SetBackgroundBySeasonName(previousSeason, wasNight);
            }
        }
    }

    currentTruckState = shown->State();
    // The whole state value is compared, not just the refuelling flag. A change in another flag
    // also runs this block and applies the look for the current refuelling flag again.
    if (currentTruckState != previousTruckState) {
        const bool movingLeft = shown->MovingWest();
        const bool refuelling = HasFlag(currentTruckState, TruckState::Refueling);
        if (Engine::Node* driverHolder = refillingDriverHolder.Get()) {
            driverHolder->SetActive(refuelling);
        }
        EnRouteBackgroundSetter* backdrop = background.Get();
        if (backdrop != nullptr) {
            backdrop->EnableRefuelingBackground(refuelling);
        }
        if (!refuelling) {
            shown->ReturnDriver();
            shown->StartDrivingAnimation();
            if (backdrop != nullptr) {
                backdrop->StartMovingBackground(EnRouteBackgroundSetter::SPEED_PROPERTY, movingLeft);
            }
        } else {
            HandleRefuelAnimator(FuelingTrigger(shown->fuelingType));
            shown->StopDrivingAnimation();
        }
        // Runs after both branches, so a truck first seen while refuelling is turned the right way
        // too.
        FaceTravelDirection(*shown);
        previousTruckState = currentTruckState;
    }
    UpdateLabels(*shown);
    if (GameMenu* menu = gameMenu.Get()) {
        menu->Tick(utcNow);
    }
    if (flyingAdsSystem != nullptr) {
        flyingAdsSystem->Tick(utcNow);
    }
}

void EnRoute::UpdateLabels(Truck& shown) {
    // A price of zero hides the button. The label is written all the same, so it is up to date
    // when the button returns.
    const std::int64_t finish = shown.InstantFinishPrice().Amount;
    if (Engine::Text* label = finishPriceLabel.Get()) {
        label->SetText(std::to_string(finish));
    }
    if (Engine::Node* button = finishButton.Get()) {
        button->SetActive(finish > 0);
    }
    const std::int64_t refill = shown.InstantRefillPrice().Amount;
    if (Engine::Text* label = refillPriceLabel.Get()) {
        label->SetText(std::to_string(refill));
    }
    if (Engine::Node* button = refillButton.Get()) {
        button->SetActive(refill > 0);
    }
    if (updateCitySign) {
        updateCitySign();
    }
    if (updateFuelBar) {
        updateFuelBar();
    }
}

void EnRoute::FaceTravelDirection(Truck& driving) {
    const bool movingLeft = driving.MovingWest();
    // The holder turns the truck with the refuelling figure beside it; the truck's own rig stays facing left
    // inside it, since turning the rig too would turn it back.
    if (Engine::Node* holder = truckHolder.Get()) {
        holder->Rect().scale = {movingLeft ? 1.0f : -1.0f, 1};
    }
    // The argument is fixed whatever the direction of travel: the mirroring is done by the
    // holder's scale alone.
    driving.SetTruckOrientation(true);
}

void EnRoute::HandleRefuelAnimator(std::string_view trigger) {
    Engine::Animator* animator = refillingDotling.Get();
    if (animator == nullptr) {
        return;
    }
    // From the start, so a trigger left over from an earlier refuel cannot fire first.
    (void)animator->Play("Idle");
    // Clears the wanted trigger along with the others, so exactly one is pending once SetTrigger
    // has run.
    for (std::string_view each : FUELING_TRIGGERS) {
        animator->ResetTrigger(each);
    }
    animator->SetTrigger(trigger);
}

// Needed besides Tick because the truck can go from one road to the next with its state unchanged.
// Tick would then skip its restyling, although the new road may lead the other way.
void EnRoute::OnTruckEnterEdge(Truck& entered) {
    entered.StartDrivingAnimation();
    if (EnRouteBackgroundSetter* backdrop = background.Get()) {
        backdrop->StartMovingBackground(EnRouteBackgroundSetter::SPEED_PROPERTY, entered.MovingWest());
    }
    FaceTravelDirection(entered);
}

void EnRoute::HandOverToCity(CityData& city, Truck& standing) {
    // With the hook set nothing is released here; that happens in Hide, when this screen is
    // hidden.
    if (showCityScreen) {
        showCityScreen(city, standing);
        return;
    }
    ExtensionMethods::ThisObjectLogWarning(*this, "no City screen to hand over to; the truck stands in " + city.name);
    // Unload has to come before the reset, since it finds the truck through the link. With the
    // link empty, later ticks return early, so the warning is not repeated at each tick.
    Unload();
    truck.Reset();
}

void EnRoute::Hide(bool storeState) {
    Screen::Hide(storeState);
    if (hideFuelBar) {
        hideFuelBar();
    }
    Unload();
}

void EnRoute::Unload() {
    // Comes before the null test so that the subscription is dropped even when the truck no longer
    // exists.
    edgeEnterLink.Disconnect();
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    shown->StopDrivingAnimation();
    shown->ReturnDriver();
    TruckView* view = shown->View();
    if (view == nullptr || view->Parent() != truckHolder.Get()) {
        return; // another screen holds it now
    }
    Game* controller = game.Get();
    if (Engine::Node* home = controller != nullptr ? controller->truckViewContainer.Get() : nullptr) {
        view->SetParent(*home, Engine::ReparentMode::KeepLocalLayout);
    } else {
        // With no container to return to, the view stays under the holder but hidden. The next
        // Load of that truck switches it on again.
        view->SetActive(false);
    }
}

void EnRoute::RefillTruck() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    controller->RefillTruck(truck.Get());
    // Ticks at once so that prices, buttons and the refuelling look follow the refill without
    // waiting for the next regular tick.
    Tick(controller->UtcNow());
}

void EnRoute::InstantFinish() {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    // The answer comes later, when screen or truck may be gone, so the callback holds weak links
    // and does nothing if either is empty. It also keeps the truck the question was about, even if
    // the screen shows another by then.
    const Engine::Weak<EnRoute> self(this);
    const Engine::Weak<Truck> finishing(shown);
    ButtonData yes{false,
                   "yes",
                   ButtonColor::Yellow,
                   [self, finishing] {
                       EnRoute* screen = self.Get();
                       Truck* boosted = finishing.Get();
                       Game* controller = screen != nullptr ? screen->game.Get() : nullptr;
                       if (controller == nullptr || boosted == nullptr) {
                           return;
                       }
                       const Engine::DateTime now = controller->UtcNow();
                       if (controller->InstantFinishRoute(*boosted, now)) {
                           boosted->StopDrivingAnimation();
                       }
                       // Runs whether or not the finish went through. After a successful one the
                       // truck stands in its city, and this tick makes the handover.
                       screen->Tick(now);
                   },
                   {0, 0},
                   DialogButtonType::Confirm,
                   DialogButtonPostAction::Close};
    DialogSystem::TextDialog("Instant finish",
                             "Boost this truck to its destination at a cost of " +
                                 shown->InstantFinishPrice().ToString() + "?",
                             {DialogSystem::NO_BUTTON, std::move(yes)});
}

void EnRoute::NextTruck(int direction) {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    Truck* next = controller->NextTruck(truck.Get(), direction);
    if (next == nullptr) {
        return;
    }
    // A truck standing in a city goes straight to the handover and is not loaded here.
    if (CityData* city = next->CurrentCity()) {
        HandOverToCity(*city, *next);
        return;
    }
    // Must precede Load, which replaces the link Unload needs to return the current truck's view
    // and stop its driving animation.
    Unload();
    Load(*next);
}

void EnRoute::OpenWatchAds() {
    if (openWatchAds) {
        openWatchAds(*this);
    }
}

void EnRoute::OpenShop() {
    if (!openShop) {
        return;
    }
    openShop(*this);
    Analytics::LogShopEntered("enroute");
}

void EnRoute::ShowCargo() {
    if (Truck* shown = truck.Get()) {
        shown->ToggleCargoHold();
    }
}

void EnRoute::OpenEvent() {
    DialogSystem::NotImplementedDialog();
}

void EnRoute::TruckDetailUnavailableDialog() {
    DialogSystem::TextDialog("Unavailable right now", "You can only access truck details in the city",
                             {DialogSystem::CONTINUE_BUTTON});
}

void EnRoute::SetBackgroundBySeasonAndTimeOfDay() {
    Truck* shown = truck.Get();
    CityData* city = shown != nullptr ? BackdropCity(*shown) : nullptr;
    if (city == nullptr) {
        return;
    }
    // Applies the backdrop without comparing, then leaves both stored values current, so the next
    // Tick sees no change and does not set it again.
    previousSeason = SeasonOf(*city);
    wasNight = city->IsNightTime(Now());
    if (EnRouteBackgroundSetter* backdrop = background.Get()) {
        backdrop->SetBackgroundBySeasonName(previousSeason, wasNight);
    }
}

} // namespace Kivvy
