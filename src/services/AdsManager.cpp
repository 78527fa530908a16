/*
 * Drives the mediation client and its rewarded ad through callbacks that all meet in one
 * process-wide state. Init hooks up the consent event and starts the client, a successful start
 * creates and loads an ad, and the ad's own events then settle the reward, the sound and the next
 * load. Work that would replace the ad during a video is noted in replaceAdAfterClose or
 * reinitAfterAd and picked up by OnAdOffScreen. Services have to be installed before Init, because
 * a start without mediation counts as failed.
 */
#include "services/AdsManager.h"

#include <memory>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "platform/AdMediationService.h"
#include "platform/AttributionService.h"
#include "services/Analytics.h"
#include "services/GDPRConsent.h"
#include "ui/AudioManager.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

using Crestavel::Ads::GDPRConsent;

// Owns at most two ads at a time: the current one and the one before it.
struct AdsState {
    AdsManager::Services services;
    std::unique_ptr<Platform::RewardedAd> rewardedAd;
    // The ad replaced after a close, kept until the next replacement for a reward that arrives late.
    std::unique_ptr<Platform::RewardedAd> retiredAd;
    // The caller's callback followed by the "ad_viewed" report; one video's, until it pays or fails.
    std::function<void()> onAdWatchedCallback;
    Engine::ScopedConnection consentLink;
};

// Built on the first call, so it does not depend on the order in which globals of other source
// files are initialised.
AdsState& State() {
    static AdsState state;
    return state;
}

} // namespace

// Swaps the services only; flags, ads and a waiting callback stay, unlike with ScopedServices.
void AdsManager::Install(Services given) {
    State().services = std::move(given);
}

AdsManager::ScopedServices::ScopedServices(Services given) {
    Reset();
    State().services = std::move(given);
}

AdsManager::ScopedServices::~ScopedServices() {
    // The ads go before the services are cleared, so they are not left behind without the service
    // that made them.
    Reset();
    State().services = {};
}

// Back to a client that was never started. The installed services and the listeners of onAdWatched
// are not touched.
void AdsManager::Reset() {
    AdsState& state = State();
    state.rewardedAd.reset();
    state.retiredAd.reset();
    state.onAdWatchedCallback = nullptr;
    state.consentLink = Engine::Connection();
    isMediationInitStarted = false;
    isMediationInitialized = false;
    initStartedAt = 0;
    initializedBeforeConsent = false;
    rewardedLoadFailed = false;
    isShowingAd = false;
    reinitAfterAd = false;
    replaceAdAfterClose = false;
}

// Tells that an ad object exists, not that its video has loaded.
bool AdsManager::HasRewardedAd() {
    return State().rewardedAd != nullptr;
}

// Stays true after a video closes unpaid, since its reward may still arrive.
bool AdsManager::HasPendingCallback() {
    return static_cast<bool>(State().onAdWatchedCallback);
}

// Without a clock the time stands at 0, so a start that never answers does not reach its timeout.
double AdsManager::RealtimeNow() {
    const Engine::FrameClock* clock = State().services.clock;
    return clock != nullptr ? clock->RealtimeSinceStartup() : 0;
}

void AdsManager::Init() {
    AdsState& state = State();
    if (state.services.mediation != nullptr) {
        state.services.mediation->SetDataProcessingOptions("LDU", 0, 0);
    }
    // Reassigning drops the earlier link, so the handler is attached once.
    state.consentLink = GDPRConsent::Finished.Add([] { OnConsentFlowFinished(); });
    InitMediation();
}

// The started flag lets one start through at a time; a failure, a retry after the timeout or a
// restart clears it.
void AdsManager::InitMediation() {
    if (isMediationInitStarted) {
        Engine::Log::Warning("[AdsManager] A mediation start is already under way; the repeated request is ignored.");
        return;
    }
    isMediationInitStarted = true;
    initStartedAt = RealtimeNow();
    // Remembered for OnConsentFlowFinished, which restarts the client only if this start came
    // before the player's choice.
    initializedBeforeConsent = !GDPRConsent::ChoiceIsSettled();
    Platform::AdMediationService* mediation = State().services.mediation;
    if (mediation == nullptr) {
        OnInitFailed("no ad mediation service");
        return;
    }
    // The account id goes to the ad networks only once the player has consented (or need not); a late
    // consent starts the client again with it.
    const auto& accountId = State().services.accountId;
    const bool mayIdentify = GDPRConsent::ConsentIsGivenOrNotRequired();
    // Without consent or an account source an empty id is passed.
    mediation->SetDynamicUserId(mayIdentify && accountId ? accountId() : std::string());
    mediation->Start(State().services.appKey).Then([](const Engine::Result<void>& started) {
        if (started) {
            OnInitSucceeded();
        } else {
            OnInitFailed(started.Error().message);
        }
    });
}

