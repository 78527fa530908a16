#pragma once

#include "engine/core/Event.h"

namespace Engine {
class Button;
}

namespace Kivvy {

// A screen whose buttons are made at run time hands the one a tutorial step points at through this, at the
// moment the step runs.
class IDynamicTutorialStep {
public:
    virtual ~IDynamicTutorialStep() = default;
    virtual void OnTutorialStepEnter() = 0;
    // The press event of the button to highlight; none when there is no such button now.
    virtual Engine::Event<>* GetOnClick() = 0;
    virtual Engine::Button* GetButton() = 0;
    // A button whose press steps an optional tutorial back; none when there is none.
    virtual Engine::Button* GetDeclineButton() = 0;
};

} // namespace Kivvy
