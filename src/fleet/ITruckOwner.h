#pragma once

#include <vector>

namespace Engine {
class Random;
}

namespace Kivvy {

class CityData;
class Truck;

// What a truck needs from the game when it changes hands or place: the cities, the generator for random
// choices and the owned-truck list. The controller provides it; tests use a small fake.
class ITruckOwner {
public:
    virtual ~ITruckOwner() = default;
    // Every city, in map order.
    virtual const std::vector<CityData*>& Cities() const = 0;
    virtual Engine::Random& Random() = 0;
    // Appends the truck to the owned trucks and its parts to the parts pool. No duplicate check: call it once
    // per owned truck.
    virtual void AddTruck(Truck& truck) = 0;
};

} // namespace Kivvy
