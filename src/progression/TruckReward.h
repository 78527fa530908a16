#pragma once

#include <string_view>

#include "engine/scene/Weak.h"
#include "shell/IRewardable.h"

namespace Kivvy {

class Truck;

// A truck of the world given as a task reward. The world owns the truck, so the reward only points at it.
class TruckReward final : public IRewardable {
public:
    explicit TruckReward(Truck* truck);

    // The truck's own grant; false, with a warning, once the truck is gone.
    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;

    Truck* Get() const;

private:
    Engine::Weak<Truck> truck;
};

} // namespace Kivvy
