#pragma once

namespace Kivvy {

// The nodes of the badge tree; persistent badges are saved by number.
enum class NotifiableNodeType : int {
    Root = 0,
    Tasks = 1,
    CampaignTasks = 2,
    WeeklyTasks = 3,
    DailyTasks = 4,
    Shop = 5,
    DailyDeals = 6,
    TruckDetail = 7,
    Parts = 8,
    PartSlot1 = 9,
    PartSlot2 = 10,
    PartSlot3 = 11,
};

} // namespace Kivvy
