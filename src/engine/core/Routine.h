#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

class FrameClock;
class Routine;

// What a suspended routine waits for before its next pass.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Condition, Child };
    Kind kind = Kind::NextFrame;
    double until = 0;             // scaled or real time at which to resume
    std::function<bool()> ready;  // Condition
};

namespace Detail {
struct RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

// The clock of the runner that is resuming routines right now; awaitables read it to turn "wait n seconds"
// into a moment.
const FrameClock* CurrentRoutineClock();

struct RoutinePromise {
    RoutineWait wait;
    RoutineHandle child;  // the routine this one awaits, owned by the awaiting expression

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};
} // namespace Detail

// A frame-stepped coroutine: `Engine::Routine Tick() { for (;;) { ...; co_await WaitForSeconds(1); } }`.
// It does nothing until a RoutineRunner starts it; starting runs its first pass at once.
class [[nodiscard]] Routine {
public:
    using promise_type = Detail::RoutinePromise;

    Routine() = default;
    explicit Routine(Detail::RoutineHandle handle) : handle(handle) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }

    // Awaiting a routine from another runs it (first pass at once) and resumes the awaiter when it ends.
    struct ChildAwaiter {
        Routine& child;
        bool await_ready() const noexcept { return child.Done(); }
        bool await_suspend(Detail::RoutineHandle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & { return ChildAwaiter{*this}; }
    struct OwningChildAwaiter;
    OwningChildAwaiter operator co_await() &&;

private:
    friend class RoutineRunner;
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }
    Detail::RoutineHandle handle;
};

// Keeps a temporary routine alive in the awaiting frame while it runs.
struct Routine::OwningChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return child.Done(); }
    bool await_suspend(Detail::RoutineHandle parent) { return ChildAwaiter{child}.await_suspend(parent); }
    void await_resume() const noexcept {}
};

inline Routine::OwningChildAwaiter Routine::operator co_await() && { return OwningChildAwaiter{std::move(*this)}; }

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Detail::RoutineHandle handle) const;
    void await_resume() const noexcept {}
};

// Scaled game time; a zero or negative wait still yields to the next frame.
struct WaitForSeconds {
    explicit WaitForSeconds(double seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Detail::RoutineHandle handle) const;
    void await_resume() const noexcept {}
    double seconds;
};

// Real time since start-up, unaffected by the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Detail::RoutineHandle handle) const;
    void await_resume() const noexcept {}
    double seconds;
};

// Checked once per frame, from the next frame on.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Detail::RoutineHandle handle);
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

// Real time since start-up of the clock that steps the routine running now; 0 outside a routine's pass.
double RoutineRealtimeSinceStartup();

using RoutineId = std::uint64_t;

// Owns and steps routines. A node owns one; destroying or clearing the runner ends its routines.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Runs the first pass now; returns an id for Stop. A routine that ends in its first pass is not kept.
    RoutineId Start(Routine routine, const FrameClock& clock);
    void Stop(RoutineId id);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const { return entries.size(); }

    // One frame: every routine whose wait is over runs its next pass, in start order.
    void Step(const FrameClock& clock);

private:
    struct Entry {
        RoutineId id = 0;
        Routine routine;
        bool stopped = false;
    };
    static bool ResumeIfDue(Routine& routine, const FrameClock& clock);
    void EraseStopped();

    std::vector<Entry> entries;
    RoutineId nextId = 1;
    int busy = 0;  // passes running now; erasing waits for them
};

} // namespace Engine
