#pragma once

#include <optional>
#include <string>

namespace Kivvy {

// The saved state of one task; the id doubles as the analytics mission id.
class GameTaskData {
public:
    std::optional<std::string> id;
    int progress = 0; // May exceed the target.
    int target = 0;
    bool rewardClaimed = false;

    template <class A> void Members(A& a) {
        a("id", id);
        a("progress", progress);
        a("target", target);
        a("rewardClaimed", rewardClaimed);
    }
};

} // namespace Kivvy
