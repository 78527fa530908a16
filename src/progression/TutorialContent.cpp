/*
 * Turns authored JSON entries into live tutorial steps in two stages. Parse checks one entry and
 * fills a plain TutorialElementData without touching the scene. MakeTutorialStep then finds the
 * named node, casts it to what the kind calls for and wraps it in a step object, forced or
 * optional where the kind makes that difference. Both stages hand their failures back through
 * Result, for the caller to report.
 */
#include "progression/TutorialContent.h"

#include <nlohmann/json.hpp>

#include "engine/render/Assets.h"
#include "engine/render/WorldSprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "progression/DynamicTutorialForcedButtons.h"
#include "ui/ButtonSettings.h"
#include "world/Map.h"
#include "world/MapDotButton.h"

namespace Kivvy {

namespace {

using Json = nlohmann::ordered_json;
using Kind = TutorialElementData::Kind;

std::optional<Direction> DirectionNamed(const std::string& name) {
    for (auto [text, value] : {std::pair("Up", Direction::Up), std::pair("Down", Direction::Down),
                               std::pair("Left", Direction::Left), std::pair("Right", Direction::Right)}) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

// The match is exact and case-sensitive: "mapDot" gives Kind::MapDot, while "mapdot" gives
// nullopt, which Parse reports as an unknown kind.
std::optional<Kind> KindNamed(const std::string& name) {
    for (auto [text, value] :
         {std::pair("button", Kind::Button), std::pair("dynamicButton", Kind::DynamicButton),
          std::pair("toggle", Kind::Toggle), std::pair("mapDot", Kind::MapDot),
          std::pair("dialogConfirm", Kind::DialogConfirm), std::pair("dialogDecline", Kind::DialogDecline)}) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

// Parse and MakeTutorialStep both ask this, so a kind that reads no target is also never looked up
// in the scene.
bool NamesNoNode(Kind kind) {
    return kind == Kind::DialogConfirm || kind == Kind::DialogDecline;
}

// The optional dot's own hand (below the dot, pointing up at it, drawn at twice the map's scale so it reads at
// every zoom) and glow (the dot's ring).
constexpr Engine::Vector2 DOT_HAND_OFFSET{0, -17};
constexpr float DOT_HAND_PIXELS_PER_UNIT = 0.5f;

} // namespace

Engine::Result<TutorialElementData> TutorialElementData::Parse(const Json& entry) {
    // value() needs an object, so is_object() is tested first. A missing key falls back to null,
    // which is not a string, so absent and wrongly typed kinds share one error and the const []
    // lookup below only meets an existing key.
    if (!entry.is_object() || !entry.value("kind", Json()).is_string()) {
        return Engine::Error{"needs a \"kind\" text"};
    }
    TutorialElementData element;
    const auto kind = KindNamed(entry["kind"].get<std::string>());
    if (!kind) {
        return Engine::Error{"has an unknown \"kind\""};
    }
    element.kind = *kind;
    if (!NamesNoNode(element.kind)) {
        if (!entry.value("target", Json()).is_string()) {
            return Engine::Error{"needs a \"target\" text"};
        }
        element.target = entry["target"].get<std::string>();
    }
    // Leaving the key out means Up, but a value that is present must be right: 7 and "up" both
    // leave parsed empty and fail the entry.
    const Json direction = entry.value("pointDirection", Json("Up"));
    const auto parsed = direction.is_string() ? DirectionNamed(direction.get<std::string>()) : std::nullopt;
    if (!parsed) {
        return Engine::Error{"has an unknown \"pointDirection\""};
    }
    element.pointDirection = *parsed;
    for (auto [key, flag] : {std::pair("showGlow", &element.showGlow), std::pair("showHand", &element.showHand),
                             std::pair("offsetHand", &element.offsetHand),
                             std::pair("forceActionOnEnter", &element.forceActionOnEnter)}) {
        // Flags are lenient where the direction is strict: a missing key or a non-boolean counts
        // as true, so "showHand": 0 still sets showHand and only a literal false clears it.
        const Json value = entry.value(key, Json(true));
        *flag = value.is_boolean() ? value.get<bool>() : true;
    }
    return element;
}

Engine::Result<std::unique_ptr<TutorialStep>> MakeTutorialStep(const TutorialElementData& element, Engine::Node& owner,
                                                               const std::string& stepName, TutorialKind kind) {
    Engine::Scene* scene = owner.GetScene();
    if (scene == nullptr) {
        return Engine::Error{"not in a scene"};
    }
    const bool forced = kind == TutorialKind::Forced;
    Engine::Node* node = nullptr;
    if (!NamesNoNode(element.kind)) {
        node = scene->Find(element.target);
        if (node == nullptr) {
            return Engine::Error{"step \"" + stepName + "\" names the missing node \"" + element.target + "\""};
        }
    }
    std::unique_ptr<TutorialStep> step;
    switch (element.kind) {
    case Kind::Button:
        if (auto* button = dynamic_cast<Engine::Button*>(node)) {
            // Both arms convert to a pointer to the optional class, which the forced class derives
            // from, so the virtual overrides still pick the forced behaviour.
            step = forced ? std::make_unique<ForcedTutorialButton>(*node, *button)
                          : std::make_unique<NotForcedTutorialButton>(*node, button->onClick);
        } else if (auto* dialogButton = dynamic_cast<ButtonSettings*>(node)) {
            step = forced ? std::make_unique<ForcedTutorialButton>(*node, dialogButton->onClick)
                          : std::make_unique<NotForcedTutorialButton>(*node, dialogButton->onClick);
        }
        break;
    case Kind::DynamicButton:
        if (auto* dynamic = dynamic_cast<IDynamicTutorialStep*>(node)) {
            step = forced ? std::make_unique<ForcedTutorialDynamicButton>(*node, *dynamic)
                          : std::make_unique<NotForcedTutorialDynamicButton>(*node, *dynamic);
        }
        break;
    case Kind::Toggle:
        if (auto* toggle = dynamic_cast<Engine::Toggle*>(node)) {
            step = std::make_unique<TutorialToggle>(*node, *toggle);
        }
        break;
    case Kind::MapDot: {
        // Both pointers must be found, since presses on a dot are heard through its map. Breaking
        // out leaves step empty, which ends in the shared error below.
        auto* dot = dynamic_cast<MapDotButton*>(node);
        Map* map = dot != nullptr ? dot->FindInParents<Map>(Engine::IncludeInactive::Yes) : nullptr;
        if (dot == nullptr || map == nullptr) {
            break;
        }
        if (forced) {
            step = std::make_unique<ForcedTutorialMapDot>(*dot, *map);
            break;
        }
        const Engine::Assets* assets = scene->GetAssets();
        // Only the optional step brings its own sprites. They become children of the dot, the step
        // refers to them weakly, and its constructor hides them until the step is shown.
        auto& glow = dot->AddChild<Engine::WorldSprite>(
            "TutorialGlow", assets != nullptr ? &assets->GetSprite("map/icons/highlight") : nullptr);
        auto& hand = dot->AddChild<Engine::WorldSprite>(
            "TutorialHand", assets != nullptr ? &assets->GetSprite("ui/tutorial/hand") : nullptr);
        hand.Rect().anchoredPosition = DOT_HAND_OFFSET;
        hand.SetPixelsPerUnit(DOT_HAND_PIXELS_PER_UNIT);
        step = std::make_unique<NotForcedTutorialMapDot>(*dot, *map, hand, glow);
        break;
    }
    case Kind::DialogConfirm:
    case Kind::DialogDecline: {
        // A dialog step has no authored node, so one is made under owner and put in node; from
        // there it is built like a dynamic button. forceActionOnEnter goes onto this child because
        // the step classes have no such field.
        IDynamicTutorialStep* dynamic = nullptr;
        if (element.kind == Kind::DialogConfirm) {
            auto& made = owner.AddChild<DynamicTutorialForcedConfirmButton>(stepName);
            made.forceActionOnEnter = element.forceActionOnEnter;
            dynamic = &made;
            node = &made;
        } else {
            auto& made = owner.AddChild<DynamicTutorialForcedDeclineButton>(stepName);
            made.forceActionOnEnter = element.forceActionOnEnter;
            dynamic = &made;
            node = &made;
        }
        step = forced ? std::make_unique<ForcedTutorialDynamicButton>(*node, *dynamic)
                      : std::make_unique<NotForcedTutorialDynamicButton>(*node, *dynamic);
        break;
    }
    }
    // Reached when a cast failed or the dot has no map above it. The dialog kinds always build a
    // step, so the message can rely on target being the authored name.
    if (!step) {
        return Engine::Error{"step \"" + stepName + "\" names \"" + element.target +
                             "\", which is not an element of its kind"};
    }
    step->pointDirection = element.pointDirection;
    step->showGlow = element.showGlow;
    step->showHand = element.showHand;
    step->offsetHand = element.offsetHand;
    return step;
}

} // namespace Kivvy
