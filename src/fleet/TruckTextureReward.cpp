#include "fleet/TruckTextureReward.h"

#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckTexture.h"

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
    for (const Engine::Weak<Truck>& weak : trucks) {
        Truck* truck = weak.Get();
        if (truck != nullptr && truck->truckData != nullptr) {
            (void)truck->truckData->availableTruckTextures.Add(truckTexture.uid);
        }
    }
    return true;
}

} // namespace Kivvy
