/*
 * Grants one texture to a fixed list of trucks, held weakly because a truck may die before the
 * grant, and passes those still alive to RecordEarnedTexture.
 */
#include "fleet/TruckTextureReward.h"

#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckTexture.h"
#include "progression/KivvyPassTextureReward.h"

namespace Kivvy {

TruckTextureReward::TruckTextureReward(const TruckTexture& texture, const std::vector<Truck*>& listed)
    : truckTexture(texture) {
    for (Truck* truck : listed) {
        trucks.emplace_back(truck);
    }
}

bool TruckTextureReward::GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) {
    (void)game;
    (void)source;
    (void)sourceId;
    // Collected afresh on each grant; if no truck is left, the list passed on is empty.
    std::vector<Truck*> alive;
    for (const Engine::Weak<Truck>& weak : trucks) {
        if (Truck* truck = weak.Get()) {
            alive.push_back(truck);
        }
    }
    return KivvyPassTextureReward::RecordEarnedTexture(truckTexture.uid, alive);
}

} // namespace Kivvy
