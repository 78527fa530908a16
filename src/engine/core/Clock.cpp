/*
 * Supplies UTC wall time in ticks, per-frame game time and a monotonic seconds count.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace Engine {

DateTime SystemWallClock::UtcNow() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 nanoseconds, so one second gives 10,000,000.
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return DateTime(DateTime::UNIX_EPOCH_TICKS + ticks, DateTimeKind::Utc);
}

void FrameClock::Advance(double realSeconds) {
    // A negative step counts as an empty frame, so no time runs backwards.
    if (realSeconds < 0) {
        realSeconds = 0;
    }
    unscaledDeltaTime = static_cast<float>(realSeconds);
    deltaTime = static_cast<float>(realSeconds * timeScale);
    unscaledTime += realSeconds;
    realtime += realSeconds;
    time += realSeconds * timeScale;
    ++frameCount;
}

double MonotonicSeconds() {
    // Set on the first call, so seconds count from then.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace Engine
