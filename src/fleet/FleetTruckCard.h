#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "world/CargoType.h"

namespace Engine {
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class EnRouteBackgroundSetter;
class Game;
class ProgressBar;
class Truck;

// One owned truck in the fleet grid: where it stands, its trip with the arrival countdown over the moving road,
// or greyed out while inactive. The truck's own display object stands in the card while the card holds it.
class FleetTruckCard : public Engine::Node {
public:
    enum class FleetCategory { Idle = 0, OnRoad = 1, Inactive = 2 };
    static constexpr const char* REACTIVATE_TEXT = "REACTIVATE";

    struct CargoComponentPairs {
        CargoType cargoType = CargoType::Crate;
        Engine::Weak<Engine::Node> cargoParentObject;
        Engine::Weak<Engine::Text> amountText;
    };
    struct ProgressBarComponents {
        Engine::Weak<Engine::Node> progressParent;
        Engine::Weak<ProgressBar> progressRect;
        Engine::Weak<Engine::Text> progressText;
        Engine::Weak<Engine::Node> effectImage;
        float loopDuration = 60; // art pixels the shine travels before it restarts
        float startPosition = -12;
        float speed = 40; // art pixels per second
        float time = 0;
    };

    explicit FleetTruckCard(std::string name = "FleetTruckCard") : Node(std::move(name)) {}

    void Init(Game& game);
    void Assign(Truck* shown, std::function<void(FleetTruckCard&)> handler);
    void Clear();
    void SetFrameBackground(const Engine::Sprite* sprite);
    void OnCardClick();
    // The road's progress: shine, fill, countdown, and Idle once the truck is in a city.
    void Step(float seconds);

    // Three-way comparisons, inactive cards last, ties broken by name and then uid so the order is defined.
    static int SortByName(const FleetTruckCard& a, const FleetTruckCard& b);
    static int SortByLocation(const FleetTruckCard& a, const FleetTruckCard& b);
    // The text a card is placed by under the location rule.
    std::string LocationText() const;

    FleetCategory State() const { return state; }
    Truck* ShownTruck() const { return truck.Get(); }
    int ShownArrivalMinutes() const { return shownArrivalMinutes; }

    // Parts set by the art.
    Engine::Weak<Engine::Text> truckNameText;
    Engine::Weak<Engine::Node> cityNameRibbonObject;
    Engine::Weak<Engine::Text> cityNameText;
    Engine::Weak<Engine::Node> cargoParent;
    std::vector<CargoComponentPairs> cargoPairs;
    Engine::Weak<EnRouteBackgroundSetter> enRouteBackground;
    ProgressBarComponents progressBar;
    Engine::Weak<Engine::Image> frameImage;
    Engine::Weak<Engine::Node> truckParent;
    Engine::Color blackAndWhiteMaterial{0.55f, 0.55f, 0.55f, 1}; // the tint that greys an inactive card
    std::vector<Engine::Weak<Engine::Node>> objectsWithImagesToGreyOut;
    Engine::Weak<Engine::Node> hiddenTrucksParent;

protected:
    void Update() override;

private:
    void ShowCargo();
    void SetGrey(bool grey);
    void ShowIdle();
    void ShowOnRoad();
    void ShowInactive();
    void ShowStanding(FleetCategory standing, const std::string& ribbonText);
    void UpdateProgress();

    Engine::Weak<Game> game;
    Engine::Weak<Truck> truck;
    std::function<void(FleetTruckCard&)> onCardClick;
    FleetCategory state = FleetCategory::Idle;
    int shownArrivalMinutes = -1;
    bool hasArrivalText = false;
};

} // namespace Kivvy
