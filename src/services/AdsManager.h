#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace Engine {
class FrameClock;
}

namespace Platform {
class AdMediationService;
class AttributionService;
struct AdImpression;
} // namespace Platform

namespace Kivvy {

// The game's one rewarded-video ad: starts the mediation client, keeps one ad loaded, shows it for a named
// placement and runs the caller's callback once the video has earned its reward. It starts the client again
// when consent arrives after a start without it, and the service retry tries a failed start or load again.
// The music and sounds are silent while a video is on screen.
//
// Process-wide state: it survives a scene reload. The app installs the services; main thread only.
class AdsManager {
public:
    static constexpr double INIT_ANSWER_TIMEOUT_SECONDS = 60;
    static constexpr std::string_view AD_TYPE = "rewarded_video";

    struct Services {
        Platform::AdMediationService* mediation = nullptr;
        Platform::AttributionService* attribution = nullptr; // impression revenue; none: not reported
        const Engine::FrameClock* clock = nullptr;           // its real time dates a start
        // Settings: a 9-character application key and a 16-character ad unit id, never logged.
        std::string appKey;
        std::string adUnitId;
        // The signed-in cloud account; none or empty: no id.
        std::function<std::string()> accountId;
    };

    AdsManager() = delete;

    // Every service must outlive its installation.
    static void Install(Services services);
    // Installs services for its own lifetime, starting from a client that was never started; tests use it.
    class ScopedServices {
    public:
        explicit ScopedServices(Services services);
        ~ScopedServices();
        ScopedServices(const ScopedServices&) = delete;
        ScopedServices& operator=(const ScopedServices&) = delete;
    };

    // Once, by the boot.
    static void Init();
    // The callback runs only if the video pays out; without a ready video the player is told so.
    static void ShowRewardedVideoAd(std::string placementName, std::function<void()> callback);
    // Once a minute, by the controller's service retry.
    static void RetryInitIfFailed();
    static void RetryRewardedLoadIfFailed();

    // Raised every time a rewarded video pays out; the task systems count it.
    static inline Engine::Event<> onAdWatched;

    static inline bool isMediationInitStarted = false;
    static inline bool isMediationInitialized = false;
    static inline double initStartedAt = 0; // real seconds since start-up
    static inline bool initializedBeforeConsent = false;
    static inline bool rewardedLoadFailed = false;
    static inline bool isShowingAd = false;
    static inline bool reinitAfterAd = false;
    static inline bool replaceAdAfterClose = false;
    static bool HasRewardedAd();
    static bool HasPendingCallback();

private:
    static void Reset();
    static double RealtimeNow();
    static void InitMediation();
    static void ReinitMediation();
    static void OnInitSucceeded();
    static void OnInitFailed(const std::string& message);
    static void OnConsentFlowFinished();
    static void CreateRewardedAd();
    static void OnAdDisplayed();
    static void OnAdRewarded();
    static void OnAdDisplayFailed(const std::string& message);
    static void OnAdOffScreen();
    static void OnImpression(const Platform::AdImpression& impression);

    // The services, the current ad object, the video's one-shot callback and the consent link live in the
    // source file.
};

} // namespace Kivvy
