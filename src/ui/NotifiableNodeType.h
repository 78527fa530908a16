/*
 * Numbers the positions of the badge tree and tells the JSON code the first and last of them.
 */
#pragma once

#include "engine/json/EnumRange.h"

namespace Kivvy {

// The badge tree's nodes; saved as their numbers.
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

template <> struct Engine::Json::EnumRange<Kivvy::NotifiableNodeType> {
    // A node added after PartSlot3 must become LAST; numbers already in use must stay, since saves
    // hold them.
    static constexpr Kivvy::NotifiableNodeType FIRST = Kivvy::NotifiableNodeType::Root,
                                               LAST = Kivvy::NotifiableNodeType::PartSlot3;
};
