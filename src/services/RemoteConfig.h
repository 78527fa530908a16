#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "platform/AsyncOperation.h"
#include "platform/RemoteConfigService.h"

namespace Kivvy {

// The game's remote configuration: fetches and activates the backend's values with a deadline in real time,
// refreshes them for the rest of the run and tells listeners after every activation. Nothing here stops the
// game when the service is unreachable; the values stay as they were.
//
// Process-wide state: it survives a scene reload. The boot and the controller run its routines; the service
// is installed by the app. Main thread only.
class RemoteConfig {
public:
    enum class FetchState { NotStarted = 0, Fetching = 1, Ready = 2, Failed = 3 };

    // Each listener runs on its own: one that fails is logged and the others still run.
    class ActivationEvent {
    public:
        [[nodiscard]] Engine::Connection Add(std::function<void()> listener);
        void Raise() const { event.Raise(); }
        std::size_t Count() const { return event.Count(); }

    private:
        Engine::Event<> event;
    };

    // The cache lifetime handed to the service with every fetch, and the interval of the refresh.
    static inline const Engine::TimeSpan DataLifetime = Engine::TimeSpan::FromHours(1);
    // The interval of the refresh after a failed fetch.
    static constexpr double RetryDelaySeconds = 60;
    static constexpr double REFRESH_TIMEOUT_SECONDS = 5;
    static constexpr std::array<std::string_view, 2> Keys = {"kivvy_pass_season", "lucky_wheel_config"};
    // Raised after every successful activation.
    static inline ActivationEvent OnActivated;

    RemoteConfig() = delete;

    // Every key with the empty string: the in-app defaults handed to the service before every fetch.
    static Platform::RemoteConfigService::Values Defaults();

    // The client the fetches go to; none makes every fetch fail at once. It must outlive its installation.
    static void SetService(Platform::RemoteConfigService* service);
    // Installs a client for its own lifetime, starting from no fetch; tests use it.
    class ScopedService {
    public:
        explicit ScopedService(Platform::RemoteConfigService& service);
        ~ScopedService();
        ScopedService(const ScopedService&) = delete;
        ScopedService& operator=(const ScopedService&) = delete;

    private:
        Platform::RemoteConfigService* previous = nullptr;
    };

    static FetchState State() { return state; }

    // Fetches and activates, waiting up to timeoutSeconds of real time; a fetch still running past the deadline
    // is watched and completes late. Ends at once when a fetch is running already.
    static Engine::Routine FetchAndActivate(double timeoutSeconds);
    // Never ends: waits an hour (a minute after a failed fetch), fetches with a 5 s deadline, and again.
    static Engine::Routine RefreshPeriodically();
    // The activated value of the key; the empty string when nothing was fetched or it cannot be read.
    static std::string GetString(std::string_view key);

private:
    static Engine::Result<Platform::AsyncOperation<void>> StartFetch();
    static void AnnounceWhenDone(const Platform::AsyncOperation<void>& fetch);
    static void Complete(const Engine::Result<void>& outcome);
    static void ForgetFetches();

    static inline FetchState state = FetchState::NotStarted;
    static inline std::optional<Platform::AsyncOperation<void>> inFlight;
    static inline Platform::RemoteConfigService* service = nullptr;
};

} // namespace Kivvy
