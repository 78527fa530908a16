#include "progression/ForcedTutorial.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "progression/ForcedTutorialView.h"
#include "progression/IDynamicTutorialStep.h"
#include "services/Analytics.h"
#include "shell/SaveData.h"
#include "world/ContentReading.h"
#include "world/Map.h"
#include "world/MapDotButton.h"

namespace Kivvy {

namespace {

using Json = nlohmann::ordered_json;

std::optional<Direction> DirectionNamed(const std::string& name) {
    for (auto [text, value] : {std::pair("Up", Direction::Up), std::pair("Down", Direction::Down),
                               std::pair("Left", Direction::Left), std::pair("Right", Direction::Right)}) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<TutorialStepWithMessage::Kind> KindNamed(const std::string& name) {
    using Kind = TutorialStepWithMessage::Kind;
    for (auto [text, value] : {std::pair("button", Kind::Button), std::pair("dynamicButton", Kind::DynamicButton),
                               std::pair("mapDot", Kind::MapDot)}) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

Engine::Result<ForcedTutorialContent> ForcedTutorialContent::Parse(std::string_view text) {
    const Json root = Json::parse(text, nullptr, false);
    const auto fail = [](std::string message) { return Engine::Error{std::string(FILE) + ": " + message}; };
    if (!root.is_object() || !root.contains("tutorialName") || !root["tutorialName"].is_string() ||
        !root.contains("steps") || !root["steps"].is_array()) {
        return fail("needs \"tutorialName\" and a \"steps\" list");
    }
    ForcedTutorialContent content;
    content.tutorialName = root["tutorialName"].get<std::string>();
    if (root.contains("startingTruck") && root["startingTruck"].is_string()) {
        content.startingTruck = root["startingTruck"].get<std::string>();
    }
    for (const Json& entry : root["steps"]) {
        TutorialStepWithMessage step;
        const std::string index = "step " + std::to_string(content.tutorialSteps.size());
        if (!entry.is_object() || !entry.value("stepName", Json()).is_string() ||
            !entry.value("target", Json()).is_string() || !entry.value("kind", Json()).is_string()) {
            return fail(index + " needs \"stepName\", \"kind\" and \"target\" texts");
        }
        step.stepName = entry["stepName"].get<std::string>();
        step.target = entry["target"].get<std::string>();
        const auto kind = KindNamed(entry["kind"].get<std::string>());
        const auto direction = DirectionNamed(entry.value("pointDirection", std::string("Up")));
        if (!kind || !direction) {
            return fail(index + " has an unknown \"kind\" or \"pointDirection\"");
        }
        step.kind = *kind;
        step.pointDirection = *direction;
        step.showGlow = entry.value("showGlow", true);
        step.showHand = entry.value("showHand", true);
        step.offsetHand = entry.value("offsetHand", true);
        for (const Json& message : entry.value("messages", Json::array())) {
            if (message.is_string()) {
                step.tutorialMessages.push_back(message.get<std::string>());
            }
        }
        content.tutorialSteps.push_back(std::move(step));
    }
    return content;
}

std::optional<ForcedTutorialContent> ForcedTutorialContent::Load(const std::filesystem::path& folder) {
    auto text = Content::ReadFile(folder / FILE);
    if (!text) {
        Engine::Log::Error("[ForcedTutorial] " + text.Error().message);
        return std::nullopt;
    }
    auto content = Parse(*text);
    if (!content) {
        Engine::Log::Error("[ForcedTutorial] " + content.Error().message);
        return std::nullopt;
    }
    return std::move(*content);
}

ForcedTutorial::ForcedTutorial(ForcedTutorialContent content, std::string name)
    : Node(std::move(name)), content(std::move(content)) {}

ForcedTutorial::~ForcedTutorial() = default;

TutorialStep* ForcedTutorial::StepAt(int index) const {
    return index >= 0 && index < static_cast<int>(steps.size()) ? steps[index].get() : nullptr;
}

bool ForcedTutorial::ResolveSteps() {
    steps.clear();
    Engine::Scene* scene = GetScene();
    const auto refuse = [this](const std::string& why) {
        Engine::Log::Error("[ForcedTutorial] Tutorial \"" + content.tutorialName + "\" refused: " + why);
        steps.clear();
        return false;
    };
    if (scene == nullptr) {
        return refuse("not in a scene");
    }
    if (content.tutorialSteps.empty()) {
        return refuse("it has no steps");
    }
    const Engine::Node* previous = nullptr;
    for (const TutorialStepWithMessage& authored : content.tutorialSteps) {
        Engine::Node* node = scene->Find(authored.target);
        if (node == nullptr) {
            return refuse("step \"" + authored.stepName + "\" names the missing node \"" + authored.target + "\"");
        }
        if (node == previous) {
            return refuse("step \"" + authored.stepName + "\" repeats the previous step's element");
        }
        previous = node;
        std::unique_ptr<TutorialStep> step;
        switch (authored.kind) {
        case TutorialStepWithMessage::Kind::Button:
            if (auto* button = dynamic_cast<Engine::Button*>(node)) {
                step = std::make_unique<ForcedTutorialButton>(*node, *button);
            }
            break;
        case TutorialStepWithMessage::Kind::DynamicButton:
            if (auto* dynamic = dynamic_cast<IDynamicTutorialStep*>(node)) {
                step = std::make_unique<ForcedTutorialDynamicButton>(*node, *dynamic);
            }
            break;
        case TutorialStepWithMessage::Kind::MapDot: {
            Map* map = nullptr;
            for (Engine::Node* up = node->Parent(); up != nullptr && map == nullptr; up = up->Parent()) {
                map = dynamic_cast<Map*>(up);
            }
            if (auto* dot = dynamic_cast<MapDotButton*>(node); dot != nullptr && map != nullptr) {
                step = std::make_unique<ForcedTutorialMapDot>(*dot, *map);
            }
            break;
        }
        }
        if (!step) {
            return refuse("step \"" + authored.stepName + "\" names \"" + authored.target +
                          "\", which is not an element of its kind");
        }
        step->pointDirection = authored.pointDirection;
        step->showGlow = authored.showGlow;
        step->showHand = authored.showHand;
        step->offsetHand = authored.offsetHand;
        steps.push_back(std::move(step));
    }
    return true;
}

bool ForcedTutorial::StartTutorial(SaveData& record) {
    saveData = &record;
    currentTutorialStep = 0;
    if (!ResolveSteps()) {
        return false;
    }
    if (ForcedTutorialView* view = tutorialView.Get()) {
        view->SetViewActive(true);
    }
    RunTutorialStep();
    return true;
}

void ForcedTutorial::RunTutorialStep() {
    const int i = currentTutorialStep;
    const int count = static_cast<int>(steps.size());
    ForcedTutorialView* view = tutorialView.Get();
    if (i > 0 && i <= count) {
        Analytics::LogTutorialStepExit(content.tutorialName, content.tutorialSteps[i - 1].stepName);
        steps[i - 1]->MoveUIElementToOriginalPosition();
    }
    if (i < count) {
        const TutorialStepWithMessage& authored = content.tutorialSteps[i];
        TutorialStep& step = *steps[i];
        Analytics::LogTutorialStepEnter(content.tutorialName, authored.stepName);
        if (view != nullptr) {
            view->BackToOriginalParent();
            view->SetGlowActive(step.showGlow);
        }
        step.OnTutorialStepEnter();
        step.MoveUIElementToFront();
        Engine::Node* shown = step.Transform();
        if (auto* dynamic = dynamic_cast<ForcedTutorialDynamicButton*>(&step)) {
            shown = dynamic->Current();
        }
        if (view != nullptr && shown != nullptr) {
            if (dynamic_cast<MapDotButton*>(shown) != nullptr) {
                view->SetGlowActive(false);
                view->PlaceHandOverWorldNode(*shown);
            } else {
                view->HandleRectTransform(*shown, step);
            }
        }
        step.AddOnClickListener([this] { RunTutorialStep(); });
        if (view != nullptr) {
            if (authored.tutorialMessages.empty()) {
                view->HideMessages();
            } else {
                view->ShowMessages(authored.tutorialMessages);
            }
        }
    } else if (view != nullptr) {
        view->HideMessages();
    }
    if (i > 0 && i <= count) {
        steps[i - 1]->RemoveOnClickListener();
    }
    currentTutorialStep = i + 1;
    if (currentTutorialStep > count) {
        if (view != nullptr) {
            view->BackToOriginalParent();
            view->SetViewActive(false);
        }
        if (saveData != nullptr) {
            saveData->tutorialFinished = true;
        }
    }
}

} // namespace Kivvy
