/*
 * Admits a remotely configured season only when it matches the rewards of this build, and answers
 * window questions from the last accepted payload. The payload holder calls Validate and Describe
 * through the pointers it was constructed with.
 */
#include "progression/KivvyPassSeasonConfig.h"

#include "shell/GameTime.h"

namespace Kivvy {

// The id must be stored before the payload is initialised, because that reads the current value
// and Validate compares it with shippedSeasonId; at its initial -1 every payload would be refused.
void KivvyPassSeasonConfig::Initialize(int buildSeasonId) {
    shippedSeasonId = buildSeasonId;
    season.Initialize();
}

void KivvyPassSeasonConfig::Refresh() {
    season.Refresh();
}

bool KivvyPassSeasonConfig::Validate(Season& candidate, std::string& error) {
    // A build whose reward table did not load has no season to open, whatever the payload says.
    if (shippedSeasonId < 0) {
        error = "this build ships no pass rewards";
        return false;
    }
    // Older and newer seasons are both refused, and so is a candidate left at its default id of
    // -1.
    if (candidate.SeasonId != shippedSeasonId) {
        error = "it is for season " + std::to_string(candidate.SeasonId) + " but this build ships rewards for season " +
                std::to_string(shippedSeasonId);
        return false;
    }
    return UtcWindow::TryParse(candidate.StartUtc, candidate.EndUtc, candidate.Window, error);
}

std::string KivvyPassSeasonConfig::Describe(const Season& candidate) {
    return "Season " + std::to_string(candidate.SeasonId) + " is " +
           candidate.Window.Describe(GameTime::UtcNow(GameTime::SystemClock()));
}

Engine::DateTime KivvyPassSeasonConfig::Start() {
    return Current() != nullptr ? Current()->Window.Start() : Engine::DateTime();
}

Engine::DateTime KivvyPassSeasonConfig::End() {
    return Current() != nullptr ? Current()->Window.End() : Engine::DateTime();
}

bool KivvyPassSeasonConfig::IsRunningNow(Engine::DateTime utcNow) {
    return Current() != nullptr && Current()->Window.Contains(utcNow);
}

} // namespace Kivvy
