#include "services/Analytics.h"
#include "shell/CloudSync.h"
#include "shell/Game.h"

namespace Kivvy {

void Game::InitializeAnalytics() {
    // After the trucks are loaded, so the reported fleet is the saved one.
    Analytics::Initialize(*this);
    Analytics::SetUserProperties();
    Analytics::LogUserStateInit();
    // A conflict the load settled is reported once the events carry the loaded player's figures.
    cloudSync->ReportResolvedConflict();
}

} // namespace Kivvy
