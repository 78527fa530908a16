#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"
#include "progression/TutorialStep.h"

namespace Engine {
class Node;
}

namespace Kivvy {

// One authored element of a tutorial step: what kind of element it is and where it lies, by the node's path from
// the scene root (the dialog kinds point at whatever dialog is on top, so they name no node).
struct TutorialElementData {
    enum class Kind { Button, DynamicButton, Toggle, MapDot, DialogConfirm, DialogDecline };
    Kind kind = Kind::Button;
    std::string target;
    Direction pointDirection = Direction::Up;
    bool showGlow = true;
    bool showHand = true;
    bool offsetHand = true;
    bool forceActionOnEnter = true; // dialog kinds: only the pointed-at button of the dialog takes clicks

    // Reads the element's members from one entry; the error names what is wrong, the caller names the entry.
    static Engine::Result<TutorialElementData> Parse(const nlohmann::ordered_json& entry);
};

enum class TutorialKind { Forced, NotForced };

// The step object for the element, found in the owner's scene; the dialog kinds' steps are made as children of
// the owner. None, with the reason, when the node is missing or is not an element of the kind.
Engine::Result<std::unique_ptr<TutorialStep>> MakeTutorialStep(const TutorialElementData& element, Engine::Node& owner,
                                                               const std::string& stepName, TutorialKind kind);

} // namespace Kivvy
