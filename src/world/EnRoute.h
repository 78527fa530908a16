#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "fleet/TruckState.h"
#include "fleet/VehicleTypes.h"
#include "ui/Screen.h"

namespace Engine {
class Animator;
class Node;
class Text;
} // namespace Engine

namespace Kivvy {

class CityData;
class EnRouteBackgroundSetter;
class FlyingButtonsSystem;
class FlyingRewardButton;
class GameMenu;
class Truck;

// The road screen: one truck driving over the backdrop of the season and the local day or night of the place
// it passes, the refuelling stop while it refuels, the prices of an instant refill and an instant finish, and
// the bottom menu. It is a root of navigation: loading it resets the screen stack to it, and when its truck
// stands in a city it hands over to the City screen.
class EnRoute final : public Screen {
public:
    static constexpr std::string_view NOT_PROVIDED_SEASON = "not_provided";
    // The refuelling animation's triggers, one per fuelling kind.
    static constexpr std::array<std::string_view, 3> FUELING_TRIGGERS = {"Oil", "Electric", "Horses"};

    // Raised at each load of a truck on the road.
    static inline Engine::Event<> onEnRouteOpen;

    explicit EnRoute(std::string name = "EnRoute");
    ~EnRoute() override;

    TopPanelFlags TopPanel() const override { return TopPanelFlags::INFO; }
    void Init(Game& game) override;
    // Takes the truck and loads the screen for it.
    void Load(Truck& truck);
    void Load() override;
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;
    // Gives the truck's view back and stops listening to it.
    void Unload();

    // Buttons.
    void RefillTruck();
    // Asks first; a paid finish hands over to the City screen at once.
    void InstantFinish();
    void NextTruck(int direction);
    void OpenWatchAds();
    // Logs the shop's entry from the road.
    void OpenShop();
    void ShowCargo();
    void OpenEvent();
    void TruckDetailUnavailableDialog();

    // The truck started a road: it drives again, facing its way.
    void OnTruckEnterEdge(Truck& truck);
    // The backdrop of the city the truck is nearer to, by its season and its local day or night.
    void SetBackgroundBySeasonAndTimeOfDay();
    // Restarts the refuelling animation on the trigger of the truck's fuelling kind.
    void HandleRefuelAnimator(std::string_view trigger);

    // The city the backdrop shows: the one driven to once more than half the road is behind, else the one left.
    static CityData* BackdropCity(const Truck& truck);
    static std::string_view FuelingTrigger(FuelingType type);

    Truck* GetTruck() const { return truck.Get(); }
    FlyingButtonsSystem* FlyingAds() const { return flyingAdsSystem.get(); }
    TruckState PreviousTruckState() const { return previousTruckState; }
    bool WasNight() const { return wasNight; }
    const std::string& PreviousSeason() const { return previousSeason; }

    // Parts set by the scene.
    Engine::Weak<Engine::Node> truckHolder;
    Engine::Weak<Engine::Node> refillingDriverHolder;
    Engine::Weak<Engine::Animator> refillingDotling;
    Engine::Weak<Engine::Node> fuelBar;  // where the fuel bar goes
    Engine::Weak<Engine::Node> citySign; // where the city sign goes
    Engine::Weak<Engine::Text> refillPriceLabel;
    Engine::Weak<Engine::Node> refillButton;
    Engine::Weak<Engine::Text> finishPriceLabel;
    Engine::Weak<Engine::Node> finishButton;
    Engine::Weak<EnRouteBackgroundSetter> background;
    Engine::Weak<GameMenu> gameMenu;
    Engine::Weak<FlyingRewardButton> freeFlyingRewardButton;
    Engine::Weak<FlyingRewardButton> AdFlyingRewardButton;
    Engine::Weak<Engine::Node> shopButton; // each shown while its screen is there to open
    Engine::Weak<Engine::Node> adsButton;

    // What other screens bring, plugged in by the scene; each may be empty.
    std::function<void(EnRoute&)> openShop;
    std::function<void(EnRoute&)> openWatchAds;
    // The handover to the City screen, with the city the truck stands in. Without it the screen lets go of the
    // truck and says so in the log.
    std::function<void(CityData&, Truck&)> showCityScreen;
    std::function<void(Truck&)> loadFuelBar;
    std::function<void()> updateFuelBar;
    std::function<void()> hideFuelBar;
    // The sign names the truck's final city when it is given no city.
    std::function<void(Truck&)> loadCitySign;
    std::function<void()> updateCitySign;

private:
    // The game's clock; the device's without a controller.
    Engine::DateTime Now() const;
    // The truck stands in a city: the City screen takes over.
    void HandOverToCity(CityData& city, Truck& standing);
    std::string SeasonOf(const CityData& city) const;
    // Which way the truck and its holder face, from the direction it drives.
    void FaceTravelDirection(Truck& driving);
    void UpdateLabels(Truck& shown);

    Engine::Weak<Truck> truck;
    TruckState currentTruckState = TruckState::Unknown;
    TruckState previousTruckState = TruckState::Unknown;
    bool wasNight = false;
    std::string previousSeason;
    // One subscription at a time: a reload replaces it, so a screen loaded twice still listens once.
    Engine::ScopedConnection edgeEnterLink;
    std::unique_ptr<FlyingButtonsSystem> flyingAdsSystem; // made at Init when both buttons exist
};

} // namespace Kivvy
