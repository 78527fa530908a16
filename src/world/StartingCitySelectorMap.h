#pragma once

#include <string>

#include "engine/scene/Weak.h"
#include "world/WorldMap.h"

namespace Kivvy {

// The world map that places a newly bought or reactivated truck: a click on an unlocked city deploys the truck
// there; a locked one offers its unlock as on the world map. Markers take no clicks.
class StartingCitySelectorMap final : public WorldMap {
public:
    static constexpr const char* DEPLOYED_COLOR = "#5CFF16";

    explicit StartingCitySelectorMap(std::string name = "StartingCitySelectorMap") : WorldMap(std::move(name)) {}

    // Called by the truck screens after showing this screen.
    void Load(Truck& truck);
    using WorldMap::Load;
    bool TrucksInteractible() const override { return false; }
    void OnMapDotClick(MapDot& dot) override;
    void OnTruckClick(Truck&) override {}

    Truck* DeployedTruck() const { return truck.Get(); }
    static std::string DeployedText(const std::string& cityName) {
        return std::string("Your vehicle has been deployed in \n<color=") + DEPLOYED_COLOR + ">" + cityName +
               "</color>";
    }

    const Engine::Sprite* deployDialogHeader = nullptr; // the assets outlive the scene

private:
    Engine::Weak<Truck> truck;
};

} // namespace Kivvy
