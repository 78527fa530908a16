#pragma once

#include <string>

#include "engine/render/Text.h"
#include "engine/scene/Node.h"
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

} // namespace KivvyTest
