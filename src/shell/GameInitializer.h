#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class PreferenceStore;
class SceneLoad;
} // namespace Engine

namespace Kivvy {

class OSNotificationManager;

// What the boot drives, given by the app (or a test). Every part may be missing: that step is then skipped
// with its log lines, and the boot goes on.
struct BootServices {
    // What the consent flow says of itself this frame.
    struct ConsentProgress {
        bool finished = false;
        bool formShowing = false;
        bool formLoading = false;
        bool consentGivenOrNotRequired = false;
    };

    Engine::PreferenceStore* preferences = nullptr; // the age confirmation; none: it is asked every start
    // Starts loading a scene with its activation held back.
    std::function<std::shared_ptr<Engine::SceneLoad>(std::string_view scene)> loadSceneHeld;
    // The consent flow: its start and its progress.
    std::function<void()> startConsentFlow;
    std::function<ConsentProgress()> consentProgress;
    // The cloud backend: its start, whether it is still starting, the name of its state, sign-in and the read.
    std::function<void()> initializeBackend;
    std::function<bool()> backendInitializing;
    std::function<std::string()> backendStateName;
    std::function<Engine::Routine()> tryLogin;
    std::function<Engine::Routine()> tryLoadFromCloud;
    // The remote configuration fetch with its time-out in seconds.
    std::function<Engine::Routine(double timeoutSeconds)> fetchRemoteConfig;
    std::function<void()> initializeAds;
    std::function<void()> initializeAttribution;
    OSNotificationManager* notifications = nullptr;
};

// The boot scene's one object: it loads the game scene in the background with its activation held back, gets
// the age and privacy confirmation, waits for the consent flow, starts the online services one after another,
// each within its own time limit, and then lets the game scene activate. Nothing that fails stops it.
class GameInitializer final : public Engine::Node {
public:
    static constexpr double CONSENT_RESPONSE_TIMEOUT = 15.0;
    static constexpr double CONSENT_HARD_TIMEOUT = 180.0;
    static constexpr double FIREBASE_INIT_TIMEOUT = 20.0;
    static constexpr double REMOTE_CONFIG_FETCH_TIMEOUT = 5.0;
    static constexpr const char* PRIVACY_POLICY_AGREEMENT_KEY = "privacy_policy_agreement";
    static constexpr const char* AGE_DIALOG_HEADER = "Age Confirmation";
    static constexpr const char* AGE_DIALOG_TEXT =
        "BY USING THIS APP YOU CONFIRM YOU ARE 16 OR OLDER AND CONFIRM YOU HAVE ACKNOWLEDGED WITH "
        "<link=ID><#0000FF><u>PRIVACY POLICY</u></color></link> WHICH IS ALSO LINKED ON THIS APP'S PRODUCT PAGE";

    GameInitializer(std::string name, BootServices services);

    // Runs the action; what it throws is logged as "{name} failed to initialize: {what}" and the caller goes on.
    static void InitSafely(std::string_view name, const std::function<void()>& action);

    bool AgreedToPrivacyPolicy() const;
    void ShowPrivacyPolicyDialog();
    Engine::Routine WaitForConsentFlow();
    Engine::Routine LoadGameSceneAsync();

    std::string gameScene = "Game";
    Engine::Weak<Engine::Node> userIdToCopy; // shown once the cloud read has run
    Engine::Weak<Engine::Node> safeZone;     // fitted to the device's safe area

protected:
    void Start() override;

private:
    BootServices services;
};

} // namespace Kivvy
