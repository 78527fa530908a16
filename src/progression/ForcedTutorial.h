#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "progression/TutorialContent.h"
#include "progression/TutorialStep.h"

namespace Kivvy {

class ForcedTutorialView;
class SaveData;

// One authored step: what to point at and what to say.
struct TutorialStepWithMessage : TutorialElementData {
    std::string stepName;
    std::vector<std::string> tutorialMessages;
};

// The authored forced tutorial.
struct ForcedTutorialContent {
    static constexpr const char* FILE = "tutorials.json";
    std::string tutorialName;
    // The truck (by uid) a player who owns none is given where it starts.
    std::string startingTruck;
    std::vector<TutorialStepWithMessage> tutorialSteps;

    static Engine::Result<ForcedTutorialContent> Parse(std::string_view text);
    static std::optional<ForcedTutorialContent> Load(const std::filesystem::path& folder);
};

// The first tutorial: a tint over everything, and one element after another that alone can be pressed. Each press
// runs the next step; the last one records the tutorial as done.
class ForcedTutorial : public Engine::Node {
public:
    explicit ForcedTutorial(ForcedTutorialContent content, std::string name = "ForcedTutorial");
    ~ForcedTutorial() override;

    // Resolves every step's element; a step naming a missing node, or a step that repeats the previous one's
    // element, refuses the whole tutorial (false, with a log line) so the screen is never locked.
    bool StartTutorial(SaveData& saveData);
    void RunTutorialStep();

    int CurrentTutorialStep() const { return currentTutorialStep; }
    const ForcedTutorialContent& Content() const { return content; }
    TutorialStep* StepAt(int index) const;

    Engine::Weak<ForcedTutorialView> tutorialView;

private:
    bool ResolveSteps();

    ForcedTutorialContent content;
    std::vector<std::unique_ptr<TutorialStep>> steps;
    int currentTutorialStep = 0;
    SaveData* saveData = nullptr;
};

} // namespace Kivvy
