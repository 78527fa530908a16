/*
 * Decides which save to load from flags and three timestamps, and offers the time comparisons that
 * support such a decision. The first matching rule wins, so the player's stored choices outrank
 * the timestamps.
 */
#include "shell/SaveChoice.h"

namespace Kivvy {

SaveSource SaveChoice::Choose(const SaveChoiceInput& input) {
    if (input.keepCloudForUser && input.documentRead) {
        return SaveSource::KeptCloud;
    }
    if (input.saveChoiceForUser || input.keepCloudForUser) {
        return SaveSource::LocalChoicePending;
    }
    if (!input.documentRead) {
        return SaveSource::LocalWithoutCloud;
    }
    if (input.lastLocal > input.lastSync) {
        // With a sync at 10:00 and a device save at 10:05, a cloud time of 10:00 keeps the device
        // save, while 10:03 is a conflict.
        return input.cloudTime <= input.lastSync ? SaveSource::LocalAheadOfCloud : SaveSource::Conflict;
    }
    return SaveSource::Cloud;
}

bool SaveChoice::IsSameSave(Engine::DateTime a, Engine::DateTime b) {
    // Subtracts the earlier time from the later, so the difference is never negative.
    const Engine::TimeSpan difference = a > b ? a - b : b - a;
    return difference <= Engine::TimeSpan::FromSeconds(1);
}

bool SaveChoice::DeviceClockIsTrustworthy(Engine::DateTime lastLocal, Engine::DateTime utcNow,
                                          Engine::DateTime highestSeen) {
    const Engine::DateTime bound = utcNow.AddMinutes(5);
    return lastLocal <= bound && bound >= highestSeen;
}

} // namespace Kivvy
