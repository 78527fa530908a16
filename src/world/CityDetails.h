#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Engine {
class Button;
class Node;
class Text;
} // namespace Engine

namespace Kivvy {

class City;
class CityData;

// The popup of one city's level: what it gives now and at the next level, the paid upgrade, and closing the
// city for a refund of the latest unlock's keys.
class CityDetails final : public Screen {
public:
    // After each paid upgrade.
    static inline Engine::Event<> onCityUpgraded;

    explicit CityDetails(std::string name = "CityDetails");

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    void Init(Game& game) override;
    void Load() override { UpdateLabels(); }
    // The city screen is remembered the first time only.
    void Load(CityData& city, City& cityScreen);
    void UpdateLabels();
    // The buttons.
    void UpgradeCityLevel();
    void CloseThisCity();
    void RemoveTheCityFromList();

    // A refill boost as a percentage in the game's single precision, to at most seven significant digits
    // (0.15 gives "15", not "15.000001").
    static std::string PercentText(float ratio);

    // Parts set by the scene.
    Engine::Weak<Engine::Text> cityNameLabel;
    Engine::Weak<Engine::Text> numberOfJobsLabel;
    Engine::Weak<Engine::Text> layoversLabel;
    Engine::Weak<Engine::Text> refillBoostLabel;
    Engine::Weak<Engine::Node> nextLevelContainer;
    Engine::Weak<Engine::Text> numberOfJobsNextLevelLabel;
    Engine::Weak<Engine::Text> layoversNextLevelLabel;
    Engine::Weak<Engine::Text> refillNextLevelBoostLabel;
    Engine::Weak<Engine::Button> upgradeButton;
    Engine::Weak<Engine::Button> closeCityButton;
    Engine::Weak<Engine::Text> upgradeButtonText;

private:
    CityData* cityData = nullptr; // authored content: outlives the popup
    Engine::Weak<City> cityScreen;
    bool isVip = false;
    bool onlyOneCityLeft = false;
    Engine::ScopedConnection upgradeLink;
    Engine::ScopedConnection closeLink;
};

} // namespace Kivvy
