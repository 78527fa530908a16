/*
 * Owns the trucks through unique_ptr; adopting appends to those already held.
 */
#include "fleet/TruckRoster.h"

#include "fleet/Truck.h"

namespace Kivvy {

TruckRoster::TruckRoster() = default;

// Defined here because unique_ptr needs the complete Truck to destroy it.
TruckRoster::~TruckRoster() = default;

void TruckRoster::Clear() {
    trucks.clear();
}

void TruckRoster::Adopt(std::vector<std::unique_ptr<Truck>> newTrucks) {
    for (auto& truck : newTrucks) {
        trucks.push_back(std::move(truck));
    }
}

} // namespace Kivvy
