#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "fleet/FleetTruckCard.h"

namespace Engine {
class Button;
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Game;
class Truck;

// One truck of the catalogue in the collection grid, owned or not, with its owned, price or locked ribbon.
class CollectionTruckCard : public Engine::Node {
public:
    enum class TruckCardState { Owned = 0, Unlocked = 1, Locked = 2 };

    explicit CollectionTruckCard(std::string name = "CollectionTruckCard") : Node(std::move(name)) {}

    void Init(Game& game);
    void Assign(Truck* shown, TruckCardState cardState, std::function<void(CollectionTruckCard&)> handler);
    void Clear();
    void OnCardClick();

    TruckCardState State() const { return state; }
    Truck* ShownTruck() const { return truck.Get(); }
    Engine::Button* Button() const { return button.Get(); }
    // "Lvl 7", "Premium" or, for the truck the campaign task gives away, "Reward".
    std::string LockText() const;

    // Whether the running campaign task gives this truck away; set where the tasks live, none: no task does.
    static inline std::function<bool(const Truck&)> campaignTaskRewarding;

    // Parts set by the art.
    Engine::Weak<Engine::Text> truckNameText;
    Engine::Weak<Engine::Node> ownedRibbonObject;
    Engine::Weak<Engine::Node> priceRibbonObject;
    Engine::Weak<Engine::Node> lockedRibbonObject;
    Engine::Weak<Engine::Text> priceRibbonText;
    Engine::Weak<Engine::Text> lockLvlText;
    Engine::Weak<Engine::Node> lockedOverlay;
    std::vector<FleetTruckCard::CargoComponentPairs> cargoPairs;
    Engine::Weak<Engine::Image> frameImage;
    Engine::Weak<Engine::Image> cardBackgroundImage;
    Engine::Weak<Engine::Node> truckParent;
    Engine::Weak<Engine::Button> button;
    const Engine::Sprite* commonFrameSprite = nullptr;
    const Engine::Sprite* rareFrameSprite = nullptr;
    const Engine::Sprite* epicFrameSprite = nullptr;
    const Engine::Sprite* ownedBackgroundSprite = nullptr;
    const Engine::Sprite* availableBackgroundSprite = nullptr;
    const Engine::Sprite* lockedBackgroundSprite = nullptr;
    Engine::Weak<Engine::Node> hiddenTrucksParent;

private:
    Engine::Weak<Game> game;
    Engine::Weak<Truck> truck;
    std::function<void(CollectionTruckCard&)> onCardClick;
    TruckCardState state = TruckCardState::Locked;
};

} // namespace Kivvy
