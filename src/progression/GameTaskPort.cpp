/*
 * Answers the task system's questions from the live game, keeping no copy between calls, so each
 * answer reflects the moment it is asked.
 */
#include "progression/GameTaskPort.h"

#include "economy/LuckyWheelConfig.h"
#include "shell/Game.h"

namespace Kivvy {

// The published wheel's window while the wheel is switched on; none without one.
const UtcWindow* GameTaskPort::LuckyWheelSeason() const {
    const auto& current = LuckyWheelConfig::Current();
    // The pointer leads to the current configuration's window, so use it at once and do not store
    // it.
    return current != nullptr && current->IsActive ? &current->Window() : nullptr;
}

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

int GameTaskPort::UnlockedCities() const {
    return game.UnlockedCities();
}

std::vector<Truck*> GameTaskPort::OwnedTrucks() const {
    // The list is a copy, but the trucks in it are the world's own.
    return game.World().ownedTrucks;
}

std::vector<const CityData*> GameTaskPort::Cities() const {
    const std::vector<CityData*>& cities = game.World().cityGraph.cities;
    // Copied one by one, since a vector of plain pointers does not convert to a vector of const
    // ones.
    return {cities.begin(), cities.end()};
}

Truck* GameTaskPort::Campaign4TruckReward() const {
    return game.World().campaign4TruckReward;
}

Truck* GameTaskPort::Campaign24TruckReward() const {
    return game.World().campaign24TruckReward;
}

} // namespace Kivvy
