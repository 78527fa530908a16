#pragma once

#include <optional>
#include <string>

namespace Kivvy {

// The saved state of one optional tutorial.
class TutorialData {
public:
    std::optional<std::string> tutorialName;
    int tutorialIndex = 0; // The current step.
    bool tutorialFinished = false;

    template <class A> void Members(A& a) {
        a("tutorialName", tutorialName);
        a("tutorialIndex", tutorialIndex);
        a("tutorialCompleted", tutorialFinished);
    }
};

} // namespace Kivvy
