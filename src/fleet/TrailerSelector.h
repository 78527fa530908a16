#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Vehicle;

enum class TrailerSelectorState : int { Selected = 0, Unselected = 1 };

// One tile of the trailers screen: a trailer, or none for the tile that stands for towing nothing.
class TrailerSelector final : public Engine::Node {
public:
    explicit TrailerSelector(std::string name = "TrailerSelector") : Engine::Node(std::move(name)) {}
    // A tile made from the template: its layout and look, without the template's listeners.
    TrailerSelector(const TrailerSelector& other);

    // Unselected, showing the trailer (none: the none tile).
    void Load(Vehicle* shown);
    Vehicle* Trailer() const { return trailer.Get(); }
    bool IsNone() const { return !hasTrailer; }
    bool IsBought() const { return isBought; }
    void SetIsBought(bool value);
    TrailerSelectorState State() const { return state; }
    void SetState(TrailerSelectorState value);
    // A bought trailer or the none tile asks to be selected; any other to be bought.
    void TrailerClicked();
    // The tile's button calls TrailerClicked; done once per tile made from the template.
    void BindClick();

    Engine::Event<TrailerSelector&> onTrailerSelection;
    Engine::Event<TrailerSelector&> onTrailerBuy;

    // Scene parts, set by the art.
    Engine::Weak<Engine::Button> button; // the tile's face, in the normal or selected look
    Engine::Weak<Engine::Text> nameLabel;
    Engine::Weak<Engine::Text> weightLabel;
    Engine::Weak<Engine::Text> capacityLabel;
    Engine::Weak<Engine::Text> priceLabel;
    Engine::Weak<Engine::Node> noneSign;
    const Engine::Sprite* normalSprite = nullptr; // the assets outlive the scene
    const Engine::Sprite* selectedSprite = nullptr;
    Engine::Color normalWeightColor = Engine::Color::White();
    Engine::Color selectedWeightColor = Engine::Color::White();

protected:
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& clones) override;

private:
    void Refresh();

    Engine::Weak<Vehicle> trailer;
    bool hasTrailer = false;
    bool isBought = false;
    TrailerSelectorState state = TrailerSelectorState::Unselected;
    Engine::ScopedConnection clickLink;
};

} // namespace Kivvy
