#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/RemoteConfigService.h"

namespace Engine {
class FrameClock;
class MainThreadQueue;
class PreferenceStore;
} // namespace Engine

namespace Platform {

class LocalCloud;

// The desktop remote configuration: a fetch reads the remote_config table of the local cloud file, and the
// activated values are kept in a small store of this device's data folder, so they survive a restart. The
// fetch cache lives for the run only, so a new start always reads the file. Every call ends within the local
// cloud's busy timeout; its completion is posted to the main thread.
class LocalCloudRemoteConfigService final : public RemoteConfigService {
public:
    static constexpr std::string_view ACTIVATED_KEY = "activatedRemoteConfig";

    // The cache lifetime is measured in the clock's real time. The queue and the clock must outlive the service.
    LocalCloudRemoteConfigService(std::filesystem::path cloudFile, std::filesystem::path cacheFile,
                                  Engine::MainThreadQueue& mainThread, const Engine::FrameClock& clock);
    ~LocalCloudRemoteConfigService() override;

    // remote_config.sqlite in the data folder.
    static std::filesystem::path DefaultCacheFile();

    AsyncOperation<void> SetDefaults(Values defaults) override;
    AsyncOperation<void> Fetch(Engine::TimeSpan cacheLifetime) override;
    AsyncOperation<void> Activate() override;
    Engine::Result<std::string> GetString(std::string_view key) const override;

private:
    AsyncOperation<void> Posted(Engine::Result<void> outcome);
    Engine::Result<Values> ReadCloud();
    void LoadActivated();

    std::filesystem::path cloudFile;
    Engine::MainThreadQueue& mainThread;
    const Engine::FrameClock& clock;
    std::unique_ptr<LocalCloud> cloud; // opened on the first fetch; a failed open is tried again by the next
    std::unique_ptr<Engine::PreferenceStore> cache;
    std::optional<double> lastFetchRealtime;
    Values defaults;
    std::optional<Values> fetched; // waiting for activation
    Values active;
};

} // namespace Platform