// The started flag stays set after success, so further calls to InitMediation are turned away.
void AdsManager::OnInitSucceeded() {
    Engine::Log::Info("[AdsManager] Mediation started.");
    isMediationInitialized = true;
    // Applied before the ad is created, so its first load already runs under the saved consent.
    GDPRConsent::ApplySavedConsent();
    if (!isShowingAd) {
        CreateRewardedAd();
    } else {
        // Creating an ad now would retire the one on screen, so it waits for the close.
        replaceAdAfterClose = true;
    }
}

void AdsManager::OnInitFailed(const std::string& message) {
    isMediationInitStarted = false;
    Engine::Log::Error("[AdsManager] Mediation start failed: " + message);
}

// A reported failure has cleared the started flag and is retried at once. An unanswered start gets
// its full time: begun at second 100, it is still left alone at 160 and retried after that.
void AdsManager::RetryInitIfFailed() {
    if (isMediationInitialized) {
        return;
    }
    if (isMediationInitStarted && RealtimeNow() - initStartedAt <= INIT_ANSWER_TIMEOUT_SECONDS) {
        return;
    }
    Engine::Log::Info("[AdsManager] Retrying the mediation start after a failure.");
    // InitMediation would otherwise ignore the call as a repeated start.
    isMediationInitStarted = false;
    InitMediation();
}

// Restarts only a running client that was started before the choice was settled, and only once it
// is settled.
void AdsManager::OnConsentFlowFinished() {
    if (!isMediationInitialized || !initializedBeforeConsent || !GDPRConsent::ChoiceIsSettled()) {
        return;
    }
    if (!isShowingAd) {
        ReinitMediation();
    } else {
        reinitAfterAd = true;
    }
}

void AdsManager::ReinitMediation() {
    Engine::Log::Info("[AdsManager] Consent arrived after the mediation start; starting it again with the consent.");
    // Clearing both flags lets InitMediation pass and lets the service retry step in if this start
    // fails. The current ad stays until the new start succeeds.
    isMediationInitStarted = false;
    isMediationInitialized = false;
    InitMediation();
}

// Needs an installed mediation service; it is reached only after a successful start.
void AdsManager::CreateRewardedAd() {
    AdsState& state = State();
    // Frees the ad from two replacements ago; the current one takes its place below.
    state.retiredAd.reset();
    if (state.rewardedAd != nullptr) {
        // Its video may still send the reward of a video that has closed; nothing else of it counts.
        Platform::RewardedAdHandlers lateReward;
        lateReward.rewarded = [] { OnAdRewarded(); };
        state.rewardedAd->SetHandlers(std::move(lateReward));
        state.retiredAd = std::move(state.rewardedAd);
    }
    state.rewardedAd = state.services.mediation->CreateRewardedAd(state.services.adUnitId);
    if (state.rewardedAd == nullptr) {
        rewardedLoadFailed = true;
        Engine::Log::Error("[AdsManager] The mediation gave no rewarded ad.");
        return;
    }
    Platform::RewardedAdHandlers handlers;
    handlers.impression = [](const Platform::AdImpression& impression) { OnImpression(impression); };
    handlers.loaded = [] {};
    handlers.loadFailed = [](const std::string& message) {
        rewardedLoadFailed = true;
        Engine::Log::Warning("[AdsManager] Rewarded load failed: " + message);
    };
    handlers.displayed = [] { OnAdDisplayed(); };
    handlers.closed = [] { OnAdOffScreen(); };
    handlers.rewarded = [] { OnAdRewarded(); };
    handlers.displayFailed = [](const std::string& message) { OnAdDisplayFailed(message); };
    // Handlers are attached before Load, so no answer can come ahead of them.
    state.rewardedAd->SetHandlers(std::move(handlers));
    // Cleared before loading, so a failure reported from within Load is not wiped out.
    rewardedLoadFailed = false;
    state.rewardedAd->Load();
}

