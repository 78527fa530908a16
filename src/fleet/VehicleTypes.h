#pragma once

namespace Kivvy {

// Saved and sent as their numbers.
enum class VehicleRarity : int {
    Common = 0,
    Rare = 1,
    Epic = 2,
    Legendary = 3,
};

enum class TrailerLengthType : int {
    None = 0,
    Long = 1,
    Short = 2,
};

// The engine loop a truck plays on the road.
enum class VehicleSoundOnTheRoad : int {
    Diesel = 0,
    Electric = 1,
    Tractor = 2,
    Horse = 3,
};

// The sound a truck makes when the job screen opens for it.
enum class VehicleStartSound : int {
    Pickup = 0,
    Truck = 1,
    Tractor = 2,
    Horse = 3,
    Electric = 4,
};

// What the roadside refuel scene shows beside the truck.
enum class FuelingType : int {
    Oil = 0,
    Electric = 1,
    Horses = 2,
};

// The three paint colours of a truck body, saved as color1 to color3 of its record.
enum class PaintableBodyPart : int {
    Part1 = 1,
    Part2 = 2,
    Part3 = 3,
};

} // namespace Kivvy
