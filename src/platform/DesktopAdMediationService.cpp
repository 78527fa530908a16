/*
 * Simulates rewarded ads: a random draw decides whether a load finds a video, and a presenter
 * plays the placeholder. Each ad keeps its handlers and flags in a shared state that posted events
 * reach through weak pointers, so an event for a destroyed ad does nothing. A caller sets
 * handlers, loads, waits until the ad is ready, then shows it; each show uses up the load.
 */
#include "platform/DesktopAdMediationService.h"

#include <utility>

#include "engine/core/MainThreadQueue.h"

namespace Platform {
namespace {

// What the ad object and its posted events share; the events find no handlers once the object is gone.
struct AdState {
    RewardedAdHandlers handlers;
    bool ready = false;
    bool loading = false;
};

class DesktopRewardedAd final : public RewardedAd {
public:
    DesktopRewardedAd(Engine::MainThreadQueue& mainThread, RewardedVideoPresenter* presenter,
                      std::function<bool()> fills)
        : mainThread(mainThread), presenter(presenter), fills(std::move(fills)), state(std::make_shared<AdState>()) {}
    // A running event holds the state alive, so clearing the handlers is what silences its
    // remaining steps when a handler destroys the ad.
    ~DesktopRewardedAd() override { state->handlers = {}; }

    void SetHandlers(RewardedAdHandlers handlers) override { state->handlers = std::move(handlers); }

    void Load() override {
        if (state->ready || state->loading) {
            return;
        }
        // Stays set until the posted event runs, so repeated calls before then make no second
        // draw.
        state->loading = true;
        const bool filled = fills();
        Post([filled](AdState& ad) {
            // Both flags settle before a handler runs, so a loadFailed handler can call Load again
            // at once.
            ad.loading = false;
            ad.ready = filled;
            if (filled) {
                Run(ad.handlers.loaded);
            } else {
                Run(ad.handlers.loadFailed, std::string("no fill"));
            }
        });
    }

    bool IsReady() const override { return state->ready; }

    void Show(std::string_view placement) override {
        if (!state->ready) {
            Post([](AdState& ad) { Run(ad.handlers.displayFailed, std::string("no video is loaded")); });
            return;
        }
        // Spent before presenting, so even a video that cannot be shown needs a new Load.
        state->ready = false;
        std::weak_ptr<AdState> weak = state;
        Engine::MainThreadQueue& queue = mainThread;
        const std::string shown(placement);
        const bool presented =
            presenter != nullptr &&
            presenter->Present(shown, DesktopAdMediationService::VIDEO_SECONDS, [weak, &queue, shown](bool earned) {
                // Uses the queue and the weak state, not the ad, which may be gone when the video
                // closes. Closing early skips impression and reward but still reports closed.
                queue.Post([weak, shown, earned] {
                    if (auto ad = weak.lock(); ad && earned) {
                        Run(ad->handlers.impression, AdImpression{std::string(DesktopAdMediationService::NETWORK),
                                                                  "rewarded_video", shown, 0.0});
                        Run(ad->handlers.rewarded);
                    }
                    if (auto ad = weak.lock()) {
                        Run(ad->handlers.closed);
                    }
                });
            });
        if (!presented) {
            Post([](AdState& ad) { Run(ad.handlers.displayFailed, std::string("the video cannot be shown")); });
            return;
        }
        Post([](AdState& ad) { Run(ad.handlers.displayed); });
    }

private:
    template <class Handler, class... Args> static void Run(const Handler& handler, Args&&... args) {
        const Handler copy = handler; // a handler may replace the handlers while it runs
        if (copy) {
            copy(std::forward<Args>(args)...);
        }
    }

    template <class Event> void Post(Event event) {
        mainThread.Post([weak = std::weak_ptr<AdState>(state), event = std::move(event)] {
            if (auto ad = weak.lock()) {
                event(*ad);
            }
        });
    }

    Engine::MainThreadQueue& mainThread;
    RewardedVideoPresenter* presenter;
    std::function<bool()> fills;
    std::shared_ptr<AdState> state;
};

} // namespace

DesktopAdMediationService::DesktopAdMediationService(Engine::MainThreadQueue& mainThread,
                                                     RewardedVideoPresenter* presenter, double fillRate,
                                                     std::function<double()> draw)
    : mainThread(mainThread), presenter(presenter), fillRate(fillRate), draw(std::move(draw)) {}

AsyncOperation<void> DesktopAdMediationService::Start(std::string_view) {
    AsyncCompletion<void> done;
    // Posted, so a continuation added to the returned operation runs from the queue; the captured
    // copy keeps the shared result alive until then.
    mainThread.Post([done] { done.Complete({}); });
    return done.Operation();
}

std::unique_ptr<RewardedAd> DesktopAdMediationService::CreateRewardedAd(std::string_view) {
    // Each Load of the ad calls back into this service, which must therefore still exist.
    return std::make_unique<DesktopRewardedAd>(mainThread, presenter, [this] {
        const double value = draw ? draw() : std::uniform_real_distribution<double>(0, 1)(generator);
        // With a rate of 0.3, a draw of 0.25 fills and 0.3 does not; for draws in [0, 1), rate 0
        // never fills and 1 always does.
        return value < fillRate;
    });
}

} // namespace Platform
