#include "economy/DailyClaimTime.h"

#include "shell/GameTime.h"

namespace Kivvy {

Engine::DateTime DailyClaimTime::After(Engine::DateTime previous, Engine::TimeSpan timeInDay, Engine::DateTime now) {
    Engine::DateTime next = GameTime::GenerateDailyTimeStamp(previous, timeInDay, now);
    if (next <= now) {
        // The stored moment is now itself: take the next occurrence counted from now.
        next = GameTime::GenerateDailyTimeStamp(Engine::DateTime::MinValue(), timeInDay, now);
    }
    if (next <= now) {
        next = GameTime::LocalTimeOfDayAsUtc(timeInDay, 1, now);
    }
    return next;
}

} // namespace Kivvy
