#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class TiledImage;
} // namespace Engine

namespace Kivvy {

class EnRouteBackgroundData;

// The road backdrop widget of the en-route screen and the fleet cards: three layers that scroll at their own
// speeds over each other, and the refuelling stop shown in their place while the truck refuels. Every layer
// is its own node with its own scroll value, so scrolling one widget never moves another's pictures.
class EnRouteBackgroundSetter : public Engine::Node {
public:
    // The scroll value of a layer: art pixels per second times the layer's speed; positive moves the land to
    // the right, as seen from a truck driving to the left.
    static constexpr std::string_view SPEED_PROPERTY = "_Speed";

    explicit EnRouteBackgroundSetter(std::string name = "Background");

    void Initialize(const EnRouteBackgroundData* data) { dataSource = data; }
    const EnRouteBackgroundData* DataSource() const { return dataSource; }

    // The first season, in the data's order, whose box holds the place; else the default season.
    std::string GetSeasonNameByLatitudeAndLongitude(float latitude, float longitude) const;
    // An unknown season falls back to the default one, with an error line; without that either nothing changes.
    void SetBackgroundBySeasonName(std::string_view season, bool isNight);
    // The refuelling stop in place of the moving layers, or back.
    void EnableRefuelingBackground(bool enable);
    void StartMovingBackground(std::string_view propertyName, bool movingLeft);
    void StopMovingBackground(std::string_view propertyName);
    void SetSpeed(Engine::TiledImage* image, std::string_view propertyName, float speed);
    static bool IsInRange(float value, float min, float max) { return min <= value && value <= max; }

    // Parts set by the scene; each may be absent.
    Engine::Weak<Engine::TiledImage> backgroundImage;
    Engine::Weak<Engine::TiledImage> foregroundImage;
    Engine::Weak<Engine::TiledImage> visualsImage;
    Engine::Weak<Engine::TiledImage> refuelImage;
    float backgroundSpeed = 3; // art pixels per second
    float foregroundSpeed = 60;
    float visualsSpeed = 20;

private:
    const EnRouteBackgroundData* dataSource = nullptr;
};

} // namespace Kivvy