void AdsManager::RetryRewardedLoadIfFailed() {
    if (rewardedLoadFailed && State().rewardedAd != nullptr) {
        rewardedLoadFailed = false;
        State().rewardedAd->Load();
    }
}

void AdsManager::ShowRewardedVideoAd(std::string placementName, std::function<void()> callback) {
    AdsState& state = State();
    if (state.rewardedAd != nullptr && state.rewardedAd->IsReady()) {
        // Wrapped even when the caller gives no callback, so the view is still reported. The
        // caller's part runs first, then the report.
        state.onAdWatchedCallback = [callback = std::move(callback), placementName] {
            if (callback) {
                callback();
            }
            Analytics::LogAdViewed(AD_TYPE, placementName);
        };
        // Set before Show, so a failure reported from within it can clear the flag again.
        isShowingAd = true;
        state.rewardedAd->Show(placementName);
        Analytics::LogAdStarted(AD_TYPE, placementName);
        return;
    }
    (void)DialogSystem::CenteredTextDialog("Ad not ready", nullptr, "NO ADS AVAILABLE AT THIS MOMENT.",
                                           {DialogSystem::CONTINUE_BUTTON});
}

void AdsManager::OnAdDisplayed() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->muted = true;
        audio->StopBackgroundMusic();
        audio->StopCurrentCitySound();
    }
}

void AdsManager::OnAdRewarded() {
    // Taken before it runs: a second reward event for the same video finds nothing, and a callback that shows
    // the next video keeps that one's.
    std::function<void()> callback = std::move(State().onAdWatchedCallback);
    // A moved-from function may hold anything, so it is emptied explicitly.
    State().onAdWatchedCallback = nullptr;
    if (!callback) {
        Engine::Log::Info("[AdsManager] A reward arrived with no video waiting for one; it pays nothing.");
        return;
    }
    // The caller's reward runs before the listeners of onAdWatched hear of the video.
    callback();
    onAdWatched.Raise();
}

// Drops the callback, so this video can pay nothing, then tidies up as after a normal close.
void AdsManager::OnAdDisplayFailed(const std::string& message) {
    State().onAdWatchedCallback = nullptr;
    OnAdOffScreen();
    Engine::Log::Error("[AdsManager] Rewarded show failed: " + message);
}

void AdsManager::OnAdOffScreen() {
    // Cleared first, because the steps below can lead to OnInitSucceeded, which checks it.
    isShowingAd = false;
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->muted = false;
        if (audio->MusicOn()) {
            audio->StartBackgroundMusic();
        }
    }
    // The new ad does its own loading, so the old one is not loaded again.
    if (replaceAdAfterClose) {
        replaceAdAfterClose = false;
        CreateRewardedAd();
        return;
    }
    if (State().rewardedAd != nullptr) {
        State().rewardedAd->Load();
    }
    if (reinitAfterAd) {
        reinitAfterAd = false;
        ReinitMediation();
    }
}

// Impressions without a revenue figure are skipped. A failed report costs only a warning.
void AdsManager::OnImpression(const Platform::AdImpression& impression) {
    Platform::AttributionService* attribution = State().services.attribution;
    if (!impression.revenue || attribution == nullptr) {
        return;
    }
    Platform::AdRevenueRecord record;
    record.monetizationNetwork = impression.adNetwork;
    record.mediationNetwork = std::string(Platform::AttributionService::MEDIATION_NETWORK);
    record.currency = "USD";
    record.revenue = *impression.revenue;
    record.extra = {
        {"ad_unit", impression.adFormat}, {"placement", impression.placement}, {"instance_name", impression.adNetwork}};
    const Engine::Result<void> sent = attribution->LogAdRevenue(record);
    if (!sent) {
        Engine::Log::Warning("[AdsManager] Could not report the ad revenue: " + sent.Error().message);
    }
}

} // namespace Kivvy
