/*
 * Makes one scene element act as a tutorial step: a press on it runs the stored action, and forced
 * steps and toggles draw it above the tint until it is put back. Plain buttons, toggles and the
 * forced dot connect to their event in AddOnClickListener, while dynamic buttons and the optional
 * dot only store the action there and connect in OnTutorialStepEnter. A forced dynamic button must
 * be entered before it is moved to the front, as entering decides which node gets raised.
 */
#include "progression/TutorialStep.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "progression/IDynamicTutorialStep.h"
#include "world/Map.h"
#include "world/MapData.h"
#include "world/MapDotButton.h"

namespace Kivvy {

namespace {
// Above the tint (which draws in "UI" at order 5) and taking presses there.
constexpr Engine::DrawLayer RAISED{Engine::SortingLayer::UI, 10, true};
} // namespace

// The offset is opposite to where the hand points, so the hand sits beside the element and points
// back at it: Left turns it 90 degrees and pushes it to {1, 0}. The last return gives a value
// outside the enum the Up placement.
HandPlacement HandPlacementFor(Direction direction) {
    switch (direction) {
    case Direction::Up:
        return {0, {0, -1}};
    case Direction::Down:
        return {180, {0, 1}};
    case Direction::Left:
        return {90, {1, 0}};
    case Direction::Right:
        return {270, {-1, 0}};
    }
    return {0, {0, -1}};
}

void RaisedNode::Raise(Engine::Node& target) {
    // Raising the same node twice must not save again, or RAISED itself would be recorded as the
    // layer to return to.
    if (savedLayer && node.Get() == &target) {
        return;
    }
    Restore();
    node = Engine::Weak<Engine::Node>(&target);
    // The outer optional says whether a layer was saved, the inner one whether the node had an
    // override at all, so a node without one gets none back.
    savedLayer = target.DrawLayerOverride();
    target.SetDrawLayer(RAISED);
}

void RaisedNode::Restore() {
    if (Engine::Node* raised = node.Get(); raised != nullptr && savedLayer) {
        raised->SetDrawLayer(*savedLayer);
    }
    savedLayer.reset();
    node.Reset();
}

void TutorialRectTransform::MoveUIElementToFront() {
    Engine::Node* node = GetTargetNode();
    if (node == nullptr) {
        Engine::Log::Error("[TutorialRectTransform] " + name + " tutorialStep's gameObject is null");
        return;
    }
    raised.Raise(*node);
}

NotForcedTutorialButton::NotForcedTutorialButton(Engine::Node& node, Engine::Event<>& onClick)
    : TutorialRectTransform(node), onClick(&onClick) {}

void NotForcedTutorialButton::AddOnClickListener(std::function<void()> listener) {
    action = std::move(listener);
    // Dropping the old connection first keeps a second call from running the action twice per
    // press.
    link.Disconnect();
    if (target.Get() != nullptr) {
        link = onClick->Add([this] { TutorialAction(); });
    }
}

ForcedTutorialButton::ForcedTutorialButton(Engine::Node& node, Engine::Button& button)
    : NotForcedTutorialButton(node, button.onClick) {}

NotForcedTutorialDynamicButton::NotForcedTutorialDynamicButton(Engine::Node& node, IDynamicTutorialStep& dynamic)
    : TutorialRectTransform(node), dynamic(&dynamic) {}

void NotForcedTutorialDynamicButton::OnTutorialStepEnter() {
    if (target.Get() == nullptr) {
        return;
    }
    // The screen hears of the step before it is asked for its button, so it can still settle which
    // one to return.
    dynamic->OnTutorialStepEnter();
    link.Disconnect();
    Engine::Node* button = dynamic->GetButton();
    Engine::Event<>* onClick = dynamic->GetOnClick();
    listened = Engine::Weak<Engine::Node>(button);
    if (button == nullptr || onClick == nullptr) {
        return;
    }
    link = onClick->Add([this] { TutorialAction(); });
}

void NotForcedTutorialDynamicButton::RemoveOnClickListener() {
    // From the button it was added to, which may no longer be the one the screen returns.
    link.Disconnect();
}

TutorialToggle::TutorialToggle(Engine::Node& node, Engine::Toggle& toggle)
    : TutorialRectTransform(node), toggle(&toggle) {}

void TutorialToggle::AddOnClickListener(std::function<void()> listener) {
    action = std::move(listener);
    link.Disconnect();
    if (Engine::Toggle* shown = toggle.Get()) {
        link = shown->onValueChanged.Add([this](bool) { TutorialAction(); });
    }
}

ForcedTutorialMapDot::ForcedTutorialMapDot(MapDotButton& dot, Map& map) : TutorialStep(dot), map(&map) {}

void ForcedTutorialMapDot::MoveUIElementToFront() {
    if (Engine::Node* node = target.Get()) {
        raised.Raise(*node);
    }
}

void ForcedTutorialMapDot::AddOnClickListener(std::function<void()> listener) {
    action = std::move(listener);
    Listen();
}

void ForcedTutorialMapDot::Listen() {
    link.Disconnect();
    if (Map* shown = map.Get()) {
        link = shown->onCityClick.Add([this](MapDot& dot) {
            auto* button = dynamic_cast<MapDotButton*>(target.Get());
            // The event belongs to the map and carries the clicked dot, so the handler compares
            // addresses and ignores other dots. Invokable is asked at click time, so
            // SetCanBeInvoked takes effect without reconnecting.
            if (button != nullptr && &button->Dot() == &dot && Invokable()) {
                TutorialStep::TutorialAction();
            }
        });
    }
}

NotForcedTutorialMapDot::NotForcedTutorialMapDot(MapDotButton& dot, Map& map, Engine::Node& hand,
                                                 Engine::Node& glow)
    : ForcedTutorialMapDot(dot, map), handSprite(&hand), glowSprite(&glow) {
    hand.SetActive(false);
    glow.SetActive(false);
}

void NotForcedTutorialMapDot::OnTutorialStepEnter() {
    Listen();
}

void NotForcedTutorialMapDot::MoveUIElementToFront() {
    shown = true;
    ShowSprites();
}

void NotForcedTutorialMapDot::MoveUIElementToOriginalPosition() {
    shown = false;
    ShowSprites();
}

void NotForcedTutorialMapDot::SetCanBeInvoked(bool value) {
    canBeInvoked = value;
    ShowSprites();
}

// Called after each change of shown or canBeInvoked. With shown true and canBeInvoked false both
// sprites are hidden; with both true and showGlow false only the hand appears.
void NotForcedTutorialMapDot::ShowSprites() {
    if (Engine::Node* hand = handSprite.Get()) {
        hand->SetActive(shown && canBeInvoked);
    }
    if (Engine::Node* glow = glowSprite.Get()) {
        glow->SetActive(shown && canBeInvoked && showGlow);
    }
}

} // namespace Kivvy
