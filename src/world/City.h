#pragma once

#include <functional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/Weak.h"
#include "fleet/VehicleTypes.h"
#include "ui/Screen.h"

namespace Engine {
class Button;
class Image;
class Node;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class CityData;
class CitySign;
class FuelBar;
class GameMenu;
class NotForcedTutorial;
class Truck;

// The home screen: one city by day or by night with the selected truck standing in it, the city's sign, the
// fuel bar and refill, the layover count and the bottom menu. It is the root of navigation: loading it resets
// the screen stack to it.
class City final : public Screen {
public:
    static constexpr const char* TUTORIAL_ENGINE_UPGRADE_ID_CONDITION = "campaign_2";

    explicit City(std::string name = "City");

    TopPanelFlags TopPanel() const override { return TopPanelFlags::INFO; }
    std::string ToString() const override { return "CITY"; }
    // Shown before anything was loaded into it (at start-up), it loads the first active truck standing in a
    // city, or else the first unlocked city.
    void Show() override;
    void Load() override;
    void Load(CityData* city, Truck* truck);
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;

    // Buttons.
    void OpenJobSelection();
    void ShowCityDetails();
    void NextTruck(int direction);
    void RefillTruck();
    void OpenWatchAds();
    void OpenTruckDetail();
    void OpenShop();
    void OpenEvent();
    void ShowCargo();

    // The truck and its visible trailer part centred together in the holder: the view moves left by half of
    // what the trailer adds (a long trailer shows half its width, a short one a third, any other all of it).
    void CenterTruckInHolder(Truck* shown);
    static float TruckOffsetInHolder(float truckWidth, float trailerWidth, TrailerLengthType trailer);
    void Unload();

    CityData* ShownCity() const { return cityData; }
    Truck* ShownTruck() const { return truck.Get(); }
    // The city's waiting jobs that are layovers there.
    static int WaitingLayovers(const CityData& city);
    // Not finished, no owned active truck with its engine above level 1, and the active campaign step is the one
    // that asks for an engine upgrade.
    bool EngineUpgradeTutorialDue(const Game& game) const;
    // "Layovers: a/m", a in green.
    static std::string LayoversText(int layovers, int maxLayovers);

    // The screens this one opens, set by the scene once they exist. An unset one: its button is hidden (shop,
    // ads) or says that it is not there yet (job selection, truck detail, the road).
    std::function<void(City&, CityData&, Truck*)> openJobSelection;
    std::function<void(City&, Truck&)> openTruckDetail;
    std::function<void(City&, Truck&)> openEnRoute;
    std::function<void(City&)> openShop;
    std::function<void(City&)> openWatchAds;
    // The truck's one display object, moved into the holder while shown; unset: a plain picture stands in.
    std::function<Engine::Node*(Truck&)> truckView;

    // Parts set by the scene.
    Engine::Weak<Engine::Image> background;
    Engine::Weak<Engine::Image> foreground;
    Engine::Weak<Engine::Node> truckHolder;
    Engine::Weak<Engine::Node> hiddenObjectsTruckHolder;
    Engine::Weak<Engine::Button> jobsButton;
    Engine::Weak<Engine::Button> truckDetailsButton;
    Engine::Weak<FuelBar> fuelBar;
    Engine::Weak<CitySign> citySign;
    Engine::Weak<Engine::Text> refillPriceLabel;
    Engine::Weak<Engine::Button> refillButton;
    Engine::Weak<Engine::Text> layoversLabel;
    Engine::Weak<Engine::Image> layoversIconObject;
    const Engine::Sprite* layoversIcon = nullptr; // its look below and at the maximum
    const Engine::Sprite* layoversIconFull = nullptr;
    Engine::Weak<Engine::Button> toggleCargoButton;
    Engine::Weak<Engine::Button> shopButton;
    Engine::Weak<Engine::Button> adsButton;
    Engine::Weak<GameMenu> gameMenu;
    Engine::Weak<NotForcedTutorial> engineUpgradeTutorial;

private:
    void ShowTruck(Truck& shown);
    Engine::Node* PlaceholderView(Truck& shown);
    const Engine::Sprite* Picture(const std::string& own, const char* layer, bool night) const;
    void ShowPictures(Engine::DateTime utcNow);
    void ShowButtons();

    CityData* cityData = nullptr; // authored content: outlives the screen
    Engine::Weak<Truck> truck;
    Engine::Weak<Engine::Node> shownView; // the view in the holder
    float placeholderTrailerWidth = 0;    // the stand-in's trailer, for centring
};

} // namespace Kivvy
