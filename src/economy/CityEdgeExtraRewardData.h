#pragma once

#include <string>

#include "world/ExtraRewardType.h"

namespace Kivvy {

// The saved state of one road's extra-reward slot; the cities are named by their asset names.
struct CityEdgeExtraRewardData {
    bool IsRewardGenerated() const { return rewardType != ExtraRewardType::None; }

    template <class A> void Members(A& a) {
        a("startCity", startCity);
        a("endCity", endCity);
        a("rewardType", rewardType);
    }

    std::string startCity;
    std::string endCity;
    ExtraRewardType rewardType = ExtraRewardType::None;
};

} // namespace Kivvy
