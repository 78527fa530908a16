#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "platform/AsyncOperation.h"

namespace Platform {

// What the mediation service reports of one shown ad.
struct AdImpression {
    std::string adNetwork;
    std::string adFormat;
    std::string placement;
    std::optional<double> revenue; // in US dollars; none when the network tells nothing
};

// The handlers of one rewarded ad. Each may be empty.
struct RewardedAdHandlers {
    std::function<void(const AdImpression&)> impression;
    std::function<void()> loaded;
    std::function<void(const std::string& message)> loadFailed;
    std::function<void()> displayed;
    std::function<void()> closed;
    std::function<void()> rewarded;
    std::function<void(const std::string& message)> displayFailed;
};

// One rewarded-video ad object of the mediation client. Its events arrive on the main thread, never inside
// the call that causes them.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    // Replaces every handler; empty handlers detach them all.
    virtual void SetHandlers(RewardedAdHandlers handlers) = 0;
    virtual void Load() = 0;
    virtual bool IsReady() const = 0;
    virtual void Show(std::string_view placement) = 0;
};

// The ad mediation client: one start with the application key, then rewarded-ad objects for an ad unit.
class AdMediationService {
public:
    virtual ~AdMediationService() = default;
    // The ad networks' data-processing option, such as "LDU" (limited data use) with a country and a state.
    virtual void SetDataProcessingOptions(std::string_view option, int country, int state) = 0;
    // An id of the player for the ad networks' reward callbacks; empty: none.
    virtual void SetDynamicUserId(std::string_view userId) = 0;
    // Whether the ad networks may personalise (GDPR consent).
    [[nodiscard]] virtual Engine::Result<void> SetConsent(bool given) = 0;
    // Completes on the main thread; a failure carries the mediation's text.
    virtual AsyncOperation<void> Start(std::string_view appKey) = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;
};

} // namespace Platform
