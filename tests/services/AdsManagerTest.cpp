/*
 * Runs the rewarded-video manager against scripted mediation, consent, attribution and analytics
 * services, and checks when it starts, loads, shows, pays and retries. A test plays the provider:
 * it decides how a start is answered and fires the ad's events by hand, then reads the fakes'
 * recorded calls and the fixture's counters. The manager's state is static, so scoped service
 * objects install the fakes for a test, and some tests nest a fresh scope to begin again. The
 * recurring rule is that one shown video pays at most once, and that restarting the client does
 * not take a playing video's reward away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeAdMediationService.h"
#include "platform/FakeAnalyticsService.h"
#include "platform/FakeAttributionService.h"
#include "platform/FakeConsentService.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/GDPRConsent.h"
#include "support/SceneDriver.h"
#include "ui/AudioManager.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace {

using Crestavel::Ads::GDPRConsent;
using Kivvy::AdsManager;
using Platform::ConsentStatus;
using Ad = Platform::FakeAdMediationService::Ad;
using Reply = Platform::FakeAdMediationService::Reply;

std::unique_ptr<Engine::PreferenceStore> StoreWithMusicOn() {
    auto store = Engine::PreferenceStore::InMemory();
    store->SetInt(Kivvy::AudioManager::SOUND_SETTINGS_KEY, 3); // music and sound effects on
    return store;
}

// A scene with the dialogs and the sound player; scripted mediation, consent and attribution.
class AdsManagerTest : public testing::Test {
protected:
    // The members below are already built when this body runs, so the sound player can take the
    // driver's audio and the preference store. The watched event is static; holding its connection
    // in a member ties the subscription to the life of the fixture.
    AdsManagerTest() {
        driver.Canvas().AddChild<Kivvy::DialogSystem>();
        audio = &driver.Canvas().AddChild<Kivvy::AudioManager>(&driver.Audio(), *preferences, Kivvy::SoundCatalogue{});
        driver.Step();
        watchedLink = AdsManager::onAdWatched.Add([this] { ++watchedEvents; });
    }

    // The player has answered the consent form with these purposes.
    void ConsentGiven(const std::string& purposes = "1111111111") {
        preferences->SetString(GDPRConsent::TCF_PURPOSE_CONSENTS_KEY, purposes);
        consent.status = ConsentStatus::Obtained;
    }
    int Count(const std::vector<std::string>& calls, const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    int Events(const std::string& name) const {
        int count = 0;
        for (const auto& event : analytics.events) {
            count += event.name == name ? 1 : 0;
        }
        return count;
    }
    // Started and filled: a video is ready.
    Ad& ReadyAd() {
        // The ad is read straight after Init, so the start must be answered at once; a test that
        // holds starts has to set the reply back to Succeed first.
        AdsManager::Init();
        Ad* ad = mediation.CurrentAd();
        EXPECT_NE(ad, nullptr);
        ad->Fill();
        return *ad;
    }
    void Show(const std::string& placement = "flying_ad") {
        AdsManager::ShowRewardedVideoAd(placement, [this] { ++rewards; });
    }

    // Members are built from top to bottom and destroyed in reverse. The scopes are given
    // addresses of the services above them, so they must stay below those, and the consent fake
    // needs the preferences built first.
    KivvyTest::SceneDriver driver;
    std::unique_ptr<Engine::PreferenceStore> preferences = StoreWithMusicOn();
    Kivvy::AudioManager* audio = nullptr;
    Engine::MainThreadQueue mainThread;
    Platform::FakeAdMediationService mediation;
    Platform::FakeAttributionService attribution;
    Platform::FakeAnalyticsService analytics;
    Platform::FakeConsentService consent{preferences.get()};
    Kivvy::Analytics::ScopedService analyticsScope{analytics, &attribution};
    GDPRConsent::ScopedServices consentScope{{&consent, &mediation, preferences.get(), &mainThread}};
    AdsManager::ScopedServices adsScope{{&mediation, &attribution, &driver.Clock(), "kivvydesk", "kivvyrewarded001",
                                         [] { return std::string("account-7"); }}};
    Engine::LogCapture log;
    Engine::ScopedConnection watchedLink;
    int watchedEvents = 0;
    int rewards = 0;
};

// Replays seven event orders on one fixture. In the duplicate after the close, for example, the
// first reward raises the counter from 0 to 1 and the second leaves it there; after a display
// failure a reward pays nothing.
TEST_F(AdsManagerTest, AVideoPaysOnceWhateverTheOrderOfItsEvents) {
    struct Case {
        const char* name;
        std::vector<std::function<void(Ad&)>> events;
        int paid;
        bool failureLine;
    };
    const auto displayed = [](Ad& ad) { ad.Displayed(); };
    const auto rewarded = [](Ad& ad) { ad.Rewarded(); };
    const auto closed = [](Ad& ad) { ad.Closed(); };
    const auto failed = [](Ad& ad) { ad.DisplayFailed("decoder broke"); };
    const std::vector<Case> cases = {
        {"reward, then close", {displayed, rewarded, closed}, 1, false},
        {"reward after the close", {displayed, closed, rewarded}, 1, false},
        {"closed without a reward", {displayed, closed}, 0, false},
        {"a duplicate reward", {displayed, rewarded, rewarded, closed}, 1, false},
        {"a duplicate reward after the close", {displayed, closed, rewarded, rewarded}, 1, false},
        {"display failure", {failed}, 0, true},
        {"display failure, then a stray reward", {displayed, failed, rewarded}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scope for each case, so that nothing pending from the previous video carries over.
        // The fakes outlive it, which is why their records and the counters are cleared by hand.
        AdsManager::ScopedServices fresh{
            {&mediation, &attribution, &driver.Clock(), "kivvydesk", "kivvyrewarded001", nullptr}};
        analytics.events.clear();
        attribution.events.clear();
        log.Clear();
        rewards = 0;
        watchedEvents = 0;
        Ad& ad = ReadyAd();
        const int loadsBefore = ad.loads;
        Show("progressive_ad_2");
        ASSERT_EQ(ad.shownPlacements, std::vector<std::string>{"progressive_ad_2"});
        EXPECT_EQ(Events("ad_started"), 1);
        for (const auto& event : c.events) {
            event(ad);
        }
        EXPECT_EQ(rewards, c.paid);
        EXPECT_EQ(watchedEvents, c.paid); // the tasks count what was paid, never more
        EXPECT_EQ(Events("ad_viewed"), c.paid);
        EXPECT_EQ(static_cast<int>(attribution.events.size()), c.paid); // "af_ad_view"
        EXPECT_EQ(log.Contains("Rewarded show failed: decoder broke"), c.failureLine);
        EXPECT_FALSE(AdsManager::isShowingAd);
        EXPECT_FALSE(audio->muted);
        EXPECT_GT(ad.loads, loadsBefore); // the next video is on its way
    }
}

// MusicOn and SoundEffectsOn reflect the mute as well as the stored setting, which starts as on.
// Showing alone does not mute; the displayed event does, and the close undoes it.
TEST_F(AdsManagerTest, TheGameIsSilentWhileAVideoIsOnScreen) {
    Ad& ad = ReadyAd();
    Show();
    EXPECT_FALSE(audio->muted); // not before the video is really up
    ad.Displayed();
    EXPECT_TRUE(audio->muted);
    EXPECT_FALSE(audio->MusicOn());
    EXPECT_FALSE(audio->SoundEffectsOn());
    ad.Closed();
    EXPECT_FALSE(audio->muted);
    EXPECT_TRUE(audio->MusicOn());
}

// The unfilled request ends in a dialog, with no placement shown and no started event. It must not
// be remembered: once a video loads, a single reward pays 1, not 2.
TEST_F(AdsManagerTest, WithoutAVideoThePlayerIsToldAndNothingIsPaidUntilTheRetryLoadsOne) {
    AdsManager::Init();
    Ad& ad = *mediation.CurrentAd();
    ad.NoFill();
    Show();
    Kivvy::DialogWindow* dialog = Kivvy::DialogSystem::TopDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Header(), "Ad not ready");
    auto* text = dialog->ContentContainer().FindInChildren<Engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "NO ADS AVAILABLE AT THIS MOMENT.");
    ASSERT_NE(dialog->ButtonAt(0), nullptr);
    EXPECT_EQ(dialog->ButtonAt(0)->Label(), "CONTINUE");
    EXPECT_TRUE(ad.shownPlacements.empty());
    EXPECT_EQ(Events("ad_started"), 0);

    // The minute retry loads again only after a failed load.
    EXPECT_EQ(ad.loads, 1);
    AdsManager::RetryRewardedLoadIfFailed();
    EXPECT_EQ(ad.loads, 2);
    // The load asked for by the first retry is still unanswered, so a second retry must leave the
    // count at 2.
    AdsManager::RetryRewardedLoadIfFailed();
    EXPECT_EQ(ad.loads, 2);
    ad.Fill();
    Show();
    // No displayed event comes first here; the reward alone is enough to pay.
    ad.Rewarded();
    EXPECT_EQ(rewards, 1); // the dropped request never pays; the new one does
}

// A held start lets the test move time while the answer is outstanding. The wait must exceed 60
// seconds: at 60 the count stays 1, at 61 it becomes 2. An explicit failure needs no wait, which
// makes the third start.
TEST_F(AdsManagerTest, AStartThatFailsOrNeverAnswersIsRetriedByTheMinuteRetry) {
    mediation.startReply = Reply::Hold;
    AdsManager::Init();
    AdsManager::Init(); // the boot never does this twice, but a second request must not start twice
    EXPECT_EQ(Count(mediation.calls, "Start"), 1);
    EXPECT_TRUE(log.Contains("already under way"));

    driver.Clock().AdvanceRealOnly(60);
    AdsManager::RetryInitIfFailed(); // exactly 60 s: still waiting
    EXPECT_EQ(Count(mediation.calls, "Start"), 1);
    driver.Clock().AdvanceRealOnly(1);
    AdsManager::RetryInitIfFailed();
    EXPECT_EQ(Count(mediation.calls, "Start"), 2);

    mediation.ReleaseStarts(Reply::Fail);
    EXPECT_FALSE(AdsManager::isMediationInitStarted);
    EXPECT_TRUE(log.Contains("Mediation start failed: the mediation could not start"));
    mediation.startReply = Reply::Succeed;
    AdsManager::RetryInitIfFailed(); // a failure is retried at once
    EXPECT_TRUE(AdsManager::isMediationInitialized);
    ASSERT_NE(mediation.CurrentAd(), nullptr);
    EXPECT_EQ(mediation.CurrentAd()->adUnitId, "kivvyrewarded001");
    AdsManager::RetryInitIfFailed(); // started: nothing more
    EXPECT_EQ(Count(mediation.calls, "Start"), 3);
}

// Starting before a choice is allowed, but the client is then marked and started a second time
// when the flow finishes. The account id is withheld until that second start, and the marker is
// cleared, so a later flow has no reason to restart.
TEST_F(AdsManagerTest, LateConsentRestartsTheClientOnceAndOnlyThenSendsTheAccountId) {
    AdsManager::Init();
    EXPECT_EQ(mediation.calls.front(), "SetDataProcessingOptions LDU 0 0");
    EXPECT_TRUE(AdsManager::initializedBeforeConsent);
    EXPECT_EQ(mediation.dynamicUserId, ""); // no account id before the player has chosen
    EXPECT_EQ(Count(mediation.calls, "SetConsent false"), 1);

    consent.statusAfterForm = ConsentStatus::Obtained;
    GDPRConsent::Initialize();
    EXPECT_TRUE(GDPRConsent::FlowFinished);
    EXPECT_EQ(Count(mediation.calls, "Start"), 2);
    EXPECT_FALSE(AdsManager::initializedBeforeConsent);
    EXPECT_EQ(mediation.dynamicUserId, "account-7");
    EXPECT_EQ(mediation.calls.back(), "CreateRewardedAd");

    GDPRConsent::ShowPrivacyOptionsForm(); // not required: nothing
    consent.privacyOptionsRequired = true;
    GDPRConsent::ShowPrivacyOptionsForm(); // Finished again, but the client was started with consent
    EXPECT_EQ(Count(mediation.calls, "Start"), 2);
}

// The request to restart arrives with a video on screen, so reinitAfterAd remembers it and the
// close carries it out: starts go from 1 to 2 only then, and the reward of the old video still
// counts.
TEST_F(AdsManagerTest, ConsentArrivingWhileAVideoPlaysRestartsTheClientWhenTheVideoCloses) {
    Ad& ad = ReadyAd();
    Show();
    ad.Displayed();
    GDPRConsent::Initialize();
    EXPECT_EQ(Count(mediation.calls, "Start"), 1);
    EXPECT_TRUE(AdsManager::reinitAfterAd);
    ad.Rewarded();
    ad.Closed();
    EXPECT_EQ(Count(mediation.calls, "Start"), 2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Count(mediation.calls, "CreateRewardedAd"), 2);
    // A later flow does not restart it again.
    GDPRConsent::Initialize();
    EXPECT_EQ(Count(mediation.calls, "Start"), 2);
}

// Here the restart is requested before the show, but its answer arrives during the video. The new
// ad must wait for the close, and the old ad may deliver its reward on either side of that close.
TEST_F(AdsManagerTest, AStartAnsweredWhileAVideoPlaysReplacesTheAdOnlyAfterTheCloseAndKeepsItsReward) {
    for (const bool rewardAfterClose : {false, true}) {
        SCOPED_TRACE(rewardAfterClose ? "reward after the close" : "reward, then close");
        AdsManager::ScopedServices fresh{
            {&mediation, &attribution, &driver.Clock(), "kivvydesk", "kivvyrewarded001", nullptr}};
        GDPRConsent::ScopedServices freshConsent{{&consent, &mediation, preferences.get(), &mainThread}};
        mediation.calls.clear();
        mediation.startReply = Reply::Succeed;
        // The consent fake outlives the rounds, so the status is put back for the second one to
        // start as the first did.
        consent.status = ConsentStatus::Unknown;
        rewards = 0;
        Ad& first = ReadyAd();
        mediation.startReply = Reply::Hold;
        GDPRConsent::Initialize(); // the restart with consent is under way; the old video is still ready
        Show();
        mediation.ReleaseStarts(Reply::Succeed);
        EXPECT_EQ(Count(mediation.calls, "CreateRewardedAd"), 1);
        EXPECT_TRUE(AdsManager::replaceAdAfterClose);
        if (!rewardAfterClose) {
            first.Rewarded();
        }
        first.Closed();
        EXPECT_EQ(Count(mediation.calls, "CreateRewardedAd"), 2);
        EXPECT_EQ(mediation.CurrentAd()->loads, 1);
        if (rewardAfterClose) {
            // The old ad has been replaced by now, yet its first late reward still pays; the
            // second is a duplicate.
            first.Rewarded();
            first.Rewarded();
        }
        EXPECT_EQ(rewards, 1);
        first.Closed(); // the replaced ad's other events count for nothing
        EXPECT_EQ(Count(mediation.calls, "CreateRewardedAd"), 2);
    }
    // Unlike rewards, this counter is not reset inside the loop: one watched event in each of two
    // rounds.
    EXPECT_EQ(watchedEvents, 2);
}

TEST_F(AdsManagerTest, ImpressionRevenueGoesToAttribution) {
    Ad& ad = ReadyAd();
    // The last field is the optional revenue. An impression without one is dropped rather than
    // reported as zero.
    ad.Impression({"unity", "rewarded_video", "flying_ad", std::nullopt});
    EXPECT_TRUE(attribution.revenues.empty()); // nothing without a revenue
    ad.Impression({"unity", "rewarded_video", "flying_ad", 0.0125});
    ASSERT_EQ(attribution.revenues.size(), 1u);
    const Platform::AdRevenueRecord& record = attribution.revenues.front();
    EXPECT_EQ(record.monetizationNetwork, "unity");
    EXPECT_EQ(record.mediationNetwork, Platform::AttributionService::MEDIATION_NETWORK);
    EXPECT_EQ(record.currency, "USD");
    EXPECT_DOUBLE_EQ(record.revenue, 0.0125);
    const std::vector<std::pair<std::string, std::string>> extra = {
        {"ad_unit", "rewarded_video"}, {"placement", "flying_ad"}, {"instance_name", "unity"}};
    EXPECT_EQ(record.extra, extra);
}

// Goes through a start, a failed show and a retry to give the manager occasions to log, then
// searches the captured lines for the three values.
TEST_F(AdsManagerTest, KeysAndAccountIdsStayOutOfTheLog) {
    ConsentGiven();
    Ad& ad = ReadyAd();
    Show();
    ad.DisplayFailed("x");
    AdsManager::RetryInitIfFailed();
    for (const Engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find("kivvydesk"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("kivvyrewarded001"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("account-7"), std::string::npos) << line.text;
    }
    // Both values did reach the mediation, so their absence from the log is not due to their never
    // being used.
    EXPECT_EQ(mediation.dynamicUserId, "account-7");
    EXPECT_EQ(mediation.appKey, "kivvydesk");
}

} // namespace
