#pragma once

#include <vector>

namespace Kivvy {

class Truck;
class UtcWindow;

// What the task system reads of the game: the player's level for a new daily set, and the fleet and offers
// that decide which tasks can be drawn. The controller's side is GameTaskPort.
class ITaskGame {
public:
    virtual ~ITaskGame() = default;
    virtual int PlayerLevel() const = 0;
    // The owned trucks that are not deactivated, in ownership order.
    virtual std::vector<Truck*> OwnedActiveTrucks() const = 0;
    virtual bool IsVip() const = 0;
    // The lucky wheel's season window; none while no season is configured.
    virtual const UtcWindow* LuckyWheelSeason() const = 0;
};

} // namespace Kivvy
