/*
 * Runs the boot as one routine that Start launches and that gives the frame loop its turn whenever
 * it has to wait. The steps keep a fixed order, except that the configuration fetch runs alongside
 * sign-in and the cloud read. The age answer is awaited without a limit, while the consent and
 * backend waits watch real-time deadlines, log an error when one passes and move on. The held game
 * scene is released as the last step, so it cannot take over while earlier steps are still
 * running.
 */
#include "shell/GameInitializer.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PreferenceStore.h"
#include "services/OSNotificationManager.h"
#include "ui/CanvasPixelScaler.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

void Info(std::string_view message) {
    Engine::Log::Info("[GameInitializer] " + std::string(message));
}

void Error(std::string_view message) {
    Engine::Log::Error("[GameInitializer] " + std::string(message));
}

const char* TrueOrFalse(bool value) {
    return value ? "True" : "False";
}

// A whole number of seconds as the log lines show it.
std::string Seconds(double seconds) {
    // The cast drops the fraction: 15.0 is logged as "15", where converting the double directly
    // would give "15.000000".
    return std::to_string(static_cast<int>(seconds));
}

} // namespace

GameInitializer::GameInitializer(std::string name, BootServices services)
    : Node(std::move(name)), services(std::move(services)) {}

// Only what is thrown during the call itself is caught. Work that the action starts and that ends
// later is not covered, which is why the boot polls the consent flow and the backend separately.
void GameInitializer::InitSafely(std::string_view name, const std::function<void()>& action) {
    if (!action) {
        return;
    }
    // Services come from outside our code; one that throws must not stop the boot.
    try {
        action();
    } catch (const std::exception& error) {
        Error(std::string(name) + " failed to initialize: " + error.what());
    } catch (...) {
        Error(std::string(name) + " failed to initialize: unknown error");
    }
}

// Exactly 1 counts as agreement; a missing key or any other stored number means the question is
// asked again.
bool GameInitializer::AgreedToPrivacyPolicy() const {
    return services.preferences != nullptr && services.preferences->HasKey(PRIVACY_POLICY_AGREEMENT_KEY) &&
           services.preferences->GetInt(PRIVACY_POLICY_AGREEMENT_KEY, 0) == 1;
}

void GameInitializer::ShowPrivacyPolicyDialog() {
    if (AgreedToPrivacyPolicy()) {
        return;
    }
    // The button's callback captures this pointer rather than the node, so the preference store
    // has to outlive the dialog.
    Engine::PreferenceStore* preferences = services.preferences;
    const ButtonData ok{false,
                        "OK",
                        ButtonColor::Gray,
                        [preferences] {
                            if (preferences != nullptr) {
                                // LoadGameSceneAsync polls this same key, so this write is what
                                // lets the boot continue. The flush asks for it to be stored right
                                // away rather than at some later save.
                                preferences->SetInt(PRIVACY_POLICY_AGREEMENT_KEY, 1);
                                (void)preferences->Flush();
                            }
                        },
                        {},
                        DialogButtonType::Confirm,
                        DialogButtonPostAction::Close};
    if (DialogSystem::TextDialog(AGE_DIALOG_HEADER, TextContentData(AGE_DIALOG_TEXT), {ok}) != nullptr) {
        // The boot waits for this answer, so neither the back key nor a stray tap may take the dialog away.
        DialogSystem::IgnoreBackOnTop();
    }
}

void GameInitializer::Start() {
    // The engine's frame loop always runs at 60 frames a second.
    if (CanvasPixelScaler* scaler = FindInChildren<CanvasPixelScaler>(Engine::IncludeInactive::Yes)) {
        Info("Setting safe area for the user id to copy");
        scaler->SetSafeArea(safeZone.Get());
    }
    (void)StartRoutine(LoadGameSceneAsync());
}

