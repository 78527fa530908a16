#pragma once

namespace Kivvy {

// A truck's state, derived from its record on every read and never stored.
enum class TruckState : int {
    Unknown = 0,
    Locked = 1,
    InCity = 2,
    EnRoute = 4,
    Refueling = 8,
    Inactive = 16,
};

constexpr TruckState operator|(TruckState a, TruckState b) {
    return static_cast<TruckState>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(TruckState state, TruckState flag) {
    return (static_cast<int>(state) & static_cast<int>(flag)) != 0;
}

} // namespace Kivvy
