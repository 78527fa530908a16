#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "progression/TutorialContent.h"

namespace Kivvy {

class NotForcedTutorialMapDot;
class SaveData;
class TutorialStep;
class TutorialView;

// One authored step of an optional tutorial: any of its elements advances it.
struct TutorialStepWithName {
    std::string stepName;
    std::vector<TutorialElementData> elements;
};

// The authored optional tutorials, listed under "notForcedTutorials" in the tutorials file.
struct NotForcedTutorialContent {
    std::string tutorialName;
    std::vector<TutorialStepWithName> tutorialStepsWithNames;

    static Engine::Result<NotForcedTutorialContent> Parse(const nlohmann::ordered_json& entry);
    // Every entry that reads; one that does not gives a log line and is left out.
    static std::vector<NotForcedTutorialContent> Load(const std::filesystem::path& folder);
};

// A tutorial that starts when a screen finds it due: it points at elements without blocking the screen, moves on
// when one is pressed, steps back when its dialog is declined, and keeps its step and whether it is finished in
// the save record, by name.
class NotForcedTutorial : public Engine::Node {
public:
    static constexpr int TUTORIAL_FIRST_STEP = 0;

    explicit NotForcedTutorial(NotForcedTutorialContent content, std::string name = "NotForcedTutorial");
    ~NotForcedTutorial() override;

    // Finds every step's elements; a step naming a missing node, a step without elements, a step with an element
    // of the previous step, or a tutorial without steps refuses the tutorial (false, with a log line).
    bool ResolveSteps();

    bool TutorialActive() const;
    void StartTutorial(SaveData& record);
    void RunSpecificTutorialStep(int index);
    void OnTutorialStepClicked(int index);
    void IncrementTutorialIndex(int index);
    void DecrementTutorialStep(int index);
    void MoveStepToOriginalPosition(int index);
    void FinishTutorial();
    void BackToOriginalParent();

    const std::string& TutorialName() const { return content.tutorialName; }
    int StepCount() const { return static_cast<int>(steps.size()); }
    const std::vector<std::unique_ptr<TutorialStep>>& StepElements(int index) const;
    // The first map dot of the step, for the map screens to switch; none when the step has none.
    NotForcedTutorialMapDot* MapDotOf(int index) const;
    int PresentedStep() const { return presentedStep; }

    // Read and written by the load and the save.
    int CurrentTutorialStep = TUTORIAL_FIRST_STEP;
    bool TutorialFinished = false;

    Engine::Weak<TutorialView> tutorialView;
    Engine::Weak<Engine::Node> originalParent;

private:
    void LogStepEnter(int index) const;
    void LogStepExit(int index) const;
    void ReturnStepElements(int index);

    NotForcedTutorialContent content;
    std::vector<std::vector<std::unique_ptr<TutorialStep>>> steps;
    // One decline action per step: presenting a step again replaces it rather than adding another.
    std::vector<std::vector<Engine::ScopedConnection>> declineLinks;
    int presentedStep = -1;
    SaveData* saveData = nullptr;
    bool eventsInitialized = false;
};

} // namespace Kivvy
