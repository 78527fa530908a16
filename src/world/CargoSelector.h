#pragma once

#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "world/CargoHandle.h"
#include "world/CargoState.h"
#include "world/CargoType.h"

namespace Engine {
class Assets;
class Button;
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Cargo;
class CityData;
class Truck;

// The look of a card for one cargo kind.
struct CargoTypeSprites {
    const Engine::Sprite* background = nullptr;
    const Engine::Sprite* buttonBackground = nullptr;
    const Engine::Sprite* typeSprite = nullptr;
};

// One job card of the job screen: the job's picture, name, reward and destination, whether it is aboard the
// truck, left here on the way, or of a kind the truck cannot carry. Its click and its delete button go out
// through the two events; the screen decides.
class CargoSelector final : public Engine::Node {
public:
    explicit CargoSelector(std::string name = "CargoSelector") : Node(std::move(name)) {}

    // Shows the job for the truck (none: no truck) standing in the city.
    void Load(Cargo& job, Truck* truck, const CityData& city);
    // The card's click: ignored while the job cannot be carried.
    void SelectCargo();
    // The delete button's click.
    void DeleteLayover();

    CargoState State() const { return state; }
    // Shows the tint and tick exactly when selected, the layover band and delete button exactly when the job
    // waits here on the way.
    void SetState(CargoState value);
    Cargo* GetCargo() const { return cargo.Get(); }
    bool ShowLayoverLabel() const { return showLayoverLabel; }

    Engine::Event<CargoSelector&> onCargoSelection;
    Engine::Event<Cargo&> onDeleteLayover;

    // Authored widgets.
    Engine::Weak<Engine::Button> button; // the card's face; its click is SelectCargo
    Engine::Weak<Engine::Text> rewardLabel;
    Engine::Weak<Engine::Text> destinationLabel;
    Engine::Weak<Engine::Text> cargoNameLabel;
    Engine::Weak<Engine::Node> layoverContainer;
    Engine::Weak<Engine::Image> background;
    Engine::Weak<Engine::Image> buttonBackground;
    Engine::Weak<Engine::Node> tint;
    Engine::Weak<Engine::Node> checkIcon;
    Engine::Weak<Engine::Image> cargoIcon;
    Engine::Weak<Engine::Image> cargoTypeContainer;
    Engine::Weak<Engine::Node> incompatibleObject;
    Engine::Weak<Engine::Button> deleteButton; // optional
    CargoTypeSprites crateSprites;
    CargoTypeSprites animalSprites;
    CargoTypeSprites frozenGoodsSprites;
    CargoTypeSprites superHeavyLoadSprites;
    CargoTypeSprites liquidSprites;
    const Engine::Assets* assets = nullptr; // the job pictures by name; none shows no picture

private:
    const CargoTypeSprites* SpritesOf(CargoType type);

    std::map<CargoType, CargoTypeSprites> cargoTypeToSprites; // from the five looks, on first use
    CargoHandle cargo;
    CargoState state = CargoState::Unselected;
    bool showLayoverLabel = false;
};

} // namespace Kivvy
