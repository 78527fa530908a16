#pragma once

#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace Kivvy {

class CityData;
class Truck;

// The name sign of the city and en-route screens: the city's name (on the road, the truck's destination), the
// truck's name and load, and the time left while it drives. Showing a new city starts its tune once.
class CitySign : public Engine::Node {
public:
    static constexpr float TALL_BACKGROUND_HEIGHT = 19;
    static constexpr float SHORT_BACKGROUND_HEIGHT = 11;
    static constexpr float TALL_TEXT_HEIGHT = 15; // a preferred height above this needs the tall background

    explicit CitySign(std::string name = "CitySign");

    // A city other than the one whose tune was started last starts its own tune; the same city does not.
    void Load(Truck* truck, CityData* city);
    void UpdateLabels(Engine::DateTime utcNow);
    void SetTruckInfoLabel(std::string text);
    // The screen hides: the tune stops, and the next load starts it again.
    void OnHide();

    const CityData* CurrentlyLoadedCity() const { return currentlyLoadedCity; }

    // Parts set by the scene.
    Engine::Weak<Engine::Text> cityNameLabel;
    Engine::Weak<Engine::Text> remainingTimeLabel;
    Engine::Weak<Engine::Text> truckInfoLabel;
    Engine::Weak<Engine::Image> truckNameBackground;

private:
    Engine::Weak<Truck> truck;
    CityData* cityData = nullptr;            // authored content: outlives the sign
    CityData* currentlyLoadedCity = nullptr; // the city whose tune was started last
};

} // namespace Kivvy
