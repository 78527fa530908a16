#pragma once

#include <functional>
#include <string>

#include "engine/scene/Weak.h"
#include "world/MapBase.h"

namespace Engine {
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class CityData;

// The map opened from the bottom menu: a locked city is bought with city keys, an unlocked one opens its City
// screen, a truck on the road opens the en-route screen.
class WorldMap : public MapBase {
public:
    static constexpr const char* UNLOCK_CITY_TUTORIAL_START_CONDITION_ID = "campaign_1";
    static constexpr int UNLOCK_CITY_TUTORIAL_START_CONDITION_CITY_COUNT = 2;
    // The tutorial's own city, whose unlock does not advance the tutorial; the scene takes it from the map.
    static constexpr const char* UNLOCK_CITY_TUTORIAL_CITY = "San Diego";

    explicit WorldMap(std::string name = "WorldMap") : MapBase(std::move(name)) {}

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "WORLD MAP"; }
    void Show() override;
    void Load() override;
    bool TrucksInteractible() const override { return true; }
    void OnMapDotClick(MapDot& dot) override;
    void OnTruckClick(Truck& truck) override;

    void UpdateLabels();
    // "Unlock <city>" with the price of the moment it opens: NO, or "yes", which closes every dialog and
    // unlocks with all checks, payment and the city's first jobs.
    void ShowUnlockCityDialog(MapDot& dot);
    void OpenMapInfo();
    void OnInfoButtonClick();

    // At most two cities unlocked and the active campaign step is the one that asks for an unlock.
    static bool UnlockCityTutorialDue(const Game& game);
    static std::string UnlockedCitiesText(int count) { return "CITIES UNLOCKED: " + std::to_string(count); }

    // Set by the scene once the screens and the tutorial exist; unset ones do nothing.
    std::function<void(WorldMap&, Truck&)> openEnRoute;
    std::function<void(WorldMap&)> startUnlockCityTutorial;
    std::function<void(WorldMap&, CityData&)> advanceUnlockCityTutorial;

    std::string unlockCityTutorialCity = UNLOCK_CITY_TUTORIAL_CITY; // an asset name

    // Parts set by the scene.
    Engine::Weak<Engine::Text> unlockedCitiesLabel;
    Engine::Weak<Engine::Text> availableCityKeysLabel;
    const Engine::Sprite* unlockDialogHeader = nullptr; // the assets outlive the scene

protected:
    void ShowCity(CityData& city, Truck* truck);
};

} // namespace Kivvy
