#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
}

namespace Kivvy {

class StringPairEntry;

// A two-column table of heading and value lines that rolls between authored positions when its toggle button
// is pressed. Lines are reused: cleared ones wait hidden in a pool until they are filled again.
class StringPairTable : public Engine::Node {
public:
    using Pair = std::pair<std::string, std::string>;

    explicit StringPairTable(std::string name = "StringPairTable") : Node(std::move(name)) {}

    // A line from the pool (or a new one from the template), filled, shown, placed last and listed last.
    void AddEntry(const Pair& entry);
    // Index 0 or more: refills that line when it exists, else adds one. A negative index: a new line, filled,
    // shown and placed first among its siblings, but listed last.
    void SetLineEntry(const Pair& entry, int index);
    // Refills or adds line i for each pair; lines past the list stay as they are. Then the table stands at the
    // first position at once.
    void SetTableData(std::span<const Pair> entries);
    // Every line goes hidden to the pool.
    void ClearTable();
    // Rolls to the next position, or back to the first after the last.
    void ToggleTablePosition();
    bool IsRolling() const { return rolling; }

    Engine::Weak<StringPairEntry> lineTemplate;
    Engine::Weak<Engine::Node> contentParent;
    Engine::Weak<Engine::Node> arrowsObject;
    Engine::Weak<Engine::Button> toggleButton;
    float rollAnimationDuration = 0.3f; // seconds of game time
    Engine::AnimationCurve rollAnimationCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    std::vector<Engine::Vector2> togglePositions;
    std::vector<Engine::Weak<StringPairEntry>> tableLines; // the listed lines, in order
    std::vector<Engine::Weak<StringPairEntry>> linePool;   // hidden lines; the top is the last
    int positionIndex = 0;

protected:
    // A roll cut short by hiding the table gives the toggle button back.
    void OnDisable() override;

private:
    StringPairEntry* TakeLine();
    // A line from the pool or the template, filled, shown and listed last; none without a way to make one.
    StringPairEntry* ListNewLine(const Pair& entry);
    void SetInteractable(bool value);
    Engine::Routine Roll(int targetIndex);

    Engine::RoutineId rollRoutine = 0;
    bool rolling = false;
};

} // namespace Kivvy
