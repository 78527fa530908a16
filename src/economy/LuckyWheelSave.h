#pragma once

#include <string>

#include "engine/core/DateTime.h"
#include "engine/json/OrderedMap.h"

namespace Kivvy {

// The player's lucky-wheel progress.
class LuckyWheelSave {
public:
    // The moment that means never for both dates: 1970-01-01 00:00:00 UTC.
    static constexpr Engine::DateTime Never =
        Engine::DateTime(Engine::DateTime::UNIX_EPOCH_TICKS, Engine::DateTimeKind::Utc);

    int WheelId = 0; // The campaign this progress belongs to; 0 for none yet.
    int TicketsCount = 0;
    int Tier = 0;
    int TierSpinsCount = 0;
    bool TierRewardPaid = false;
    bool TierRewardKnown = false;
    bool FirstRunTicketsGranted = false;
    Engine::DateTime LastShownUtc = Never;
    Engine::DateTime LastWatchAdUtc = Never;
    Engine::Json::OrderedMap<std::string, int> ShownTicketAmounts; // By ticket-pack product id.

    template <class A> void Members(A& a) {
        a("wheelId", WheelId);
        a("ticketsCount", TicketsCount);
        a("tier", Tier);
        a("tierSpinsCount", TierSpinsCount);
        a("tierRewardPaid", TierRewardPaid);
        a("tierRewardKnown", TierRewardKnown);
        a("firstRunTicketsGranted", FirstRunTicketsGranted);
        a("lastShownUtc", LastShownUtc);
        a("lastWatchAdUtc", LastWatchAdUtc);
        a("shownTicketAmounts", ShownTicketAmounts);
    }
};

} // namespace Kivvy
