#include "world/MapData.h"

namespace Kivvy {

std::string_view MapLine::ExtraRewardSpriteName(ExtraRewardType type) {
    switch (type) {
    case ExtraRewardType::None:
        return {};
    case ExtraRewardType::Zindo:
        return "ui/road_rewards/zindo";
    case ExtraRewardType::Coins:
        return "ui/road_rewards/coins";
    case ExtraRewardType::CityKey:
        return "ui/road_rewards/city_key";
    case ExtraRewardType::Part:
        return "ui/road_rewards/part";
    case ExtraRewardType::Scrap:
        return "ui/road_rewards/scrap";
    case ExtraRewardType::PlayerXp:
        return "ui/road_rewards/xp";
    }
    return {};
}

void MapLine::SetExtraRewardTexture() {
    if (!edge.containsExtraReward || !edge.extraRewardData) {
        return;
    }
    const ExtraRewardType type = edge.extraRewardData->rewardType;
    // An unknown kind leaves the icon as it is.
    if (type == ExtraRewardType::None || !ExtraRewardSpriteName(type).empty()) {
        extraRewardSprite = ExtraRewardSpriteName(type);
    }
}

void MapLine::SetExtraRewardVisible(bool visible) {
    extraRewardVisible = visible && edge.containsExtraReward;
}

} // namespace Kivvy
