#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/AdMediationService.h"

namespace Platform {

// Scripted ad mediation for tests. Starts succeed, fail or are held until the test releases them. Ads do
// nothing on their own: the test plays their events in the order it wants (a reward after the close, two
// rewards, a display failure, no fill). Every call is recorded.
class FakeAdMediationService final : public AdMediationService {
public:
    enum class Reply { Succeed, Fail, Hold };

    // One ad object as the test sees it; it outlives the object, whose handlers go when it is destroyed.
    struct Ad {
        std::string adUnitId;
        RewardedAdHandlers handlers;
        bool alive = true;
        bool ready = false;
        int loads = 0;
        std::vector<std::string> shownPlacements;

        // Each event runs its handler, when there is one.
        void Fill(); // loaded: the ad becomes ready
        void NoFill(const std::string& message = "no fill");
        void Displayed();
        void Rewarded();
        void Closed();
        void DisplayFailed(const std::string& message = "the video could not play");
        void Impression(const AdImpression& impression);
    };

    void SetDataProcessingOptions(std::string_view option, int country, int state) override;
    void SetDynamicUserId(std::string_view userId) override;
    Engine::Result<void> SetConsent(bool given) override;
    AsyncOperation<void> Start(std::string_view appKey) override;
    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    // Ends the held starts.
    void ReleaseStarts(Reply how);
    std::size_t HeldStarts() const { return held.size(); }
    // The newest ad object; none before the first.
    Ad* CurrentAd() const { return ads.empty() ? nullptr : ads.back().get(); }

    Reply startReply = Reply::Succeed;
    std::string failureMessage = "the mediation could not start";
    bool failConsent = false;
    // "SetDataProcessingOptions LDU 0 0", "SetDynamicUserId", "SetConsent true", "Start", "CreateRewardedAd".
    std::vector<std::string> calls;
    std::string dynamicUserId;
    std::string appKey;
    std::vector<std::shared_ptr<Ad>> ads;

private:
    std::vector<AsyncCompletion<void>> held;
};

} // namespace Platform
