#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"

namespace Kivvy {

// The saved daily deals: four part slots, each with the truck it belongs to and whether it was bought.
class VehiclePartDailyDealData {
public:
    static constexpr int DEAL_COUNT = 4;

    std::array<std::optional<std::string>, DEAL_COUNT> vehicleParts; // Part names; none for an empty slot.
    std::array<std::optional<std::string>, DEAL_COUNT> truckNames;   // The owning trucks' vehicle names.
    Engine::DateTime nextResetDateTime;
    std::array<bool, DEAL_COUNT> purchased{};

    template <class A> void Members(A& a) {
        a("vehicleParts", vehicleParts);
        a("truckNames", truckNames);
        a("nextResetDateTime", nextResetDateTime);
        a("purchased", purchased);
    }
};

} // namespace Kivvy
