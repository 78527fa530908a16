#pragma once

#include "cloud/DocumentMapping.h"
#include "economy/LuckyWheelSave.h"

namespace Kivvy::CloudDocument {

// The wheel save in the document: the same fields as on the device, under their own capitalised names.
// Derived values (such as whether the save is empty) are not stored.
template <> struct DocumentRecord<LuckyWheelSave> {
    template <class A> static void Members(A& a, LuckyWheelSave& r) {
        a("WheelId", r.WheelId);
        a("TicketsCount", r.TicketsCount);
        a("Tier", r.Tier);
        a("TierSpinsCount", r.TierSpinsCount);
        a("TierRewardPaid", r.TierRewardPaid);
        a("TierRewardKnown", r.TierRewardKnown);
        a("FirstRunTicketsGranted", r.FirstRunTicketsGranted);
        a("LastShownUtc", r.LastShownUtc);
        a("LastWatchAdUtc", r.LastWatchAdUtc);
        a("ShownTicketAmounts", r.ShownTicketAmounts);
    }
};

} // namespace Kivvy::CloudDocument
