#pragma once

#include "engine/core/Event.h"

namespace Engine {
class Node;
}

namespace Kivvy {

class ButtonSettings;

// A screen whose buttons are made at run time shows the tutorials which one to point at: the button's node (an
// interface button or a dialog's) and its press event.
class IDynamicTutorialStep {
public:
    virtual ~IDynamicTutorialStep() = default;
    virtual void OnTutorialStepEnter() = 0;
    virtual Engine::Event<>* GetOnClick() const = 0;
    virtual Engine::Node* GetButton() const = 0;
    virtual ButtonSettings* GetDeclineButton() const = 0;
};

} // namespace Kivvy
