#pragma once

#include <string>

#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace KivvyTest {

// The header of the dialog on top; empty with none.
inline std::string TopDialogHeader() {
    const Kivvy::DialogWindow* top = Kivvy::DialogSystem::TopDialog();
    return top != nullptr ? top->Header() : "";
}

// The first text in the content of the dialog on top; empty with none.
inline std::string TopDialogText() {
    const Kivvy::DialogWindow* top = Kivvy::DialogSystem::TopDialog();
    const Engine::Text* text =
        top != nullptr ? top->ContentContainer().FindInChildren<Engine::Text>(Engine::IncludeInactive::Yes) : nullptr;
    return text != nullptr ? text->GetText() : "";
}

// Clicks the button of the dialog on top that has this label; false when it has none.
inline bool PressTopDialogButton(const std::string& label) {
    Kivvy::DialogWindow* top = Kivvy::DialogSystem::TopDialog();
    for (int at = 0; top != nullptr && top->ButtonAt(at) != nullptr; ++at) {
        if (top->ButtonAt(at)->Label() == label) {
            top->ButtonAt(at)->Click();
            return true;
        }
    }
    return false;
}

} // namespace KivvyTest
