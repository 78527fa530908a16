#pragma once

#include <optional>
#include <string>

#include "world/ExtraRewardType.h"

namespace Kivvy {

// The saved extra-reward slot of one road, named by its two cities' asset names.
class CityEdgeExtraRewardData {
public:
    bool IsRewardGenerated() const { return rewardType != ExtraRewardType::None; }

    std::optional<std::string> startCity;
    std::optional<std::string> endCity;
    ExtraRewardType rewardType = ExtraRewardType::None;

    template <class A> void Members(A& a) {
        a("startCity", startCity);
        a("endCity", endCity);
        a("rewardType", rewardType);
    }
};

} // namespace Kivvy
