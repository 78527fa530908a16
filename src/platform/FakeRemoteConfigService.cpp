/*
 * Moves values through three stages: a fetch copies backend into fetched, Activate moves that into
 * active, and GetString reads active together with the defaults. Fetched values therefore stay
 * unseen until activation.
 */
#include "platform/FakeRemoteConfigService.h"

#include "engine/core/Clock.h"

namespace Platform {

AsyncOperation<void> FakeRemoteConfigService::SetDefaults(Values values) {
    calls.emplace_back("SetDefaults");
    defaults = std::move(values);
    return AsyncOperation<void>::Completed({});
}

AsyncOperation<void> FakeRemoteConfigService::Fetch(Engine::TimeSpan cacheLifetime) {
    calls.push_back("Fetch " + std::to_string(static_cast<long long>(cacheLifetime.TotalSeconds())));
    const double now = clock.RealtimeSinceStartup();
    // With a fetch received at 100 and a lifetime of 3600, a call at 3699 is answered from the
    // cache and one at 3700 goes out. Failures do not set the time, so a retry is not held back by
    // them.
    if (lastFetchRealtime && now - *lastFetchRealtime < cacheLifetime.TotalSeconds()) {
        return AsyncOperation<void>::Completed({});
    }
    ++networkFetches;
    switch (reply) {
    case Reply::Succeed:
        Received();
        return AsyncOperation<void>::Completed({});
    case Reply::Fail:
        return AsyncOperation<void>::Completed(Engine::Error{failureMessage});
    case Reply::Hold:
        break;
    }
    AsyncCompletion<void> completion;
    held.push_back(completion);
    return completion.Operation();
}

AsyncOperation<void> FakeRemoteConfigService::Activate() {
    calls.emplace_back("Activate");
    if (fetched) {
        active = std::move(*fetched);
        // Moving the values out leaves the optional set; without the reset, a second Activate
        // would overwrite active with the moved-from values.
        fetched.reset();
    }
    return AsyncOperation<void>::Completed({});
}

Engine::Result<std::string> FakeRemoteConfigService::GetString(std::string_view key) const {
    if (unreadableKeys.contains(key)) {
        return Engine::Error{"the value cannot be read"};
    }
    return ValueOf(active, defaults, key);
}

void FakeRemoteConfigService::ReleaseHeld(Reply how) {
    std::vector<AsyncCompletion<void>> releasing = std::move(held);
    held.clear();
    for (const AsyncCompletion<void>& completion : releasing) {
        // Any reply but Succeed ends the fetches as failed, Hold included.
        if (how == Reply::Succeed) {
            Received();
            completion.Complete({});
        } else {
            completion.Complete(Engine::Error{failureMessage});
        }
    }
}

void FakeRemoteConfigService::Received() {
    fetched = backend;
    lastFetchRealtime = clock.RealtimeSinceStartup();
}

} // namespace Platform
