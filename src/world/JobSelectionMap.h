#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "shell/Currency.h"
#include "world/ArrowSpriteCollection.h"
#include "world/CargoData.h"
#include "progression/IDynamicTutorialStep.h"
#include "world/CargoHandle.h"
#include "world/CargoType.h"
#include "world/MapBase.h"

namespace Engine {
class Button;
class Image;
class ScrollView;
class Text;
} // namespace Engine

namespace Kivvy {

class ButtonSettings;
class Cargo;
class CargoSelector;
class CityData;
class Truck;
struct MapDot;

// One capacity read-out of the job screen: how many jobs of a kind the truck carries out of how many it can.
struct CargoComponentData {
    CargoType cargoType = CargoType::Crate;
    Engine::Weak<Engine::Node> cargoCapacityContainer;
    Engine::Weak<Engine::Text> cargoCapacityText;
};

// A loaded job's destination: its marker on the map and the arrow at the map's border while it is off screen.
struct DestinationArrowMarker {
    Engine::Weak<Engine::Node> destinationMarker;
    Engine::Weak<Engine::Image> arrowImage;
    MapDot* destinationDot = nullptr;
};

// The job screen of one truck standing in a city: the player loads the city's jobs onto the truck, leaves jobs
// here as layovers, clicks cities on the map to build the route, reads the quote and drives off. While it is
// open the city's waiting jobs are listed here, not in the city; hiding the screen hands them back.
class JobSelectionMap final : public MapBase, public IDynamicTutorialStep {
public:
    static inline const Currency JOB_REFRESH_ZINDO_COST{CurrencyType::Zindo, 10};

    explicit JobSelectionMap(std::string name = "JobSelectionMap");
    ~JobSelectionMap() override;

    TopPanelFlags TopPanel() const override { return TopPanelFlags::CURRENCY | TopPanelFlags::BACK; }
    std::string ToString() const override { return "JOB MAP"; }
    void Init(Game& game) override;
    // Opens the screen for the city and the truck standing there (or none); call it right after showing it.
    void Load(CityData* city, Truck* truck);
    // Back from the screen stack: the route is selected again and the list rebuilt.
    void Load() override;
    void Show() override;
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;
    bool TrucksInteractible() const override { return false; }

    // Map and buttons.
    void OnMapDotClick(MapDot& dot) override;
    // Takes back the cities of the last click; the origin stays.
    void OnUndoClick();
    void OnDriveOffClick();
    void OnJobRefreshClick();
    void OnHiddenHintClick();
    // Cards.
    void SelectCargo(CargoSelector& selector);
    void OnLayoverCargoDelete(Cargo& job);

    // The cities of the route, origin first.
    std::vector<CityData*> SelectedRoute() const;
    // What the device save writes for the city's waiting jobs while this screen holds them.
    std::vector<CargoData> CityCargoOnScreen() const;
    // Asks for the paid refresh's payment and, once paid, replaces the city's own jobs.
    void RefreshJobs();
    void RefreshCityHighlights();
    void UpdateLabels();
    // "<color=\"green\"><sprite=2>+1,234</color>": white for no gain, red with "-" for a loss.
    static std::string ProfitText(std::int64_t profitMinusCost);
    // The arrow's size by zoom: the factor between the two authored ones, times the sprite's size, whole.
    static Engine::Vector2 ArrowSize(Engine::Vector2 spriteUnits, float zoomRatio, float minFactor, float maxFactor);

    // Tutorial step hooks.
    void OnTutorialStepEnter() override;
    Engine::Event<>* GetOnClick() const override;
    Engine::Node* GetButton() const override;
    ButtonSettings* GetDeclineButton() const override;

    // Read by the screen's owner and by tests.
    CityData* City() const { return cityData; }
    Truck* SelectedTruck() const { return truck; }
    const std::vector<CargoHandle>& Cargos() const { return cargos; }
    std::vector<CargoSelector*> ActiveSelectors() const;
    int LayoverLimit() const { return layoverLimit; }
    const Currency& TripCost() const { return tripCost; }
    const Currency& TripProfit() const { return tripProfit; }
    float Distance() const { return distance; }
    float TravelTime() const { return travelTime; }
    const std::vector<DestinationArrowMarker>& ActiveMarkers() const { return activeMarkers; }

    // Authored.
    Engine::Weak<Engine::Button> confirmButton;    // drive off
    Engine::Weak<Engine::Button> hiddenHintButton; // over the drive-off button while it cannot be pressed
    Engine::Weak<Engine::Button> undoButton;
    Engine::Weak<Engine::Button> refreshButton;
    Engine::Gradient destinationBlinkGradient;
    float destinationBlinkDuration = 0.6f; // seconds, at least 0.01
    Engine::Weak<Engine::Text> profitText;
    Engine::Weak<Engine::Text> durationText;
    Engine::Weak<Engine::Node> arrowParent;    // the arrows sit on its border
    const Engine::Sprite* arrowTemplate = nullptr;
    ArrowSpriteCollection arrowSprites;
    Engine::Weak<Engine::Node> mapRectWindow; // the map's visible part
    float minZoomArrowScaleFactor = 1.0f;
    float maxZoomArrowScaleFactor = 1.0f;
    Engine::Weak<Engine::Node> cargoContainer;         // the list's content
    std::function<CargoSelector&(Engine::Node&)> cargoSelector; // makes a card under the list
    Engine::Weak<Engine::ScrollView> scrollRect;
    std::vector<CargoComponentData> cargoComponents;
    Engine::Weak<Engine::Text> cargoRefreshCountdownLabel;
    // What covers the map while no map screen shows (the title backdrop); hidden while this screen shows.
    Engine::Weak<Engine::Node> mapCover;

protected:
    void Update() override;

private:
    // The game's clock; the device's without a controller.
    Engine::DateTime Now() const;
    void LoadBase();
    void RefreshCargoSelectors();
    void SortCargos();
    int SortKey(const Cargo& job) const;
    void ClearHighlights();
    void AddCitiesToSelectedRoute(const std::vector<CityData*>& path);
    void SelectRouteOnMap(bool selected);
    void SetRoadSelected(CityData& from, CityData& to, bool selected);
    void SetDriveOffPossible(bool possible);
    int ActiveLayoverCards() const;
    bool IsListed(const Cargo& job) const;
    void DeleteLayover(const CargoHandle& job);
    void ShowEnRouteScreen();
    void UpdateArrows(float deltaSeconds);

    Engine::Weak<Engine::Node> hiddenObjectsParent;
    Truck* truck = nullptr;
    std::vector<MapDot*> routeSegments; // nullptr entries mark where a click began
    CityData* cityData = nullptr;
    Currency tripCost{CurrencyType::Coins, 0};
    Currency tripProfit{CurrencyType::Coins, 0};
    float distance = 0.0f;   // miles
    float travelTime = 0.0f; // seconds
    std::vector<Engine::Weak<CargoSelector>> selectors; // reused by position
    std::vector<CargoHandle> cargos;
    Engine::Weak<Engine::Button> tutorialJob;
    std::vector<DestinationArrowMarker> activeMarkers;
    std::vector<Engine::Weak<Engine::Image>> arrowPool; // a stack
    float blinkTimer = 0.0f;
    int layoverLimit = 0;
    int activeSelectorCount = 0;
    bool routeOnMap = false;    // the route's dots and roads are selected on the map
    bool coverWasShown = false; // the map's cover was shown before this screen hid it
    std::vector<Engine::ScopedConnection> selectorLinks;
};

} // namespace Kivvy
