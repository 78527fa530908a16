#pragma once

#include <memory>
#include <vector>

namespace Kivvy {

class Truck;

// The truck objects of one world. The cities outlive it and list their trucks by weak handles, which read as
// empty once the roster is gone.
class TruckRoster {
public:
    TruckRoster();
    TruckRoster(const TruckRoster&) = delete;
    TruckRoster& operator=(const TruckRoster&) = delete;
    ~TruckRoster();

    void Adopt(std::vector<std::unique_ptr<Truck>> newTrucks);
    // Destroys every truck now.
    void Clear();
    const std::vector<std::unique_ptr<Truck>>& Trucks() const { return trucks; }

private:
    std::vector<std::unique_ptr<Truck>> trucks;
};

} // namespace Kivvy
