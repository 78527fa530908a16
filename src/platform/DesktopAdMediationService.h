#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/AdMediationService.h"

namespace Engine {
class MainThreadQueue;
}

namespace Platform {

// Puts a placeholder video on screen; the desktop stand-in of the ad networks' players.
class RewardedVideoPresenter {
public:
    virtual ~RewardedVideoPresenter() = default;
    // Shows the video for `seconds`; `closed` runs once when the player closes it, earned when the time had
    // run out. False when nothing can be shown.
    virtual bool Present(std::string placement, double seconds, std::function<void(bool earned)> closed) = 0;
};

// The desktop ad mediation: the start always succeeds, a load finds a video with the fill rate, and a shown
// video is the presenter's placeholder, which pays when it is closed after its time. Every event is posted to
// the main thread; no call waits.
class DesktopAdMediationService final : public AdMediationService {
public:
    static constexpr double VIDEO_SECONDS = 5;
    static constexpr std::string_view NETWORK = "desktop_placeholder";

    // The queue and the presenter (none: every show fails) must outlive the service. draw gives numbers in
    // [0, 1) for the fill; none: a random generator.
    DesktopAdMediationService(Engine::MainThreadQueue& mainThread, RewardedVideoPresenter* presenter, double fillRate,
                              std::function<double()> draw = nullptr);

    void SetDataProcessingOptions(std::string_view, int, int) override {}
    void SetDynamicUserId(std::string_view) override {}
    Engine::Result<void> SetConsent(bool) override { return {}; }
    AsyncOperation<void> Start(std::string_view appKey) override;
    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

private:
    Engine::MainThreadQueue& mainThread;
    RewardedVideoPresenter* presenter;
    double fillRate;
    std::function<double()> draw;
    std::mt19937 generator{std::random_device{}()};
};

} // namespace Platform
