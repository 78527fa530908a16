#include "progression/TutorialStep.h"

#include "engine/ui/Button.h"
#include "progression/IDynamicTutorialStep.h"
#include "world/Map.h"
#include "world/MapData.h"
#include "world/MapDotButton.h"

namespace Kivvy {

namespace {
// Above the tint (which draws in "UI" at order 5) and taking presses there.
constexpr Engine::DrawLayer RAISED{Engine::SortingLayer::UI, 10, true};
} // namespace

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

void TutorialStep::MoveUIElementToFront() {
    Engine::Node* node = target.Get();
    if (node == nullptr || savedLayer) {
        return;
    }
    savedLayer = node->DrawLayerOverride();
    node->SetDrawLayer(RAISED);
}

void TutorialStep::MoveUIElementToOriginalPosition() {
    Engine::Node* node = target.Get();
    if (node != nullptr && savedLayer) {
        node->SetDrawLayer(*savedLayer);
    }
    savedLayer.reset();
}

ForcedTutorialButton::ForcedTutorialButton(Engine::Node& node, Engine::Button& button)
    : TutorialStep(node), button(&button) {}

void ForcedTutorialButton::AddOnClickListener(std::function<void()> onClick) {
    action = std::move(onClick);
    link.Disconnect();
    if (Engine::Button* pressed = button.Get()) {
        link = pressed->onClick.Add([this] { TutorialAction(); });
    }
}

void ForcedTutorialButton::RemoveOnClickListener() {
    link.Disconnect();
}

ForcedTutorialDynamicButton::ForcedTutorialDynamicButton(Engine::Node& node, IDynamicTutorialStep& dynamic)
    : TutorialStep(node), dynamic(&dynamic) {}

Engine::Node* ForcedTutorialDynamicButton::Current() const {
    return listened.Get();
}

void ForcedTutorialDynamicButton::OnTutorialStepEnter() {
    dynamic->OnTutorialStepEnter();
    link.Disconnect();
    Engine::Button* button = dynamic->GetButton();
    listened = Engine::Weak<Engine::Button>(button);
    if (button == nullptr) {
        return;
    }
    link = button->onClick.Add([this] { TutorialAction(); });
    raised = std::make_unique<ForcedTutorialButton>(*button, *button);
}

void ForcedTutorialDynamicButton::MoveUIElementToFront() {
    if (raised) {
        raised->MoveUIElementToFront();
    }
}

void ForcedTutorialDynamicButton::MoveUIElementToOriginalPosition() {
    if (raised) {
        raised->MoveUIElementToOriginalPosition();
    }
}

void ForcedTutorialDynamicButton::RemoveOnClickListener() {
    // The button it was added to, which may no longer be the one the screen returns.
    link.Disconnect();
}

ForcedTutorialMapDot::ForcedTutorialMapDot(MapDotButton& dot, Map& map) : TutorialStep(dot), map(&map) {}

void ForcedTutorialMapDot::AddOnClickListener(std::function<void()> onClick) {
    action = std::move(onClick);
    link.Disconnect();
    if (Map* shown = map.Get()) {
        link = shown->onCityClick.Add([this](MapDot& dot) {
            auto* button = dynamic_cast<MapDotButton*>(target.Get());
            if (button != nullptr && &button->Dot() == &dot) {
                TutorialAction();
            }
        });
    }
}

void ForcedTutorialMapDot::RemoveOnClickListener() {
    link.Disconnect();
}

} // namespace Kivvy