Engine::Routine GameInitializer::WaitForConsentFlow() {
    const double start = Engine::RoutineRealtimeSinceStartup();
    // Two limits run side by side: this deadline slides forward while a form is loading or
    // showing, and the hard timeout is measured from the fixed start.
    double responseDeadline = start + CONSENT_RESPONSE_TIMEOUT;
    BootServices::ConsentProgress progress;
    for (;;) {
        // Without a progress callback the flow counts as finished, so the loop ends on its first
        // pass without waiting a frame, and consent stays false in the log.
        progress = services.consentProgress ? services.consentProgress() : BootServices::ConsentProgress{true};
        if (progress.finished) {
            break;
        }
        const double now = Engine::RoutineRealtimeSinceStartup();
        // A form seen at second 40 moves the deadline to second 55, so once it closes the flow
        // still has 15 seconds to report that it finished.
        if (progress.formShowing || progress.formLoading) {
            responseDeadline = now + CONSENT_RESPONSE_TIMEOUT;
        } else if (now > responseDeadline) {
            Error("Consent flow did not respond within " + Seconds(CONSENT_RESPONSE_TIMEOUT) +
                  "s. Continuing without a consent choice.");
            break;
        }
        // An open form is never cut off, however long the player reads. If it closes at second 200
        // and the flow is not finished, the hard timeout of 180 ends the wait on that pass, even
        // though the sliding deadline has not been reached.
        if (progress.formShowing || now - start <= CONSENT_HARD_TIMEOUT) {
            co_await Engine::NextFrame{};
            continue;
        }
        Error("Consent flow exceeded the hard timeout of " + Seconds(CONSENT_HARD_TIMEOUT) +
              "s. Continuing without a consent choice.");
        break;
    }
    Info(std::string("Consent flow wait ended. Finished: ") + TrueOrFalse(progress.finished) +
         ", consent given or not required: " + TrueOrFalse(progress.consentGivenOrNotRequired));
}

Engine::Routine GameInitializer::LoadGameSceneAsync() {
    // 1-2. The game scene loads behind the boot; the player confirms their age first.
    std::shared_ptr<Engine::SceneLoad> load = services.loadSceneHeld ? services.loadSceneHeld(gameScene) : nullptr;
    ShowPrivacyPolicyDialog();
    // When the agreement was stored on an earlier start, neither the dialog nor this wait happens.
    // Otherwise the key is checked four times a second.
    while (!AgreedToPrivacyPolicy()) {
        co_await Engine::WaitForSeconds(0.25);
    }

    // 3. Consent.
    Info("Started consent flow.");
    InitSafely("GDPRConsent", services.startConsentFlow);
    co_await WaitForConsentFlow();

    // 4-5. The cloud backend, within its time limit of real time.
    Info("Starting to Initialize Firebase handler.");
    InitSafely("Firebase", services.initializeBackend);
    // Taken after the start call returns, so time spent inside that call does not count towards
    // the 20 seconds.
    const double backendDeadline = Engine::RoutineRealtimeSinceStartup() + FIREBASE_INIT_TIMEOUT;
    while (services.backendInitializing && services.backendInitializing()) {
        if (Engine::RoutineRealtimeSinceStartup() > backendDeadline) {
            Error("Firebase did not initialize within " + Seconds(FIREBASE_INIT_TIMEOUT) +
                  "s. Continuing without it.");
            break;
        }
        co_await Engine::NextFrame{};
    }
    Info("Firebase handler initialization ended in state: " +
         (services.backendStateName ? services.backendStateName() : std::string("Uninitialized")));

    // 6-7. The configuration fetch runs beside sign-in and the cloud read, and is joined before activation.
    Info("Fetching remote config.");
    // Zero stands for no fetch started, which lets the join further down pass straight through.
    Engine::RoutineId fetchId = 0;
    if (services.fetchRemoteConfig) {
        fetchId = StartRoutine(services.fetchRemoteConfig(REMOTE_CONFIG_FETCH_TIMEOUT));
    }
    Info("Login in to firebase.");
    if (services.tryLogin) {
        // Awaited to its end before the cloud read begins, unlike the fetch above, which is only
        // started.
        co_await services.tryLogin();
    }
    Info("Trying to retrieve save data from server");
    if (services.tryLoadFromCloud) {
        co_await services.tryLoadFromCloud();
    }

    // 8. The user id panel, ads and attribution.
    if (Engine::Node* panel = userIdToCopy.Get()) {
        panel->SetActive(true);
    }
    Info("Initializing AdsManager");
    InitSafely("AdsManager", services.initializeAds);
    InitSafely("AppsFlyer", services.initializeAttribution);
    co_await Engine::NextFrame{};

    // 9-10. Notifications, then the fetch joined.
    Info("Retrieving Notification consent.");
    if (OSNotificationManager* notifications = services.notifications) {
        // The permission request has to finish before Initialize runs.
        co_await notifications->AskForPermission();
        notifications->Initialize();
    }
    // This loop has no deadline of its own; it relies on the fetch routine ending, and that was
    // given a 5-second time-out when it started.
    while (fetchId != 0 && IsRoutineRunning(fetchId)) {
        co_await Engine::NextFrame{};
    }

    // 11.
    if (load != nullptr) {
        load->AllowActivation();
    }
}

} // namespace Kivvy
