#pragma once

#include <vector>

#include "world/CargoType.h"

namespace Kivvy {

class Cargo;
class CityData;

// What the jobs need from the trucks. The controller implements it over its owned trucks and their cargo
// holders; tests use fakes.
class IJobTrucks {
public:
    virtual ~IJobTrucks() = default;
    // True when every owned active truck has no holder of the kind, also when there is no such truck.
    virtual bool NoVehiclesWithCargoType(CargoType type) = 0;
    // Appends every job aboard the trucks standing in the city (the city's `trucks`), in truck and holder order.
    virtual void CollectCargoAboardTrucksIn(const CityData& city, std::vector<const Cargo*>& jobs) = 0;
};

} // namespace Kivvy
