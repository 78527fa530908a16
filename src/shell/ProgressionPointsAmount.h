#pragma once

#include <cstdint>
#include <string>

namespace Kivvy {

enum class ProgressType : int { XP = 0, KivvyPassXP = 1 };

// A reward of experience points: player experience or pass experience.
class ProgressionPointsAmount {
public:
    // "<sprite=8> {points}".
    std::string ToString() const { return "<sprite=8> " + std::to_string(points); }

    ProgressType progressType = ProgressType::XP;
    std::int64_t points = 0;
};

} // namespace Kivvy
