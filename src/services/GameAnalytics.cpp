#include "services/Analytics.h"
#include "shell/Game.h"

namespace Kivvy {

void Game::InitializeAnalytics() {
    // After the trucks are loaded, so the reported fleet is the saved one.
    Analytics::Initialize(*this);
    Analytics::SetUserProperties();
    Analytics::LogUserStateInit();
}

} // namespace Kivvy
