/*
 * Grants a paint texture by adding its uid to the record of each listed truck that still exists.
 * The trucks are held weakly, so one destroyed after the reward was built drops out at the grant
 * instead of leaving a dangling pointer.
 */
#include "progression/KivvyPassTextureReward.h"

#include "fleet/Truck.h"
#include "fleet/TruckData.h"

namespace Kivvy {

KivvyPassTextureReward::KivvyPassTextureReward(std::string textureUid, std::vector<Truck*> listed)
    : textureUid(std::move(textureUid)) {
    for (Truck* truck : listed) {
        trucks.emplace_back(truck);
    }
}

bool KivvyPassTextureReward::GrantReward(Game&, Analytics::Source, std::string_view) {
    const std::vector<Truck*> alive = Trucks();
    return RecordEarnedTexture(textureUid, alive);
}

bool KivvyPassTextureReward::RecordEarnedTexture(std::string_view textureUid, std::span<Truck* const> trucks) {
    for (Truck* truck : trucks) {
        if (truck != nullptr && truck->truckData != nullptr) {
            truck->truckData->availableTruckTextures.Add(std::string(textureUid));
        }
    }
    // True even when no truck took the texture, so an empty list counts as granted.
    return true;
}

std::vector<Truck*> KivvyPassTextureReward::Trucks() const {
    std::vector<Truck*> alive;
    for (const Engine::Weak<Truck>& truck : trucks) {
        if (Truck* shown = truck.Get()) {
            alive.push_back(shown);
        }
    }
    return alive;
}

} // namespace Kivvy
