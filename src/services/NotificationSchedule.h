#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace Kivvy {

// What the game knows when it goes to the background, as far as its notifications care.
struct NotificationScheduleInput {
    Engine::DateTime utcNow;
    int playerLevel = 1;
    std::optional<Engine::DateTime> seasonStart; // the pass season's start, when a season is configured
    bool seasonActive = false;
    Engine::DateTime seasonEnd;
    bool hasUnclaimedPassRewards = false;
    std::vector<float> remainingTripSeconds; // the owned active trucks on the road, in ownership order
};

struct PlannedNotification {
    Engine::DateTime fireUtc;
    std::string body;
};

// The notifications to schedule on pause, in order: a new season, unclaimed pass rewards, the daily tasks, the
// last arrival. Times of day are local (the device's zone), returned as UTC.
class NotificationSchedule {
public:
    static constexpr const char* TITLE = "Kivvy";
    static constexpr const char* NEW_SEASON_TEXT =
        "The new season of Kivvy Pass has begun. Complete tasks to earn all rewards";
    static constexpr const char* UNCLAIMED_PASS_REWARDS_TEXT = "You have unclaimed rewards in your Kivvy Pass";
    static constexpr const char* DAILY_TASKS_TEXT = "New daily tasks are available";
    static constexpr const char* LAST_ARRIVAL_TEXT = "All trucks have finished the delivery-";

    static std::vector<PlannedNotification> Plan(const NotificationScheduleInput& input);
};

} // namespace Kivvy
