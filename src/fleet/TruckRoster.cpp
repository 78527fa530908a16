#include "fleet/TruckRoster.h"

#include "fleet/Truck.h"
#include "world/CityData.h"

namespace Kivvy {

TruckRoster::TruckRoster() = default;

TruckRoster::~TruckRoster() {
    if (cities == nullptr) {
        return;
    }
    for (CityData* city : *cities) {
        std::erase_if(city->trucks, [this](const Truck* listed) {
            for (const auto& truck : trucks) {
                if (truck.get() == listed) {
                    return true;
                }
            }
            return false;
        });
    }
}

void TruckRoster::Adopt(std::vector<std::unique_ptr<Truck>> newTrucks, const std::vector<CityData*>& cityList) {
    cities = &cityList;
    for (auto& truck : newTrucks) {
        trucks.push_back(std::move(truck));
    }
}

} // namespace Kivvy
