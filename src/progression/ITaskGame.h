#pragma once

#include <vector>

namespace Kivvy {

class CityData;
class Truck;
class UtcWindow;

// What the task system reads of the game: the player's level for a new daily set, the fleet and offers
// that decide which tasks can be drawn, and what the campaign counts. The controller's side is GameTaskPort.
class ITaskGame {
public:
    virtual ~ITaskGame() = default;
    virtual int PlayerLevel() const = 0;
    // The owned trucks that are not deactivated, in ownership order.
    virtual std::vector<Truck*> OwnedActiveTrucks() const = 0;
    virtual bool IsVip() const = 0;
    // The lucky wheel's season window; none while no season is configured.
    virtual const UtcWindow* LuckyWheelSeason() const = 0;

    // What the campaign's catching-up steps count, and the trucks it pays.
    virtual int UnlockedCities() const = 0;
    // Every owned truck, deactivated ones included.
    virtual std::vector<Truck*> OwnedTrucks() const = 0;
    virtual std::vector<const CityData*> Cities() const = 0;
    virtual Truck* Campaign4TruckReward() const = 0;
    virtual Truck* Campaign24TruckReward() const = 0;
};

} // namespace Kivvy
