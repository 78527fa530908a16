/*
 * Passes work between threads through a mutex-guarded list that RunPending empties in batches.
 */
#include "engine/core/MainThreadQueue.h"

#include <utility>

namespace Engine {

void MainThreadQueue::Post(std::function<void()> work) {
    const std::lock_guard lock(mutex);
    pending.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        const std::lock_guard lock(mutex);
        // Swapping lets the lock go before the work runs, so a task may itself call Post without
        // deadlock.
        batch.swap(pending);
    }
    for (std::function<void()>& work : batch) {
        if (work) {
            work();
        }
    }
}

bool MainThreadQueue::Empty() const {
    const std::lock_guard lock(mutex);
    return pending.empty();
}

} // namespace Engine
