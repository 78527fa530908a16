/*
 * Plays an ad mediation service from a script, with no ads or network behind it. Each created ad
 * shares one state record between the object the game owns and the list the test reads. The game's
 * calls change that record, and the test fires events on it, which run the handlers the game has
 * set. Starts end at once or wait in a queue, as the reply setting says.
 */
#include "platform/FakeAdMediationService.h"

#include <utility>

namespace Platform {
namespace {

class FakeRewardedAd final : public RewardedAd {
public:
    explicit FakeRewardedAd(std::shared_ptr<FakeAdMediationService::Ad> ad) : ad(std::move(ad)) {}
    // The record outlives this object because the service's list also holds it. With the handlers
    // cleared, an event the test plays later runs nothing.
    ~FakeRewardedAd() override {
        ad->alive = false;
        ad->handlers = {};
    }

    void SetHandlers(RewardedAdHandlers handlers) override { ad->handlers = std::move(handlers); }
    void Load() override { ++ad->loads; }
    bool IsReady() const override { return ad->ready; }
    // Showing uses up the ad but runs no handler; the test plays the display, reward and close
    // itself.
    void Show(std::string_view placement) override {
        ad->shownPlacements.emplace_back(placement);
        ad->ready = false;
    }

private:
    std::shared_ptr<FakeAdMediationService::Ad> ad;
};

// Copied first: a handler may replace the handlers while it runs.
template <class Handler, class... Args> void Run(const Handler& handler, Args&&... args) {
    const Handler copy = handler;
    if (copy) {
        copy(std::forward<Args>(args)...);
    }
}

} // namespace

// The flag is set before the handler runs, so a handler that checks IsReady or shows the ad at
// once finds it ready.
void FakeAdMediationService::Ad::Fill() {
    ready = true;
    Run(handlers.loaded);
}

void FakeAdMediationService::Ad::NoFill(const std::string& message) {
    ready = false;
    Run(handlers.loadFailed, message);
}

void FakeAdMediationService::Ad::Displayed() {
    Run(handlers.displayed);
}

void FakeAdMediationService::Ad::Rewarded() {
    Run(handlers.rewarded);
}

void FakeAdMediationService::Ad::Closed() {
    Run(handlers.closed);
}

void FakeAdMediationService::Ad::DisplayFailed(const std::string& message) {
    Run(handlers.displayFailed, message);
}

void FakeAdMediationService::Ad::Impression(const AdImpression& impression) {
    Run(handlers.impression, impression);
}

void FakeAdMediationService::SetDataProcessingOptions(std::string_view option, int country, int state) {
    calls.push_back("SetDataProcessingOptions " + std::string(option) + " " + std::to_string(country) + " " +
                    std::to_string(state));
}

void FakeAdMediationService::SetDynamicUserId(std::string_view userId) {
    calls.emplace_back("SetDynamicUserId");
    dynamicUserId = userId;
}

// The call is recorded even when it is set to fail.
Engine::Result<void> FakeAdMediationService::SetConsent(bool given) {
    calls.push_back(given ? "SetConsent true" : "SetConsent false");
    if (failConsent) {
        return Engine::Error{"the ad networks refused the setting"};
    }
    return {};
}

AsyncOperation<void> FakeAdMediationService::Start(std::string_view key) {
    calls.emplace_back("Start");
    appKey = key;
    switch (startReply) {
    case Reply::Succeed:
        return AsyncOperation<void>::Completed({});
    case Reply::Fail:
        return AsyncOperation<void>::Completed(Engine::Error{failureMessage});
    case Reply::Hold:
        break;
    }
    // Reached only for Hold: the operation stays open until ReleaseStarts completes the entry kept
    // here.
    AsyncCompletion<void> completion;
    held.push_back(completion);
    return completion.Operation();
}

std::unique_ptr<RewardedAd> FakeAdMediationService::CreateRewardedAd(std::string_view adUnitId) {
    calls.emplace_back("CreateRewardedAd");
    auto ad = std::make_shared<Ad>();
    ad->adUnitId = adUnitId;
    ads.push_back(ad);
    return std::make_unique<FakeRewardedAd>(std::move(ad));
}

// Any reply but Succeed, Hold included, ends the starts with failureMessage.
void FakeAdMediationService::ReleaseStarts(Reply how) {
    // The list is emptied first, so a start held while these complete joins the next batch and
    // does not disturb the loop.
    std::vector<AsyncCompletion<void>> releasing = std::move(held);
    held.clear();
    for (const AsyncCompletion<void>& completion : releasing) {
        completion.Complete(how == Reply::Succeed ? Engine::Result<void>{}
                                                  : Engine::Result<void>(Engine::Error{failureMessage}));
    }
}

} // namespace Platform
