#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/DrawLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
}

namespace Kivvy {

class IDynamicTutorialStep;

enum class Direction : int { Up = 0, Down = 1, Left = 2, Right = 3 };

// How the hand is turned and which way it is pushed off the element's centre.
struct HandPlacement {
    float rotationDegrees = 0;
    Engine::Vector2 offset{0, -1};
};
HandPlacement HandPlacementFor(Direction direction);

// One element a tutorial points at: raised above the tint while its step runs, its press reported to the
// tutorial, and returned exactly to how it was.
class TutorialStep {
public:
    explicit TutorialStep(Engine::Node& target) : target(&target) {}
    virtual ~TutorialStep() = default;

    Engine::Node* Transform() const { return target.Get(); }
    virtual void MoveUIElementToFront();
    virtual void MoveUIElementToOriginalPosition();
    virtual void AddOnClickListener(std::function<void()> onClick) = 0;
    virtual void RemoveOnClickListener() = 0;
    virtual void OnTutorialStepEnter() {}
    void TutorialAction() const {
        if (action) {
            action();
        }
    }

    Direction pointDirection = Direction::Up;
    bool showGlow = true;
    bool showHand = true;
    bool offsetHand = true;

protected:
    Engine::Weak<Engine::Node> target;
    std::function<void()> action;

private:
    // What the node had before it was raised, put back as it was.
    std::optional<std::optional<Engine::DrawLayer>> savedLayer;
};

// A button on its own node.
class ForcedTutorialButton : public TutorialStep {
public:
    ForcedTutorialButton(Engine::Node& node, Engine::Button& button);
    void AddOnClickListener(std::function<void()> onClick) override;
    void RemoveOnClickListener() override;

private:
    Engine::Weak<Engine::Button> button;
    Engine::Connection link;
};

// The button a screen returns at the moment of use. The listener is removed from the button it was added to.
class ForcedTutorialDynamicButton : public TutorialStep {
public:
    ForcedTutorialDynamicButton(Engine::Node& node, IDynamicTutorialStep& dynamic);
    void OnTutorialStepEnter() override;
    void MoveUIElementToFront() override;
    void MoveUIElementToOriginalPosition() override;
    void AddOnClickListener(std::function<void()> onClick) override { action = std::move(onClick); }
    void RemoveOnClickListener() override;
    Engine::Node* Current() const;

private:
    IDynamicTutorialStep* dynamic;
    Engine::Weak<Engine::Button> listened;
    Engine::Connection link;
    std::unique_ptr<TutorialStep> raised;
};

} // namespace Kivvy

namespace Kivvy {

class Map;
class MapDotButton;

// A city's dot on the world map: drawn above the tint while its step runs, its click reported through the map.
class ForcedTutorialMapDot : public TutorialStep {
public:
    ForcedTutorialMapDot(MapDotButton& dot, Map& map);
    void AddOnClickListener(std::function<void()> onClick) override;
    void RemoveOnClickListener() override;

private:
    Engine::Weak<Map> map;
    Engine::Connection link;
};

} // namespace Kivvy
