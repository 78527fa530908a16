/*
 * Reads optional tutorials from JSON, turns each authored step into live elements, and moves
 * through the steps as elements are pressed or a dialog is declined. ResolveSteps has to succeed
 * before StartTutorial, which hooks the presses; RunSpecificTutorialStep then presents a step, but
 * only the one CurrentTutorialStep names. CurrentTutorialStep is the progress, while presentedStep
 * just remembers what was shown last, so showing a step again logs nothing. Moving on, stepping
 * back and finishing all hand raised elements back through ReturnStepElements.
 */
#include "progression/NotForcedTutorial.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "progression/ForcedTutorial.h"
#include "progression/IDynamicTutorialStep.h"
#include "progression/TutorialStep.h"
#include "progression/TutorialView.h"
#include "services/Analytics.h"
#include "shell/SaveData.h"
#include "ui/ButtonSettings.h"
#include "world/ContentReading.h"
#include "world/MapDotButton.h"

namespace Kivvy {

namespace {
using Json = nlohmann::ordered_json;

// A UI rectangle, as opposed to a world object such as a map dot.
bool IsInterfaceNode(const Engine::Node& node) {
    return dynamic_cast<const MapDotButton*>(&node) == nullptr;
}
} // namespace

Engine::Result<NotForcedTutorialContent> NotForcedTutorialContent::Parse(const Json& entry) {
    // A missing key reads as null here, so an absent field and one of the wrong type fail the same
    // test. The object check has to come first, because value() throws on anything else.
    if (!entry.is_object() || !entry.value("tutorialName", Json()).is_string() ||
        !entry.value("steps", Json()).is_array()) {
        return Engine::Error{"needs \"tutorialName\" and a \"steps\" list"};
    }
    NotForcedTutorialContent content;
    content.tutorialName = entry["tutorialName"].get<std::string>();
    for (const Json& authored : entry["steps"]) {
        // The number of steps read so far is this step's zero-based index: an error in the third
        // step reads "step 2 ...".
        const std::string index = "step " + std::to_string(content.tutorialStepsWithNames.size());
        if (!authored.is_object() || !authored.value("stepName", Json()).is_string() ||
            !authored.value("elements", Json()).is_array()) {
            return Engine::Error{index + " needs a \"stepName\" text and an \"elements\" list"};
        }
        TutorialStepWithName step;
        step.stepName = authored["stepName"].get<std::string>();
        for (const Json& element : authored["elements"]) {
            auto parsed = TutorialElementData::Parse(element);
            if (!parsed) {
                return Engine::Error{index + " " + parsed.Error().message};
            }
            step.elements.push_back(std::move(*parsed));
        }
        content.tutorialStepsWithNames.push_back(std::move(step));
    }
    return content;
}

std::vector<NotForcedTutorialContent> NotForcedTutorialContent::Load(const std::filesystem::path& folder) {
    std::vector<NotForcedTutorialContent> tutorials;
    auto text = Content::ReadFile(folder / ForcedTutorialContent::FILE);
    if (!text) {
        Engine::Log::Error("[NotForcedTutorial] " + text.Error().message);
        return tutorials;
    }
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is not an
    // object, so the list below is empty.
    const Json root = Json::parse(*text, nullptr, false);
    const Json list = root.is_object() ? root.value("notForcedTutorials", Json::array()) : Json::array();
    if (!list.is_array()) {
        Engine::Log::Error(std::string("[NotForcedTutorial] ") + ForcedTutorialContent::FILE +
                           ": \"notForcedTutorials\" is not a list");
        return tutorials;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto content = Parse(list[i]);
        if (!content) {
            Engine::Log::Error(std::string("[NotForcedTutorial] ") + ForcedTutorialContent::FILE +
                               ": tutorial " + std::to_string(i) + " " + content.Error().message);
            continue;
        }
        tutorials.push_back(std::move(*content));
    }
    return tutorials;
}

NotForcedTutorial::NotForcedTutorial(NotForcedTutorialContent authored, std::string name)
    : Node(std::move(name)), content(std::move(authored)) {
    Rect().Stretch();
}

// Defined here, where TutorialStep is a complete type; the header only declares it, and the
// unique_ptrs in steps need the full type to delete their elements.
NotForcedTutorial::~NotForcedTutorial() = default;

// Call it before StartTutorial: the click listeners are added once, to the elements found here,
// and elements resolved later would have none.
bool NotForcedTutorial::ResolveSteps() {
    steps.clear();
    declineLinks.clear();
    // Clears what was resolved so far, so a refused tutorial has a StepCount of 0 rather than its
    // first few steps.
    const auto refuse = [this](const std::string& why) {
        Engine::Log::Error("[NotForcedTutorial] Tutorial \"" + content.tutorialName + "\" refused: " + why);
        steps.clear();
        declineLinks.clear();
        return false;
    };
    if (content.tutorialStepsWithNames.empty()) {
        return refuse("it has no steps");
    }
    // Holds the nodes of the step just before, not of all earlier ones: the order A, B, A passes,
    // while A, A is refused.
    std::vector<const Engine::Node*> previous;
    for (const TutorialStepWithName& authored : content.tutorialStepsWithNames) {
        if (authored.elements.empty()) {
            return refuse("step \"" + authored.stepName + "\" has no elements");
        }
        std::vector<std::unique_ptr<TutorialStep>> elements;
        std::vector<const Engine::Node*> nodes;
        for (const TutorialElementData& element : authored.elements) {
            auto step = MakeTutorialStep(element, *this, authored.stepName, TutorialKind::NotForced);
            if (!step) {
                return refuse(step.Error().message);
            }
            const Engine::Node* node = (*step)->StepNode();
            if (std::find(previous.begin(), previous.end(), node) != previous.end()) {
                return refuse("step \"" + authored.stepName + "\" repeats the previous step's element");
            }
            nodes.push_back(node);
            elements.push_back(std::move(*step));
        }
        previous = std::move(nodes);
        steps.push_back(std::move(elements));
    }
    // One slot per step, so an index valid for steps is valid here too.
    declineLinks.resize(steps.size());
    return true;
}

// An index outside the tutorial gives a shared empty list, so callers can loop over the result
// without a range check of their own.
const std::vector<std::unique_ptr<TutorialStep>>& NotForcedTutorial::StepElements(int index) const {
    static const std::vector<std::unique_ptr<TutorialStep>> none;
    return index >= 0 && index < StepCount() ? steps[index] : none;
}

NotForcedTutorialMapDot* NotForcedTutorial::MapDotOf(int index) const {
    for (const auto& element : StepElements(index)) {
        if (auto* dot = dynamic_cast<NotForcedTutorialMapDot*>(element.get())) {
            return dot;
        }
    }
    return nullptr;
}

// Needs three things: a record from StartTutorial, tutorialFinished set in that record, and this
// tutorial not yet finished. Until then the methods that move or present steps do nothing.
bool NotForcedTutorial::TutorialActive() const {
    return saveData != nullptr && saveData->tutorialFinished && !TutorialFinished;
}

// May be called each time a screen finds the tutorial due: the first record is kept and the
// listeners are added once. The record is held by pointer, so it must outlive the tutorial's use
// of it. No step is presented here; that takes RunSpecificTutorialStep.
void NotForcedTutorial::StartTutorial(SaveData& record) {
    if (saveData == nullptr) {
        saveData = &record;
    }
    if (!originalParent.Get()) {
        originalParent = Engine::Weak<Engine::Node>(this);
    }
    if (eventsInitialized) {
        return;
    }
    eventsInitialized = true;
    // Every step is hooked at once, so presses also arrive from steps that are not current; the
    // index each listener carries lets the handlers sort those out.
    for (int index = 0; index < StepCount(); ++index) {
        for (const auto& element : steps[index]) {
            element->AddOnClickListener([this, index] { OnTutorialStepClicked(index); });
        }
    }
}

void NotForcedTutorial::RunSpecificTutorialStep(int index) {
    if (!TutorialActive() || index != CurrentTutorialStep) {
        return;
    }
    const int previous = presentedStep;
    presentedStep = index;
    // Showing the same step again, when index equals previous, logs neither an exit nor an enter.
    if (index > 0 && index != previous) {
        LogStepExit(index - 1);
    }
    if (index > 0) {
        ReturnStepElements(index - 1);
    }
    // IncrementTutorialIndex can move past the last step: with three steps, leaving step 2 makes
    // the current step 3. The old step has been logged and lowered by now, and there is nothing to
    // present.
    if (index >= StepCount()) {
        return;
    }
    if (index != previous) {
        LogStepEnter(index);
    }
    const auto& elements = steps[index];
    TutorialView* view = tutorialView.Get();
    if (view != nullptr) {
        view->SetViewActive(true);
        // The glow belongs to the whole step: a single element with showGlow off turns it off for
        // all.
        bool glow = true;
        for (const auto& element : elements) {
            glow = glow && element->showGlow;
        }
        view->SetGlowActive(glow);
    }
    for (const auto& element : elements) {
        element->OnTutorialStepEnter();
    }
    // Drops the links of an earlier presentation first, or one press of "no" would run the step
    // back more than once.
    declineLinks[index].clear();
    for (const auto& element : elements) {
        auto* dynamic = dynamic_cast<NotForcedTutorialDynamicButton*>(element.get());
        ButtonSettings* decline = dynamic != nullptr ? dynamic->Dynamic().GetDeclineButton() : nullptr;
        if (decline != nullptr) {
            // The player's "no" takes the tutorial back to the step before.
            declineLinks[index].emplace_back(decline->onClick.Add([this, index] {
                DecrementTutorialStep(index);
                RunSpecificTutorialStep(index - 1);
            }));
        }
    }
    for (const auto& element : elements) {
        element->MoveUIElementToFront();
    }
    // The view points at one element only: the first that is active in the hierarchy or, when all
    // are hidden, the step's first element.
    Engine::Node* shown = nullptr;
    for (const auto& element : elements) {
        Engine::Node* node = element->Transform();
        if (node != nullptr && node->ActiveInHierarchy()) {
            shown = node;
            break;
        }
    }
    if (shown == nullptr && !elements.empty()) {
        shown = elements.front()->Transform();
    }
    if (view == nullptr) {
        return;
    }
    // The view frames interface rectangles, so for a map dot it is hidden and the dot has to draw
    // attention by itself.
    if (shown != nullptr && IsInterfaceNode(*shown)) {
        // Finds the element that owns the shown node, since the view takes both. A non-null node
        // means the list is not empty, so front() is valid.
        const TutorialStep* pointed = elements.front().get();
        for (const auto& element : elements) {
            if (element->Transform() == shown) {
                pointed = element.get();
            }
        }
        view->HandleRectTransform(*shown, *pointed);
        view->SetGlowAsFirstSibling();
    } else {
        view->SetViewActive(false);
    }
}

// Presses from other steps are filtered by the calls below. With step 2 current, a press on step 0
// does nothing, because step 1 is not current either; a press on step 1 leaves the progress alone
// and presents step 2 again.
void NotForcedTutorial::OnTutorialStepClicked(int index) {
    if (index < StepCount() - 1) {
        IncrementTutorialIndex(index);
        RunSpecificTutorialStep(index + 1);
        return;
    }
    if (index == CurrentTutorialStep) {
        FinishTutorial();
    }
}

// Changes the progress without presenting anything; the caller runs the new step when it wants it
// shown.
void NotForcedTutorial::IncrementTutorialIndex(int index) {
    if (TutorialActive() && index == CurrentTutorialStep) {
        CurrentTutorialStep = index + 1;
    }
}

// Leaves the earlier step for the caller to present, as the decline action does; that turns the
// view hidden here on again.
void NotForcedTutorial::DecrementTutorialStep(int index) {
    if (!TutorialActive() || index != CurrentTutorialStep) {
        return;
    }
    // The step it leaves gives its elements back, or they would stay raised with nothing to lower them.
    ReturnStepElements(index);
    BackToOriginalParent();
    if (TutorialView* view = tutorialView.Get()) {
        view->SetViewActive(false);
    }
    CurrentTutorialStep = index - 1;
}

void NotForcedTutorial::MoveStepToOriginalPosition(int index) {
    if (TutorialActive() && index == CurrentTutorialStep) {
        ReturnStepElements(index);
    }
}

void NotForcedTutorial::FinishTutorial() {
    if (!TutorialActive()) {
        return;
    }
    LogStepExit(StepCount() - 1);
    // The last step's elements go back to their places too.
    ReturnStepElements(CurrentTutorialStep);
    if (TutorialView* view = tutorialView.Get()) {
        view->SetViewActive(false);
    }
    BackToOriginalParent();
    // From here TutorialActive is false, so later presses on the elements, whose listeners stay
    // connected, change nothing.
    TutorialFinished = true;
}

void NotForcedTutorial::BackToOriginalParent() {
    TutorialView* view = tutorialView.Get();
    Engine::Node* home = originalParent.Get();
    if (view != nullptr) {
        view->BackToOriginalParent(home != nullptr ? *home : static_cast<Engine::Node&>(*view));
    }
}

// Also drops the step's decline links, so a dialog still open after its step was left can no
// longer move the tutorial back.
void NotForcedTutorial::ReturnStepElements(int index) {
    for (const auto& element : StepElements(index)) {
        element->MoveUIElementToOriginalPosition();
    }
    // The index can be CurrentTutorialStep, which the load writes, so it may lie outside the
    // resolved steps.
    if (index >= 0 && index < static_cast<int>(declineLinks.size())) {
        declineLinks[index].clear();
    }
}

void NotForcedTutorial::LogStepEnter(int index) const {
    if (index >= 0 && index < StepCount()) {
        Analytics::LogTutorialStepEnter(content.tutorialName, content.tutorialStepsWithNames[index].stepName);
    }
}

void NotForcedTutorial::LogStepExit(int index) const {
    if (index >= 0 && index < StepCount()) {
        Analytics::LogTutorialStepExit(content.tutorialName, content.tutorialStepsWithNames[index].stepName);
    }
}

} // namespace Kivvy
