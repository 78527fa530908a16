/*
 * Drives a rewarded video from the request to the payout through the ad manager, the desktop
 * mediation and the placeholder view, with consent, analytics and attribution faked. Events are
 * posted to a main-thread queue, so the tests step a few frames after a request, a press or a
 * retry before they check its effect. One test lets the countdown run out, the other closes early
 * and steers the reload through the fill draw.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/MainThreadQueue.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "platform/DesktopAdMediationService.h"
#include "platform/FakeAnalyticsService.h"
#include "platform/FakeAttributionService.h"
#include "platform/FakeConsentService.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/GDPRConsent.h"
#include "support/SceneDriver.h"
#include "ui/RewardedVideoPlaceholder.h"

namespace {

using Crestavel::Ads::GDPRConsent;
using Kivvy::AdsManager;
using Kivvy::RewardedVideoPlaceholder;

void KeepScreenshot(KivvyTest::SceneDriver& driver, const char* file) {
    // Pictures are taken only when the variable names a folder, so an ordinary run writes none.
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)driver.Screenshot(std::filesystem::path(folder) / file);
    }
}

// The desktop mediation with its placeholder on a 1280 x 720 canvas, behind the real ad manager; the frame
// loop runs the posted events.
class RewardedVideoPlaceholderTest : public testing::Test {
protected:
    RewardedVideoPlaceholderTest() {
        driver.Step();
        // The service scopes are members, so they are already in place when the constructor's body
        // calls Init.
        AdsManager::Init();
        Frames(3); // started, then a video loaded
    }

    // Frames of real time; the posted events run at the start of each, as in the app.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mainThread.RunPending();
            driver.Step();
        }
    }
    // The quotient is cut to a whole number and one frame added, so the run covers at least the
    // wanted time and at most one frame more.
    void RunFor(double seconds) { Frames(static_cast<int>(seconds / KivvyTest::SceneDriver::FRAME_SECONDS) + 1); }
    RewardedVideoPlaceholder* View() { return presenter.Showing(); }

    // The order of these members matters: they are destroyed in reverse, so each scope ends before
    // the services it points to, and the mediation goes before the queue and the presenter it
    // uses.
    KivvyTest::SceneDriver driver;
    Engine::MainThreadQueue mainThread;
    Kivvy::RewardedVideoPlaceholderPresenter presenter{&driver.Canvas()};
    // Read through the lambda at each draw, so assigning it steers later loads: 0.1 and 0.5 lie
    // below the rate of 0.8 and give a video, 0.9 does not.
    double fillDraw = 0.1;
    Platform::DesktopAdMediationService mediation{mainThread, &presenter, 0.8, [this] { return fillDraw; }};
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    Platform::FakeConsentService consent{preferences.get()};
    GDPRConsent::ScopedServices consentScope{{&consent, &mediation, preferences.get(), &mainThread}};
    Platform::FakeAnalyticsService analytics;
    Platform::FakeAttributionService attribution;
    Kivvy::Analytics::ScopedService analyticsScope{analytics, &attribution};
    AdsManager::ScopedServices adsScope{
        {&mediation, &attribution, &driver.Clock(), "kivvydesk", "kivvyrewarded001", nullptr}};
    int rewards = 0;
};

TEST_F(RewardedVideoPlaceholderTest, TheCloseButtonPaysOnlyOnceTheCountdownHasRunOut) {
    AdsManager::ShowRewardedVideoAd("lucky_wheel_ad_ticket", [this] { ++rewards; });
    Frames(2);
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(AdsManager::isShowingAd);
    RunFor(1.2);
    // Refers to a node inside the view, so it must not be read after the press on Close.
    const auto& countdown = driver.Get<Engine::Text>("Canvas/RewardedVideoPlaceholder/Countdown");
    EXPECT_EQ(countdown.GetText(), "REWARD IN 4 S");
    KeepScreenshot(driver, "rewarded_video_playing.png");

    // A whole video length on top of the 1.2 s already run, so the countdown is over whatever the
    // frame rounding.
    RunFor(Platform::DesktopAdMediationService::VIDEO_SECONDS);
    EXPECT_EQ(countdown.GetText(), "REWARD EARNED! CLOSE TO COLLECT");
    KeepScreenshot(driver, "rewarded_video_earned.png");
    // Running out the countdown earns the reward but does not pay it; the callback waits for the
    // close.
    EXPECT_EQ(rewards, 0);
    (void)driver.Press("Canvas/RewardedVideoPlaceholder/Close"); // the view goes with the click
    Frames(2);
    EXPECT_EQ(View(), nullptr);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(AdsManager::isShowingAd);
    ASSERT_EQ(attribution.revenues.size(), 1u); // the placeholder's impression, worth nothing
    // The placement name travels as the second extra pair, so this check depends on the order of
    // the extras.
    EXPECT_EQ(attribution.revenues.front().extra[1].second, "lucky_wheel_ad_ticket");
}

TEST_F(RewardedVideoPlaceholderTest, ClosingEarlyPaysNothingAndTheNextLoadFollowsTheFillRate) {
    AdsManager::ShowRewardedVideoAd("flying_ad", [this] { ++rewards; });
    Frames(2);
    RunFor(2);
    (void)driver.Press("Canvas/RewardedVideoPlaceholder/Close"); // the view goes with the click
    fillDraw = 0.9;                                              // above the fill rate: the reload finds nothing
    Frames(3);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(View(), nullptr);
    EXPECT_TRUE(AdsManager::rewardedLoadFailed);
    AdsManager::ShowRewardedVideoAd("flying_ad", [this] { ++rewards; });
    Frames(2);
    EXPECT_EQ(View(), nullptr); // not ready: the game says so instead

    fillDraw = 0.5;
    // The draw is changed first, since the retry uses it; the two frames then deliver the load
    // before the next request.
    AdsManager::RetryRewardedLoadIfFailed();
    Frames(2);
    AdsManager::ShowRewardedVideoAd("flying_ad", [this] { ++rewards; });
    Frames(2);
    EXPECT_NE(View(), nullptr);
}

} // namespace
