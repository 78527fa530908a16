/*
 * Gives every screen its link to the controller, its place on the controller's stack and its safe
 * area. Init has to run first: until then Show only activates the screen and the back button does
 * nothing.
 */
#include "ui/Screen.h"

#include "shell/Game.h"
#include "ui/CanvasPixelScaler.h"

namespace Kivvy {

Screen::Screen(std::string name) : Node(std::move(name)) {}

void Screen::OnCanvasChanged(CanvasPixelScaler& scaler) {
    // Passes null for a screen without a safe area.
    scaler.SetSafeArea(safeArea.Get());
}

void Screen::Init(Game& controller) {
    game = Engine::Weak<Game>(&controller);
    if (CanvasPixelScaler* scaler = controller.canvasPixelScaler.Get()) {
        scaler->SetSafeArea(safeArea.Get());
    }
}

void Screen::Show() {
    SetActive(true);
    if (Game* controller = game.Get()) {
        controller->MoveToTopOfStack(*this);
    }
}

void Screen::Hide(bool storeState) {
    (void)storeState;
    SetActive(false);
}

void Screen::OnBackButtonClick() {
    if (Game* controller = game.Get()) {
        controller->NavigateBack(false);
    }
}

} // namespace Kivvy
