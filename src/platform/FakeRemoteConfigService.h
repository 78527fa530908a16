#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/RemoteConfigService.h"

namespace Engine {
class FrameClock;
}

namespace Platform {

// Scripted remote configuration for tests: fetches that reach the network succeed, fail or are held until the
// test releases them; a fetch within the cache lifetime of the last one is answered from the cache. Every call
// is recorded, and network fetches are counted.
class FakeRemoteConfigService final : public RemoteConfigService {
public:
    enum class Reply { Succeed, Fail, Hold };

    // The cache lifetime is measured in the clock's real time.
    explicit FakeRemoteConfigService(const Engine::FrameClock& clock) : clock(clock) {}

    AsyncOperation<void> SetDefaults(Values defaults) override;
    AsyncOperation<void> Fetch(Engine::TimeSpan cacheLifetime) override;
    AsyncOperation<void> Activate() override;
    Engine::Result<std::string> GetString(std::string_view key) const override;

    // Ends the held network fetches: a success takes the backend's values as they are now.
    void ReleaseHeld(Reply reply = Reply::Succeed);
    std::size_t HeldCount() const { return held.size(); }
    const Values& Active() const { return active; }

    Values backend;               // what a network fetch receives
    Reply reply = Reply::Succeed; // how the next network fetches end
    std::string failureMessage = "the network is unreachable";
    std::set<std::string, std::less<>> unreadableKeys; // GetString fails for these
    int networkFetches = 0;
    std::vector<std::string> calls; // "SetDefaults", "Fetch 3600", "Activate"

private:
    void Received();

    const Engine::FrameClock& clock;
    std::optional<double> lastFetchRealtime;
    Values defaults;
    std::optional<Values> fetched; // waiting for activation
    Values active;
    std::vector<AsyncCompletion<void>> held;
};

} // namespace Platform
