/*
 * Reads a tutorial from JSON and leads the player through its steps one click at a time. Load and
 * Parse build the content, StartTutorial turns each authored step into a live one, and from then
 * on RunTutorialStep drives itself: it hangs a listener on the current step that calls it again.
 * The content's steps and the live steps share the same indexes, so the two lists must stay equal
 * in length and order. The view is optional; without it the steps still advance, only with nothing
 * drawn.
 */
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

} // namespace

Engine::Result<ForcedTutorialContent> ForcedTutorialContent::Parse(std::string_view text) {
    // Exceptions are turned off, so malformed text gives a discarded value. That is not an object,
    // and it ends in the same error as a missing field.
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
        // Counted from 0 by the steps already read: a fault in the third entry is reported as
        // "step 2". One bad step fails the whole tutorial.
        const std::string index = "step " + std::to_string(content.tutorialSteps.size());
        auto element = TutorialElementData::Parse(entry);
        if (!element) {
            return fail(index + " " + element.Error().message);
        }
        if (!entry.value("stepName", Json()).is_string()) {
            return fail(index + " needs a \"stepName\" text");
        }
        TutorialStepWithMessage step;
        // Only the base part is assigned here; the name and the messages belong to the derived
        // struct and are filled in below.
        static_cast<TutorialElementData&>(step) = std::move(*element);
        step.stepName = entry["stepName"].get<std::string>();
        for (const Json& message : entry.value("messages", Json::array())) {
            if (message.is_string()) {
                step.tutorialMessages.push_back(message.get<std::string>());
            }
        }
        content.tutorialSteps.push_back(std::move(step));
    }
    return content;
}

// Both kinds of failure are logged here, as the caller gets an empty optional without the reason.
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

// All or nothing: any refusal empties the list again, so a tutorial does not start with part of
// its steps.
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
        auto step = MakeTutorialStep(authored, *this, authored.stepName, TutorialKind::Forced);
        if (!step) {
            return refuse(step.Error().message);
        }
        const Engine::Node* node = (*step)->StepNode();
        // Only neighbours are compared: A, B, A is accepted, while A, A is refused.
        if (node == previous) {
            return refuse("step \"" + authored.stepName + "\" repeats the previous step's element");
        }
        previous = node;
        steps.push_back(std::move(*step));
    }
    return true;
}

// The record is kept by pointer until the tutorial ends, so it must live that long. Each start
// begins at the first step, and a refused one returns before the view is shown.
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

// One call leaves step i - 1 and enters step i. With two steps, the start runs i = 0 and enters
// step 0; the first click runs i = 1, leaves step 0 and enters step 1; the second runs i = 2,
// which only leaves step 1 and finishes.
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
        // A step may have no node to show; it then gets no hand placement but still takes its
        // listener and messages.
        if (view != nullptr && shown != nullptr) {
            if (dynamic_cast<MapDotButton*>(shown) != nullptr) {
                // A world object: the hand goes over it once the map has moved into place.
                view->SetGlowActive(false);
                view->PlaceHandOverWorldNode(*shown);
                // The routine gets a weak reference because the node may be destroyed before it
                // runs.
                view->StartRoutine(view->UpdateTutorialHandWithFrameDelay(Engine::Weak<Engine::Node>(shown)));
            } else {
                view->HandleRectTransform(*shown, step);
            }
        }
        // This click is what moves the tutorial on; a step that is never clicked stays current.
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
    // The previous step's listener goes only after the new step is set up, and this call normally
    // comes from that very listener. Left in place, it would let a later click on the old element
    // advance the tutorial again.
    if (i > 0 && i <= count) {
        steps[i - 1]->RemoveOnClickListener();
    }
    // Between calls the counter is one ahead, so the step on screen is at currentTutorialStep - 1.
    currentTutorialStep = i + 1;
    // True only after the last step has been left: with two steps the counter is 2 while step 1
    // waits for its click, and 3 after it. This sets the flag in the record and does not save the
    // record itself.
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
