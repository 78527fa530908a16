#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace Kivvy {

class Truck;

// The fuel gauge of the city and en-route screens: the tank's fill, the range left while the truck stands
// fuelled, the refuel countdown while it refuels, and a one-time low-fuel warning.
class FuelBar : public Engine::Node {
public:
    static constexpr float LOW_FUEL_RATIO = 0.2f;

    explicit FuelBar(std::string name = "FuelBar");

    // Binds the truck (none: the bar shows nothing new) and shows its state at once.
    void Load(Truck* truck);
    // Every tick of the screen that shows the bar.
    void UpdateFuelBar();
    // The screen hides: the warning stops when this bar started it.
    void OnHide();

    bool LowFuelSoundPlayed() const { return lowFuelSoundPlayed; }

    // Parts set by the scene.
    Engine::Weak<Engine::Image> progressBar; // filled horizontally
    Engine::Weak<Engine::Text> refuelingLabel;
    Engine::Weak<Engine::Text> rangeLabel;
    Engine::Weak<Engine::Node> refuelCountdownContainer;
    Engine::Weak<Engine::Text> refuelCountdownLabel;
    // The bar's colour while it refuels and otherwise.
    Engine::Color refuelingColor = Engine::Color::White();
    Engine::Color normalColor = Engine::Color::White();

private:
    void ShowRefueling(bool refueling);
    // Fuelled again or refuelling: the warning stops and may sound again later.
    void ResetWarning();

    Engine::Weak<Truck> truck;
    bool lowFuelSoundPlayed = false;
    bool wasRefuelling = false;
    bool lookSet = false; // the first update sets the look whatever the last state was
};

} // namespace Kivvy
