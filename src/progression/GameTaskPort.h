#pragma once

#include "progression/ITaskGame.h"

namespace Kivvy {

class Game;

// The controller as the task system sees it.
class GameTaskPort final : public ITaskGame {
public:
    explicit GameTaskPort(Game& game) : game(game) {}

    // 1 before the experience counter exists.
    int PlayerLevel() const override;
    std::vector<Truck*> OwnedActiveTrucks() const override;
    bool IsVip() const override;
    // The game reads no wheel season yet: none.
    const UtcWindow* LuckyWheelSeason() const override;
    int UnlockedCities() const override;
    std::vector<Truck*> OwnedTrucks() const override;
    std::vector<const CityData*> Cities() const override;
    Truck* Campaign4TruckReward() const override;
    Truck* Campaign24TruckReward() const override;

private:
    Game& game;
};

} // namespace Kivvy
