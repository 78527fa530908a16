#include "progression/GameTaskPort.h"

#include "shell/Game.h"

namespace Kivvy {

int GameTaskPort::PlayerLevel() const {
    const ProgressionPoints* xp = game.XP();
    return xp != nullptr ? xp->CurrentLevel() : 1;
}

std::vector<Truck*> GameTaskPort::OwnedActiveTrucks() const {
    return game.OwnedActiveTrucks();
}

bool GameTaskPort::IsVip() const {
    return game.saveData.isVIP;
}

} // namespace Kivvy
