#pragma once

#include <memory>
#include <vector>

namespace Kivvy {

class CityData;
class Truck;

// The truck objects of one scene. The cities outlive the scene, so when the roster goes its trucks leave the
// cities' truck lists.
class TruckRoster {
public:
    TruckRoster();
    TruckRoster(const TruckRoster&) = delete;
    TruckRoster& operator=(const TruckRoster&) = delete;
    ~TruckRoster();

    // `cities` must outlive the roster.
    void Adopt(std::vector<std::unique_ptr<Truck>> newTrucks, const std::vector<CityData*>& cities);
    const std::vector<std::unique_ptr<Truck>>& Trucks() const { return trucks; }

private:
    std::vector<std::unique_ptr<Truck>> trucks;
    const std::vector<CityData*>* cities = nullptr;
};

} // namespace Kivvy
