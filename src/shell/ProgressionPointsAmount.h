#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/IRewardable.h"

namespace Kivvy {

enum class ProgressType : int { XP = 0, KivvyPassXP = 1 };

// A reward of experience points: player experience or pass experience.
class ProgressionPointsAmount final : public IRewardable {
public:
    ProgressionPointsAmount() = default;
    ProgressionPointsAmount(ProgressType progressType, std::int64_t points)
        : progressType(progressType), points(points) {}

    // Adds the points to the controller's counter of the type; false for an unknown type or a missing counter.
    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;

    // "<sprite=8> {points}".
    std::string ToString() const { return "<sprite=8> " + std::to_string(points); }

    ProgressType progressType = ProgressType::XP;
    std::int64_t points = 0;
};

} // namespace Kivvy
