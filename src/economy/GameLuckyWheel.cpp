// The controller's lucky-wheel start-up steps.
#include <exception>

#include "economy/LuckyWheelViewController.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"

namespace Kivvy {

void Game::InitializeLuckyWheelConfig() {
    LuckyWheelViewController* wheel = luckyWheelViewController.Get();
    if (wheel == nullptr) {
        return;
    }
    // A broken configuration must not stop the start; the wheel's own start tries again.
    try {
        wheel->InitializeConfig();
    } catch (const std::exception& failure) {
        ExtensionMethods::ThisObjectLogError(*this, std::string("The wheel's configuration failed: ") + failure.what());
    }
}

void Game::InitializeLuckyWheel() {
    if (LuckyWheelViewController* wheel = luckyWheelViewController.Get()) {
        wheel->Initialize(*this);
    }
}

} // namespace Kivvy
