#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Kivvy {

class Map;
class NotForcedTutorial;
class Truck;
struct MapDot;

// The base of the screens that show the world map: showing the screen shows the map with the owned active
// trucks and routes the map's clicks to the screen; hiding it hides the map and lets go of the clicks.
class MapBase : public Screen {
public:
    static constexpr int UNLOCK_CITY_TUTORIAL_MAP_DOT_STEP = 1;

    explicit MapBase(std::string name = "MapBase") : Screen(std::move(name)) {}

    TopPanelFlags TopPanel() const override { return TopPanelFlags::NONE; }
    void Init(Game& game) override;
    void Show() override;
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;

    virtual bool TrucksInteractible() const { return false; }
    virtual void OnMapDotClick(MapDot&) {}
    virtual void OnTruckClick(Truck&) {}

    Map* GetMap() const { return map.Get(); }
    // The unlock-city tutorial's map-dot pointer may be pressed (the world map) or not (the job map); only while
    // the tutorial waits at that step.
    void SetUnlockCityTutorialDotInvokable(bool invokable) const;

    // The unlock-city tutorial, shared by the map screens; set by the scene.
    Engine::Weak<NotForcedTutorial> unlockCityTutorial;

protected:
    Engine::Weak<Map> map;

private:
    Engine::ScopedConnection cityClickLink;
    Engine::ScopedConnection truckClickLink;
};

} // namespace Kivvy
