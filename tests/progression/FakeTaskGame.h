/*
 * Stands in for the game behind the task system's interface: each getter answers from a public
 * field that a test sets directly. It holds raw pointers only, so the trucks, cities and season
 * must be kept alive by the test.
 */
#pragma once

#include <vector>

#include "progression/ITaskGame.h"

namespace KivvyTest {

// The game as the task system sees it, set by the test.
class FakeTaskGame final : public Kivvy::ITaskGame {
public:
    int PlayerLevel() const override { return level; }
    std::vector<Kivvy::Truck*> OwnedActiveTrucks() const override { return trucks; }
    bool IsVip() const override { return vip; }
    const Kivvy::UtcWindow* LuckyWheelSeason() const override { return season; }
    int UnlockedCities() const override { return unlockedCities; }
    // An empty owned list means the same trucks as the active ones. A test with a deactivated
    // truck has to fill the owned list itself.
    std::vector<Kivvy::Truck*> OwnedTrucks() const override { return ownedTrucks.empty() ? trucks : ownedTrucks; }
    std::vector<const Kivvy::CityData*> Cities() const override { return cities; }
    Kivvy::Truck* Campaign4TruckReward() const override { return campaign4Truck; }
    Kivvy::Truck* Campaign24TruckReward() const override { return campaign24Truck; }

    int level = 1;
    std::vector<Kivvy::Truck*> trucks;
    bool vip = false;
    const Kivvy::UtcWindow* season = nullptr;
    int unlockedCities = 1;
    std::vector<Kivvy::Truck*> ownedTrucks; // empty: the active trucks
    std::vector<const Kivvy::CityData*> cities;
    Kivvy::Truck* campaign4Truck = nullptr;
    Kivvy::Truck* campaign24Truck = nullptr;
};

} // namespace KivvyTest
