#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/Weak.h"
#include "shell/IRewardable.h"

namespace Kivvy {

class Truck;
struct TruckTexture;

// A texture earned by some trucks (the season pass grants these): each listed truck may wear it from now on.
class TruckTextureReward final : public IRewardable {
public:
    // The texture outlives the reward (its catalogue lives for the process); trucks that die first are skipped.
    TruckTextureReward(const TruckTexture& texture, const std::vector<Truck*>& trucks);

    // Adds the texture's uid to every listed truck's available textures (a set: twice changes nothing); true.
    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;

    const TruckTexture& truckTexture;
    std::vector<Engine::Weak<Truck>> trucks;
};

} // namespace Kivvy
