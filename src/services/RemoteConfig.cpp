/*
 * Fetches configuration values through a replaceable client and records the progress in
 * process-wide state. StartFetch chains the client's steps into one operation, and
 * FetchAndActivate polls that operation once a frame until it ends or the deadline passes. A
 * timely and a late ending both go through Complete, which sets the state and tells the listeners.
 * RefreshPeriodically picks its next wait from that state, while GetString asks the client
 * directly, as no values are kept here.
 */
#include "services/RemoteConfig.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"

namespace Kivvy {
namespace {

// "5" for whole seconds, "2.5" otherwise.
std::string SecondsText(double seconds) {
    // The bound keeps the cast well inside long long, as casting a double beyond its range is
    // undefined.
    if (std::isfinite(seconds) && seconds == std::floor(seconds) && std::fabs(seconds) < 1e15) {
        return std::to_string(static_cast<long long>(seconds));
    }
    char buffer[32];
    // The shortest form of a double fits in 32 characters; to_chars writes no terminating zero, so
    // the end comes from the returned pointer.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, written.ptr);
}

} // namespace

Engine::Connection RemoteConfig::ActivationEvent::Add(std::function<void()> listener) {
    return event.Add([listener = std::move(listener)] {
        try {
            listener();
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("[RemoteConfig] An activation listener failed: ") + failure.what());
        } catch (...) {
            Engine::Log::Error("[RemoteConfig] An activation listener failed");
        }
    });
}

Platform::RemoteConfigService::Values RemoteConfig::Defaults() {
    Platform::RemoteConfigService::Values defaults;
    for (const std::string_view key : Keys) {
        defaults.emplace(std::string(key), std::string());
    }
    return defaults;
}

// Unlike ScopedService this keeps the recorded state; a fetch still running on the old client ends
// with an error at its next step.
void RemoteConfig::SetService(Platform::RemoteConfigService* client) {
    service = client;
}

// Saves the installed client before replacing it, so nested scopes must end in reverse order to
// restore the right one.
RemoteConfig::ScopedService::ScopedService(Platform::RemoteConfigService& client) : previous(service) {
    service = &client;
    ForgetFetches();
}

RemoteConfig::ScopedService::~ScopedService() {
    service = previous;
    ForgetFetches();
}

void RemoteConfig::ForgetFetches() {
    state = FetchState::NotStarted;
    inFlight.reset();
}

Engine::Result<Platform::AsyncOperation<void>> RemoteConfig::StartFetch() {
    Platform::RemoteConfigService* client = service;
    if (client == nullptr) {
        return Engine::Error{"no remote configuration service"};
    }
    Platform::AsyncCompletion<void> done;
    // A step that failed ends the fetch; so does a client that was replaced while the step ran.
    const auto goesOn = [client, done](const Engine::Result<void>& step) {
        if (!step) {
            done.Complete(step);
            return false;
        }
        // A replaced client need not live on, so its pointer is only compared here and no further
        // step is called on it.
        if (service != client) {
            done.Complete(Engine::Error{"the remote configuration service was replaced"});
            return false;
        }
        return true;
    };
    // Each step starts inside the completion of the one before, so nothing is activated unless the
    // defaults were set and the fetch succeeded.
    client->SetDefaults(Defaults()).Then([client, done, goesOn](const Engine::Result<void>& set) {
        if (!goesOn(set)) {
            return;
        }
        client->Fetch(DataLifetime).Then([client, done, goesOn](const Engine::Result<void>& fetched) {
            if (!goesOn(fetched)) {
                return;
            }
            client->Activate().Then([done](const Engine::Result<void>& activated) { done.Complete(activated); });
        });
    });
    return done.Operation();
}

Engine::Routine RemoteConfig::FetchAndActivate(double timeoutSeconds) {
    // A fetch that timed out stays in inFlight. If it still runs when the retry comes 60 s later,
    // the retry ends here instead of starting a second one, and the state stays Failed.
    if (inFlight && !inFlight->IsCompleted()) {
        co_return;
    }
    state = FetchState::Fetching;
    auto started = StartFetch();
    if (!started) {
        state = FetchState::Failed;
        Engine::Log::Error("[RemoteConfig] Unavailable: " + started.Error().message);
        co_return;
    }
    const Platform::AsyncOperation<void> fetch = *started;
    inFlight = fetch;
    const double deadline = Engine::RoutineRealtimeSinceStartup() + timeoutSeconds;
    for (;;) {
        // Checked before the deadline, so a fetch that finishes in the very frame the time runs
        // out still counts, and one already complete costs no frame of waiting.
        if (fetch.IsCompleted()) {
            Complete(fetch.Outcome());
            co_return;
        }
        if (Engine::RoutineRealtimeSinceStartup() > deadline) {
            state = FetchState::Failed;
            Engine::Log::Warning("[RemoteConfig] Fetch timed out after " + SecondsText(timeoutSeconds) +
                                 "s, using previous or default values.");
            // The late outcome can still turn Failed into Ready and raise OnActivated after this
            // routine has ended.
            AnnounceWhenDone(fetch);
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

void RemoteConfig::AnnounceWhenDone(const Platform::AsyncOperation<void>& fetch) {
    // Completions arrive on the main thread, so this runs there too.
    fetch.Then([](const Engine::Result<void>& outcome) { Complete(outcome); });
}

void RemoteConfig::Complete(const Engine::Result<void>& outcome) {
    if (!outcome) {
        state = FetchState::Failed;
        Engine::Log::Warning("[RemoteConfig] Fetch failed, using previous or default values: " +
                             outcome.Error().message);
        return;
    }
    // Set before the event, so a listener that reads State() sees Ready.
    state = FetchState::Ready;
    Engine::Log::Info("[RemoteConfig] Activated.");
    OnActivated.Raise();
}

// Waits before it fetches, so the first fetch of a run has to come from another caller.
Engine::Routine RemoteConfig::RefreshPeriodically() {
    for (;;) {
        // The state is read afresh each time: a late success moves a retry back to the hourly period.
        co_await Engine::WaitForSecondsRealtime(state == FetchState::Failed ? RetryDelaySeconds
                                                                            : DataLifetime.TotalSeconds());
        co_await FetchAndActivate(REFRESH_TIMEOUT_SECONDS);
    }
}

// Both failures are logged and give an empty string, so callers must treat blank text as no value.
std::string RemoteConfig::GetString(std::string_view key) {
    if (service == nullptr) {
        Engine::Log::Error("[RemoteConfig] Could not read '" + std::string(key) + "': no remote configuration service");
        return std::string();
    }
    auto value = service->GetString(key);
    if (!value) {
        Engine::Log::Error("[RemoteConfig] Could not read '" + std::string(key) + "': " + value.Error().message);
        return std::string();
    }
    return std::move(*value);
}

} // namespace Kivvy
