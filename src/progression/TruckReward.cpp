/*
 * Grants a truck reward by handing the whole call to the truck itself, reached through a weak
 * pointer that is checked first because the truck may be gone by then.
 */
#include "progression/TruckReward.h"

#include "engine/core/Log.h"
#include "fleet/Truck.h"

namespace Kivvy {

TruckReward::TruckReward(Truck* truck) : truck(truck) {}

bool TruckReward::GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) {
    Truck* granted = truck.Get();
    if (granted == nullptr) {
        Engine::Log::Warning("[TruckReward] The truck of this reward no longer exists; nothing is granted");
        return false;
    }
    return granted->GrantReward(game, source, sourceId);
}

Truck* TruckReward::Get() const {
    return truck.Get();
}

} // namespace Kivvy
