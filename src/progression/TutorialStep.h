#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/DrawLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
class Toggle;
} // namespace Engine

namespace Kivvy {

class IDynamicTutorialStep;
class Map;
class MapDotButton;

enum class Direction : int { Up = 0, Down = 1, Left = 2, Right = 3 };

// How the hand is turned and which way it is pushed off the element's centre.
struct HandPlacement {
    float rotationDegrees = 0;
    Engine::Vector2 offset{0, -1};
};
HandPlacement HandPlacementFor(Direction direction);

// A node drawn in the tutorial's layer above the tint, and the layer it had, put back exactly.
class RaisedNode {
public:
    void Raise(Engine::Node& node);
    void Restore();

private:
    Engine::Weak<Engine::Node> node;
    std::optional<std::optional<Engine::DrawLayer>> savedLayer;
};

// One element a tutorial points at: raised while its step runs, its press reported to the tutorial, and returned
// exactly to how it was.
class TutorialStep {
public:
    explicit TutorialStep(Engine::Node& target) : target(&target), name(target.Name()) {}
    virtual ~TutorialStep() = default;

    virtual Engine::Node* Transform() const { return target.Get(); }
    virtual void MoveUIElementToFront() = 0;
    virtual void MoveUIElementToOriginalPosition() = 0;
    virtual void RemoveOnClickListener() = 0;
    virtual void AddOnClickListener(std::function<void()> onClick) = 0;
    virtual void OnTutorialStepEnter() {}
    void TutorialAction() const {
        if (action) {
            action();
        }
    }
    // The node the step was made for, whatever element it points at now.
    Engine::Node* StepNode() const { return target.Get(); }

    Direction pointDirection = Direction::Up;
    bool showGlow = true;
    bool showHand = true;
    bool offsetHand = true;

protected:
    Engine::Weak<Engine::Node> target;
    std::string name; // for the log, once the node is gone
    std::function<void()> action;
};

// An interface element: raised by its own drawing layer above the tint, taking presses there.
class TutorialRectTransform : public TutorialStep {
public:
    using TutorialStep::TutorialStep;
    virtual Engine::Node* GetTargetNode() const { return target.Get(); }
    void MoveUIElementToFront() override;
    void MoveUIElementToOriginalPosition() override { raised.Restore(); }

private:
    // The node that was raised, which a dynamic step's screen may no longer return.
    RaisedNode raised;
};

// A button of an optional tutorial: pointed at, never raised. Any node with a press event will do (interface
// buttons and dialog buttons).
class NotForcedTutorialButton : public TutorialRectTransform {
public:
    NotForcedTutorialButton(Engine::Node& node, Engine::Event<>& onClick);
    void MoveUIElementToFront() override {}
    void MoveUIElementToOriginalPosition() override {}
    void AddOnClickListener(std::function<void()> onClick) override;
    void RemoveOnClickListener() override { link.Disconnect(); }

private:
    Engine::Event<>* onClick; // a member of the node: used only while the node lives
    Engine::Connection link;
};

// The forced tutorial's button: raised above the tint.
class ForcedTutorialButton : public NotForcedTutorialButton {
public:
    using NotForcedTutorialButton::NotForcedTutorialButton;
    ForcedTutorialButton(Engine::Node& node, Engine::Button& button);
    void MoveUIElementToFront() override { TutorialRectTransform::MoveUIElementToFront(); }
    void MoveUIElementToOriginalPosition() override { TutorialRectTransform::MoveUIElementToOriginalPosition(); }
};

// The button a screen returns at the moment of use. The press listener is added when the step is entered, and
// removed from the button it was added to, whatever the screen returns later.
class NotForcedTutorialDynamicButton : public TutorialRectTransform {
public:
    NotForcedTutorialDynamicButton(Engine::Node& node, IDynamicTutorialStep& dynamic);
    Engine::Node* Transform() const override { return listened.Get(); }
    Engine::Node* GetTargetNode() const override { return listened.Get(); }
    void OnTutorialStepEnter() override;
    void MoveUIElementToFront() override {}
    void MoveUIElementToOriginalPosition() override {}
    void AddOnClickListener(std::function<void()> onClick) override { action = std::move(onClick); }
    void RemoveOnClickListener() override;
    Engine::Node* Current() const { return listened.Get(); }
    IDynamicTutorialStep& Dynamic() const { return *dynamic; }

private:
    IDynamicTutorialStep* dynamic; // on the step's own node
    Engine::Weak<Engine::Node> listened;
    Engine::Connection link;
};

class ForcedTutorialDynamicButton : public NotForcedTutorialDynamicButton {
public:
    using NotForcedTutorialDynamicButton::NotForcedTutorialDynamicButton;
    void MoveUIElementToFront() override { TutorialRectTransform::MoveUIElementToFront(); }
    void MoveUIElementToOriginalPosition() override { TutorialRectTransform::MoveUIElementToOriginalPosition(); }
};

// A toggle: switching it either way advances the step.
class TutorialToggle : public TutorialRectTransform {
public:
    TutorialToggle(Engine::Node& node, Engine::Toggle& toggle);
    void AddOnClickListener(std::function<void()> onClick) override;
    void RemoveOnClickListener() override { link.Disconnect(); }

private:
    Engine::Weak<Engine::Toggle> toggle;
    Engine::Connection link;
};

// A city's dot on the world map: drawn in the interface layer while its step runs, its click reported through the
// map.
class ForcedTutorialMapDot : public TutorialStep {
public:
    ForcedTutorialMapDot(MapDotButton& dot, Map& map);
    void MoveUIElementToFront() override;
    void MoveUIElementToOriginalPosition() override { raised.Restore(); }
    void AddOnClickListener(std::function<void()> onClick) override;
    void RemoveOnClickListener() override { link.Disconnect(); }

protected:
    void Listen();
    virtual bool Invokable() const { return true; }

    Engine::Weak<Map> map;
    Engine::Connection link;

private:
    RaisedNode raised;
};

// The optional tutorial's dot: its own hand and glow beside it, and presses count only while it may be invoked
// (the job map shares the map and turns it off).
class NotForcedTutorialMapDot : public ForcedTutorialMapDot {
public:
    NotForcedTutorialMapDot(MapDotButton& dot, Map& map, Engine::Node& handSprite, Engine::Node& glowSprite);
    // Listens from here, so the map screen's own click handling (the unlock dialog) runs first.
    void OnTutorialStepEnter() override;
    void MoveUIElementToFront() override;
    void MoveUIElementToOriginalPosition() override;
    void AddOnClickListener(std::function<void()> onClick) override { action = std::move(onClick); }
    void SetCanBeInvoked(bool value);
    bool CanBeInvoked() const { return canBeInvoked; }
    bool Shown() const { return shown; }

protected:
    bool Invokable() const override { return canBeInvoked; }

private:
    void ShowSprites();

    Engine::Weak<Engine::Node> handSprite;
    Engine::Weak<Engine::Node> glowSprite;
    bool canBeInvoked = true;
    bool shown = false; // between front and original position
};

} // namespace Kivvy
