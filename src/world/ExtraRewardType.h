#pragma once

#include "engine/json/EnumRange.h"

namespace Kivvy {

// What a road's extra-reward slot holds; None means nothing is waiting on the road.
enum class ExtraRewardType : int { None = 0, Zindo = 1, Coins = 2, CityKey = 3, Part = 4, Scrap = 5, PlayerXp = 6 };

} // namespace Kivvy

template <> struct Engine::Json::EnumRange<Kivvy::ExtraRewardType> {
    static constexpr Kivvy::ExtraRewardType FIRST = Kivvy::ExtraRewardType::None,
                                            LAST = Kivvy::ExtraRewardType::PlayerXp;
};
