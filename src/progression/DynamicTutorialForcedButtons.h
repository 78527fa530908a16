#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "progression/IDynamicTutorialStep.h"

namespace Kivvy {

// A tutorial step on the top dialog's confirming button; its declining button steps an optional tutorial back.
class DynamicTutorialForcedConfirmButton : public Engine::Node, public IDynamicTutorialStep {
public:
    explicit DynamicTutorialForcedConfirmButton(std::string name = "ForcedConfirmButton") : Node(std::move(name)) {}
    // With forceActionOnEnter, every other button of the dialog stops taking clicks.
    void OnTutorialStepEnter() override;
    Engine::Event<>* GetOnClick() const override;
    Engine::Node* GetButton() const override;
    ButtonSettings* GetDeclineButton() const override;

    bool forceActionOnEnter = true;
};

// A tutorial step on the top dialog's declining button.
class DynamicTutorialForcedDeclineButton : public Engine::Node, public IDynamicTutorialStep {
public:
    explicit DynamicTutorialForcedDeclineButton(std::string name = "ForcedDeclineButton") : Node(std::move(name)) {}
    void OnTutorialStepEnter() override;
    Engine::Event<>* GetOnClick() const override;
    Engine::Node* GetButton() const override;
    ButtonSettings* GetDeclineButton() const override;

    bool forceActionOnEnter = true;
};

} // namespace Kivvy
