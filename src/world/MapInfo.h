#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Kivvy {

class MenuButton;

// The map's legend: five tabs, each showing what the map's marks of one kind mean (cities, roads, cargo, road
// incidents, road rewards).
class MapInfo final : public Screen {
public:
    explicit MapInfo(std::string name = "MapInfo") : Screen(std::move(name)) {}

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "MAP - INFO"; }
    // The first tab on and selected, every other one off.
    void Load() override;

    void ShowCitiesInfo() { ShowOnly(citiesContainer); }
    void ShowRoadsInfo() { ShowOnly(roadsContainer); }
    void ShowCargoInfo() { ShowOnly(cargoContainer); }
    void ShowModifiersInfo() { ShowOnly(modifiersContainer); }
    void ShowRewardsInfo() { ShowOnly(rewardsContainer); }
    void HideAllContainers();

    // Parts set by the scene.
    Engine::Weak<Engine::Node> citiesContainer;
    Engine::Weak<Engine::Node> roadsContainer;
    Engine::Weak<Engine::Node> cargoContainer;
    Engine::Weak<Engine::Node> modifiersContainer;
    Engine::Weak<Engine::Node> rewardsContainer;
    std::vector<Engine::Weak<MenuButton>> menuButtons; // in tab order

private:
    void ShowOnly(const Engine::Weak<Engine::Node>& container);
};

} // namespace Kivvy
