#pragma once

#include <string_view>

#include "services/Analytics.h"

namespace Kivvy {

class Game;

// Anything that can be granted as a reward: currencies, experience, trucks, parts, pictures, textures.
class IRewardable {
public:
    virtual ~IRewardable() = default;
    // Whether the reward was granted.
    virtual bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) = 0;
};

} // namespace Kivvy
