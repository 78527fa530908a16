#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

// Work handed to the main thread: any thread may post, the frame loop runs what was posted, in posting order.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before this call; work posted while it runs waits for the next call, so a
    // completion that posts again cannot keep a frame from ending.
    void RunPending();
    bool Empty() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

} // namespace Engine
