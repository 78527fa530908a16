/*
 * Pays an experience reward by picking the game's counter for its type and handing the points to
 * that counter.
 */
#include "shell/ProgressionPointsAmount.h"

#include "shell/Game.h"
#include "shell/ProgressionPoints.h"

namespace Kivvy {

bool ProgressionPointsAmount::GrantReward(Game& game, Analytics::Source, std::string_view) {
    ProgressionPoints* counter = nullptr;
    switch (progressType) {
    case ProgressType::XP:
        counter = game.XP();
        break;
    case ProgressType::KivvyPassXP:
        counter = game.KivvyPassXP();
        break;
    }
    if (counter == nullptr) {
        return false;
    }
    // Level-up and points-changed handlers run inside this call, before true is returned.
    counter->AddPoints(points);
    return true;
}

} // namespace Kivvy
