/*
 * Serves configuration values from three maps: the defaults, the fetched values that wait, and the
 * active ones that reads see. Fetch fills the waiting map from the cloud file, and Activate writes
 * it to the cache store before making it active, so a read never sees values that were fetched but
 * not activated. The constructor loads the last activated map, which lets reads return it before
 * any fetch. The work of each operation is done before the call returns; only the news of its
 * outcome goes through the main thread queue.
 */
#include "platform/LocalCloudRemoteConfigService.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Paths.h"
#include "engine/json/JsonText.h"
#include "engine/store/PreferenceStore.h"
#include "platform/LocalCloud.h"

namespace Platform {

LocalCloudRemoteConfigService::LocalCloudRemoteConfigService(std::filesystem::path cloudFile,
                                                             std::filesystem::path cacheFile,
                                                             Engine::MainThreadQueue& mainThread,
                                                             const Engine::FrameClock& clock)
    : cloudFile(std::move(cloudFile)), mainThread(mainThread), clock(clock) {
    // A cache that cannot be opened is replaced by an in-memory one, so the other methods can use
    // the pointer without a null check. LoadActivated has to come after this, since it reads from
    // the cache.
    if (auto opened = Engine::PreferenceStore::Open(cacheFile)) {
        cache = std::move(*opened);
    } else {
        Engine::Log::Warning("[LocalCloudRemoteConfigService] Activated values will not be kept: " +
                             opened.Error().message);
        cache = Engine::PreferenceStore::InMemory();
    }
    LoadActivated();
}

// Defaulted here rather than in the header, where LocalCloud and PreferenceStore are only
// declared: destroying their unique_ptr members needs the complete types.
LocalCloudRemoteConfigService::~LocalCloudRemoteConfigService() = default;

std::filesystem::path LocalCloudRemoteConfigService::DefaultCacheFile() {
    return Engine::Paths::DataFolder() / "remote_config.sqlite";
}

void LocalCloudRemoteConfigService::LoadActivated() {
    const std::string text = cache->GetString(ACTIVATED_KEY);
    if (text.empty()) {
        return;
    }
    auto parsed = Engine::Json::Parse(text);
    if (!parsed || !parsed->is_object()) {
        Engine::Log::Warning("[LocalCloudRemoteConfigService] The kept values cannot be read, starting without them");
        return;
    }
    // Entries that are not strings are skipped one by one, so a single odd value does not cost the
    // others.
    for (const auto& [key, value] : parsed->items()) {
        if (value.is_string()) {
            active.insert_or_assign(key, value.get<std::string>());
        }
    }
}

AsyncOperation<void> LocalCloudRemoteConfigService::Posted(Engine::Result<void> outcome) {
    AsyncCompletion<void> completion;
    mainThread.Post([completion, outcome = std::move(outcome)] { completion.Complete(outcome); });
    return completion.Operation();
}

// The whole map is replaced: a key missing from the new values loses its earlier default.
AsyncOperation<void> LocalCloudRemoteConfigService::SetDefaults(Values values) {
    defaults = std::move(values);
    return Posted({});
}

Engine::Result<RemoteConfigService::Values> LocalCloudRemoteConfigService::ReadCloud() {
    if (cloud == nullptr) {
        auto opened = LocalCloud::Open(cloudFile);
        if (!opened) {
            return opened.Error();
        }
        cloud = std::move(*opened);
    }
    return cloud->RemoteConfigValues();
}

AsyncOperation<void> LocalCloudRemoteConfigService::Fetch(Engine::TimeSpan cacheLifetime) {
    const double now = clock.RealtimeSinceStartup();
    // The first fetch of a run has no earlier time and goes on to read. With a lifetime of 60 s
    // and a fetch at 100 s, a call at 130 s is skipped and reports success, while one at 160 s
    // reads again, as 60 < 60 is false.
    if (lastFetchRealtime && now - *lastFetchRealtime < cacheLifetime.TotalSeconds()) {
        return Posted({});
    }
    auto values = ReadCloud();
    // A failed read leaves both the waiting values and the fetch time as they were, so earlier
    // values can still be activated and the next call is not held back by this one.
    if (!values) {
        return Posted(values.Error());
    }
    fetched = std::move(*values);
    lastFetchRealtime = now;
    return Posted({});
}

AsyncOperation<void> LocalCloudRemoteConfigService::Activate() {
    // With nothing waiting, as after a second activation in a row, this succeeds and changes
    // nothing.
    if (!fetched) {
        return Posted({});
    }
    Engine::Json::Value kept = Engine::Json::Value::object();
    for (const auto& [key, value] : *fetched) {
        kept[key] = value;
    }
    cache->SetString(ACTIVATED_KEY, Engine::Json::Dump(kept));
    if (!cache->Flush()) {
        // The store keeps the change pending; the next activation writes the newer values over it.
        return Posted(Engine::Error{"cannot keep the activated values"});
    }
    // Reached only once the store is written, so a failed flush leaves the old values active and
    // the fetched ones waiting for another try. The map is replaced, not merged: a key the cloud
    // no longer has falls back to its default.
    active = std::move(*fetched);
    // Moving from the optional's value does not empty the optional, so without the reset the next
    // activation would store the moved-from map.
    fetched.reset();
    return Posted({});
}

// An unknown key is a success with an empty string, not an error. An activated value that is
// itself empty still wins over a default.
Engine::Result<std::string> LocalCloudRemoteConfigService::GetString(std::string_view key) const {
    return ValueOf(active, defaults, key);
}

} // namespace Platform
