#pragma once

#include <string>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "shell/Game.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace KivvyTest {

// Steps the application through the boot the way a new player does: OK on the age confirmation, ACCEPT on the
// consent form, and the given button on the notification question (0 "later", 1 "yes!"). True once the game
// scene has started; false when it did not within the frame limit.
inline bool BootIntoGame(Kivvy::KivvyApp& host, Engine::Application& application, int notificationButton = 1,
                         int frameLimit = 3000) {
    for (int frame = 0; frame < frameLimit; ++frame) {
        if (host.ActiveGame() != nullptr && Kivvy::Game::Initialized) {
            return true;
        }
        if (Kivvy::DialogWindow* top = Kivvy::DialogSystem::TopDialog()) {
            const std::string header = top->Header();
            const int button = header == "Age Confirmation" ? 0
                               : header == "Your privacy"   ? 1
                               : header == "ALLOW NOTIFICATIONS?" ? notificationButton
                                                                  : -1;
            if (button >= 0 && top->ButtonAt(button) != nullptr) {
                top->ButtonAt(button)->Click();
            }
        }
        application.StepFrame(1.0 / 60.0);
    }
    return false;
}

} // namespace KivvyTest
