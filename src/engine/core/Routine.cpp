#include "engine/core/Routine.h"

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace Engine {
namespace Detail {
namespace {
// Frame times are sums of frame lengths; a wait that ends on a frame must not slip to the next by a rounding.
constexpr double TIME_EPSILON = 1e-9;

thread_local const FrameClock* currentClock = nullptr;

struct ClockScope {
    explicit ClockScope(const FrameClock& clock) : previous(currentClock) { currentClock = &clock; }
    ~ClockScope() { currentClock = previous; }
    const FrameClock* previous;
};

// The innermost routine of a chain of awaited children: the one whose wait decides.
RoutineHandle Leaf(RoutineHandle handle) {
    while (handle.promise().child && !handle.promise().child.done()) {
        handle = handle.promise().child;
    }
    return handle;
}

bool WaitOver(const RoutineWait& wait, const FrameClock& clock) {
    switch (wait.kind) {
    case RoutineWait::Kind::NextFrame:
        return true;
    case RoutineWait::Kind::ScaledSeconds:
        return clock.Time() + TIME_EPSILON >= wait.until;
    case RoutineWait::Kind::RealSeconds:
        return clock.RealtimeSinceStartup() + TIME_EPSILON >= wait.until;
    case RoutineWait::Kind::Condition:
        return !wait.ready || wait.ready();
    case RoutineWait::Kind::Child:
        return false;
    }
    return true;
}

// Resumes the leaf, then every parent whose child has just ended, in the same frame.
void RunChain(RoutineHandle top) {
    RoutineHandle leaf = Leaf(top);
    leaf.resume();
    while (leaf.done() && leaf != top) {
        RoutineHandle parent = top;
        while (parent.promise().child != leaf) {
            parent = parent.promise().child;
        }
        parent.promise().child = {};
        parent.resume();  // destroys the finished child with its awaiter
        leaf = Leaf(parent);
        if (!parent.done() && leaf != parent) {
            return;
        }
        leaf = parent;
    }
}
} // namespace

const FrameClock* CurrentRoutineClock() { return currentClock; }

Routine RoutinePromise::get_return_object() { return Routine(RoutineHandle::from_promise(*this)); }

void RoutinePromise::unhandled_exception() {
    Log::Error("[Routine] An exception escaped a routine");
    std::abort();
}
} // namespace Detail

bool Routine::ChildAwaiter::await_suspend(Detail::RoutineHandle parent) {
    parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0, {}};
    parent.promise().child = child.handle;
    Detail::RunChain(child.handle);
    if (child.handle.done()) {
        parent.promise().child = {};
        return false;  // ended in its first pass: go on at once
    }
    return true;
}

void NextFrame::await_suspend(Detail::RoutineHandle handle) const {
    handle.promise().wait = RoutineWait{RoutineWait::Kind::NextFrame, 0, {}};
}

void WaitForSeconds::await_suspend(Detail::RoutineHandle handle) const {
    const FrameClock* clock = Detail::CurrentRoutineClock();
    const double now = clock != nullptr ? clock->Time() : 0;
    handle.promise().wait = RoutineWait{RoutineWait::Kind::ScaledSeconds, now + seconds, {}};
}

void WaitForSecondsRealtime::await_suspend(Detail::RoutineHandle handle) const {
    const FrameClock* clock = Detail::CurrentRoutineClock();
    const double now = clock != nullptr ? clock->RealtimeSinceStartup() : 0;
    handle.promise().wait = RoutineWait{RoutineWait::Kind::RealSeconds, now + seconds, {}};
}

void WaitUntil::await_suspend(Detail::RoutineHandle handle) {
    handle.promise().wait = RoutineWait{RoutineWait::Kind::Condition, 0, std::move(condition)};
}

double RoutineRealtimeSinceStartup() {
    const FrameClock* clock = Detail::CurrentRoutineClock();
    return clock != nullptr ? clock->RealtimeSinceStartup() : 0;
}

RoutineRunner::~RoutineRunner() { StopAll(); }

RoutineId RoutineRunner::Start(Routine routine, const FrameClock& clock) {
    if (!routine.Valid()) {
        return 0;
    }
    const RoutineId id = nextId++;
    entries.push_back(Entry{id, Routine(), false});
    const std::size_t index = entries.size() - 1;
    {
        // Entries are only erased when no pass is running, so the index stays good through the first pass.
        Detail::ClockScope scope(clock);
        ++busy;
        Detail::RunChain(routine.handle);
        --busy;
    }
    Entry& entry = entries[index];
    if (routine.Done()) {
        entry.stopped = true;
    }
    if (!entry.stopped) {
        entry.routine = std::move(routine);
    }
    EraseStopped();
    return IsRunning(id) ? id : 0;
}

void RoutineRunner::EraseStopped() {
    if (busy == 0) {
        std::erase_if(entries, [](const Entry& entry) { return entry.stopped; });
    }
}

void RoutineRunner::Stop(RoutineId id) {
    for (Entry& entry : entries) {
        if (entry.id == id) {
            entry.stopped = true;
        }
    }
    EraseStopped();
}

void RoutineRunner::StopAll() {
    for (Entry& entry : entries) {
        entry.stopped = true;
    }
    EraseStopped();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    for (const Entry& entry : entries) {
        if (entry.id == id && !entry.stopped) {
            return true;
        }
    }
    return false;
}

bool RoutineRunner::ResumeIfDue(Routine& routine, const FrameClock& clock) {
    Detail::RoutineHandle leaf = Detail::Leaf(routine.handle);
    if (!Detail::WaitOver(leaf.promise().wait, clock)) {
        return false;
    }
    Detail::RunChain(routine.handle);
    return true;
}

void RoutineRunner::Step(const FrameClock& clock) {
    Detail::ClockScope scope(clock);
    ++busy;
    // Routines started during this step wait for the next one. Each routine is moved out while it runs,
    // because its pass may start routines here and grow the list.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        if (entries[i].stopped || !entries[i].routine.Valid()) {
            continue;
        }
        Routine local = std::move(entries[i].routine);
        ResumeIfDue(local, clock);
        Entry& entry = entries[i];
        if (local.Done()) {
            entry.stopped = true;
        }
        if (!entry.stopped) {
            entry.routine = std::move(local);
        }
    }
    --busy;
    EraseStopped();
}

} // namespace Engine
