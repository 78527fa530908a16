#pragma once

#include <optional>
#include <string>

#include "shell/Currency.h"
#include "world/CargoType.h"

namespace Kivvy {

class CityData;

// The saved record of one job: waiting in a city, shown on the job screen, or loaded on a truck.
class CargoData {
public:
    CityData* currentCity = nullptr; // Whose job list holds it while it waits: its start or a layover city.
    CityData* startCity = nullptr;
    CityData* endCity = nullptr;
    CargoType cargoType = CargoType::Crate;
    std::optional<std::string> vehicleId; // Uid of the carrying vehicle; none or empty while it waits.
    Currency reward;
    int cargoId = -1; // Picture index in the kind's catalogue; out of range means none chosen yet.

    template <class A> void Members(A& a) {
        a("currentCity", currentCity);
        a("startCity", startCity);
        a("endCity", endCity);
        a("type", cargoType);
        a("vehicleId", vehicleId);
        a("reward", reward);
        a("id", cargoId);
    }
};

} // namespace Kivvy
