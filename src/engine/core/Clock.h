#pragma once

#include <cstdint>

#include "engine/core/DateTime.h"

namespace Engine {

// The device's UTC wall clock. The game reads "now" only through one of these.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime UtcNow() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    DateTime UtcNow() const override;
};

// A wall clock that moves only when told; tests and tools use it.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(DateTime start = DateTime(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc)) : now(start) {}
    DateTime UtcNow() const override { return now; }
    void Set(DateTime utc) { now = utc.WithKind(DateTimeKind::Utc); }
    void Advance(TimeSpan span) { now += span; }

private:
    DateTime now;
};

// Which of the frame clock's times a timed effect follows: game time (slowed, sped up or paused by the time
// scale) or unscaled time.
enum class TimeKind : std::uint8_t { Scaled, Unscaled };

// Frame time: scaled game time, unscaled time and real time since start-up. The application advances it once
// per frame from a monotonic source; tests advance it by hand.
class FrameClock {
public:
    // One frame of realSeconds: unscaled and real time move by it, game time by it times the time scale.
    void Advance(double realSeconds);
    // Real time passes with no frame (a stalled or paused frame loop).
    void AdvanceRealOnly(double realSeconds) { realtime += realSeconds; }

    double Time() const { return time; }
    float DeltaTime() const { return deltaTime; }
    double UnscaledTime() const { return unscaledTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    double RealtimeSinceStartup() const { return realtime; }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
    std::int64_t FrameCount() const { return frameCount; }
    double TimeOf(TimeKind kind) const { return kind == TimeKind::Scaled ? time : unscaledTime; }
    float DeltaTimeOf(TimeKind kind) const { return kind == TimeKind::Scaled ? deltaTime : unscaledDeltaTime; }

private:
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
};

// Seconds from a monotonic source, for the frame loop.
double MonotonicSeconds();

} // namespace Engine
