#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/Currency.h"
#include "world/CargoType.h"

namespace Engine {
class Random;
}

namespace Kivvy {

class CityData;

// The saved record of one job: waiting in a city, shown on the job screen, or loaded on a truck.
class CargoData {
public:
    // Scrap paid by a super-heavy load that pays scrap, whatever the distance.
    static constexpr std::int64_t SUPER_HEAVY_SCRAP_REWARD = 75;

    // Miles from the start city to the end city over all roads; +infinity without a path or a city.
    float DistanceMiles() const;
    // min(d / 10 + 20, 1500) x multiplier in single precision, rounded half to even, held in 32 bits.
    int CalculateCoinsAmount(float multiplier) const;
    void CalculateCoinsReward(float multiplier);
    // The coins amount / 14, rounded towards zero, in Zindo.
    void CalculateZindoReward(float multiplier);
    // Coins in 80 % of draws, Zindo otherwise.
    void CalculateRandomReward(float multiplier, Engine::Random& random);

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
