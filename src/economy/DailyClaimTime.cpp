#include "economy/DailyClaimTime.h"

#include "shell/GameTime.h"

namespace Kivvy {

Engine::DateTime DailyClaimTime::After(Engine::DateTime previous, Engine::TimeSpan timeInDay) {
    const Engine::DateTime now = GameTime::UtcNow();
    Engine::DateTime next = GameTime::GenerateDailyTimeStamp(previous, timeInDay);
    if (next <= now) {
        // The stored moment is now itself: take the next occurrence counted from now.
        next = GameTime::GenerateDailyTimeStamp(Engine::DateTime::MinValue(), timeInDay);
    }
    if (next <= now) {
        next = GameTime::LocalTimeOfDayAsUtc(timeInDay, 1);
    }
    return next;
}

} // namespace Kivvy
