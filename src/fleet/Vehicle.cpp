/*
 * Answers questions about a vehicle's cargo slots and supplies the texts and colours that describe
 * it. The counting methods go through AllCargoHolders, which joins the vehicle's own slots with
 * those of the vehicle it tows, so a truck reports its trailer's slots as its own. Nothing is
 * cached: each answer is worked out from the slots as they are at the call.
 */
#include "fleet/Vehicle.h"

#include <array>

namespace Kivvy {
namespace {

// This order is the order of the kinds in GetReadableHoldersInfo; a kind left out would not appear
// in its text.
constexpr std::array<CargoType, 5> CARGO_TYPES{CargoType::Crate, CargoType::Animal, CargoType::FrozenGoods,
                                               CargoType::SuperHeavyLoad, CargoType::Liquid};

} // namespace

CargoHolderList Vehicle::AllCargoHolders() {
    Vehicle* towed = TowedVehicle();
    // The list is built from the towed vehicle's own slots, not from its AllCargoHolders, so the
    // walk goes one vehicle deep. Without a towed vehicle the second part is an empty span.
    return CargoHolderList(cargoHolders,
                           towed != nullptr ? std::span<CargoHolder>(towed->cargoHolders) : std::span<CargoHolder>());
}

ConstCargoHolderList Vehicle::AllCargoHolders() const {
    const Vehicle* towed = TowedVehicle();
    return ConstCargoHolderList(cargoHolders, towed != nullptr ? std::span<const CargoHolder>(towed->cargoHolders)
                                                               : std::span<const CargoHolder>());
}

int Vehicle::GetCargoCapacity(CargoType type) const {
    int capacity = 0;
    for (const CargoHolder& holder : AllCargoHolders()) {
        capacity += holder.cargoType == type ? 1 : 0;
    }
    return capacity;
}

int Vehicle::GetLoadedCargoCount(CargoType type) const {
    int loaded = 0;
    for (const CargoHolder& holder : AllCargoHolders()) {
        // The slot's kind decides what is counted, not the job's, so the result cannot exceed
        // GetCargoCapacity for the same kind.
        loaded += holder.cargoType == type && !holder.Empty() ? 1 : 0;
    }
    return loaded;
}

bool Vehicle::CarriesCargo() const {
    for (const CargoHolder& holder : AllCargoHolders()) {
        if (!holder.Empty()) {
            return true;
        }
    }
    return false;
}

std::string Vehicle::GetReadableHoldersInfo() const {
    std::string text;
    for (CargoType type : CARGO_TYPES) {
        const int capacity = GetCargoCapacity(type);
        if (capacity > 0) {
            // The space follows every piece, the last one too. A vehicle without slots gives an
            // empty text.
            text += std::to_string(GetLoadedCargoCount(type)) + "/" + std::to_string(capacity) +
                    std::string(GetCargoTypeReadableShortName(type)) + " ";
        }
    }
    return text;
}

Engine::Color Vehicle::GetRarityColor() const {
    switch (rarity) {
    case VehicleRarity::Rare:
        return Engine::Color::FromBytes(0x00, 0x5E, 0xEA);
    case VehicleRarity::Epic:
        return Engine::Color::FromBytes(0xFF, 0x0B, 0xFC);
    case VehicleRarity::Legendary:
        return Engine::Color::FromBytes(0xFF, 0xCF, 0x0D);
    default:
        return Engine::Color::Black();
    }
}

std::string_view Vehicle::GetCargoTypeReadableShortName(CargoType type) {
    switch (type) {
    case CargoType::Crate:
        return "C";
    case CargoType::Animal:
        return "A";
    case CargoType::FrozenGoods:
        return "FG";
    case CargoType::SuperHeavyLoad:
        return "SHL";
    case CargoType::Liquid:
        return "L";
    }
    // Reached for a value outside the five kinds. The switch has no default, so a compiler that
    // checks enum switches can point out a kind added later.
    return "?";
}

} // namespace Kivvy
