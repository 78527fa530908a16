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

    int level = 1;
    std::vector<Kivvy::Truck*> trucks;
    bool vip = false;
    const Kivvy::UtcWindow* season = nullptr;
};

} // namespace KivvyTest
