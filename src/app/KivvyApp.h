#pragma once

#include <memory>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/input/InputSystem.h"
#include "engine/render/DrawList.h"
#include "app/AppCloudSync.h"
#include "services/AdsManager.h"
#include "services/GDPRConsent.h"
#include "shell/GameContext.h"
#include "services/FirebaseAccountActions.h"
#include "shell/GameInitializer.h"

namespace Engine {
class Assets;
class AudioOutput;
class Os;
class PreferenceStore;
class Scene;
class SceneManager;
} // namespace Engine

namespace Platform {
class AdMediationService;
class AnalyticsService;
class AttributionService;
class ConsentService;
class LocalNotificationsService;
class LocalCloudClient;
class LocalIdentitySignInService;
class RemoteConfigService;
class StoreService;
} // namespace Platform

namespace Kivvy {

class AppsFlyerManager;
class CargoContent;
class ConsentDialog;
class EnRouteBackgroundData;
class OSNotificationManager;
class RewardedVideoPlaceholderPresenter;
class TruckCatalog;
class Game;
class WorldContent;

// Wires the game into the engine's frame loop: the assets, the preference store and the authored world, the
// scenes, each frame's update and drawing, the back key, pausing and quitting.
class KivvyApp final : public Engine::AppHost, public IBackKey {
public:
    KivvyApp();
    ~KivvyApp() override;

    void Start(Engine::Application& application) override;
    void HandleEvent(Engine::Application& application, const SDL_Event& event) override;
    void Update(Engine::Application& application) override;
    bool NeedsRedraw(Engine::Application& application) override;
    void Draw(Engine::Application& application, Engine::Renderer& renderer) override;
    void Pause(Engine::Application& application, bool paused) override;
    // The scenes, then the sound device, before SDL itself shuts down.
    void Stop(Engine::Application& application) override;

    bool PressedThisFrame() const override { return backKeyPressed; }

    Engine::SceneManager* Scenes() const { return scenes.get(); }
    Engine::InputSystem& Input() { return input; }
    Engine::AudioOutput* Audio() const { return audio.get(); }
    Engine::Os* Os() const { return os.get(); }
    // The backend client on the local cloud file; none before the start.
    Platform::LocalCloudClient* Cloud() const { return cloud.get(); }
    // The controller of the active scene, when it is the game scene.
    Game* ActiveGame() const;
    // The boot scene's picture: the game's name on a panel over the road (the game scene shows it as its
    // backdrop until screens cover it).
    static void BuildBootScene(Engine::Scene& scene);

private:
    // The desktop ad mediation and consent services and the attribution manager; the boot starts them.
    void StartAdServices(Engine::Application& application);
    // What the boot drives in this run.
    BootServices BootServicesOfRun();
    // The local cloud file's backend client, offline when the command line says so.
    void StartCloud(Engine::Application& application);

    // Declared before the scenes, so they outlive every node that uses them.
    Engine::MainThreadQueue mainThread; // service completions, run at the start of each frame
    Engine::InputSystem input;
    std::unique_ptr<Engine::AudioOutput> audio;
    std::unique_ptr<Engine::Os> os;
    std::unique_ptr<Engine::Assets> assets;
    std::unique_ptr<Engine::PreferenceStore> preferences;
    // The game's events and the attribution events, as JSON lines in the data folder.
    std::unique_ptr<Platform::AnalyticsService> analytics;
    std::unique_ptr<Platform::AttributionService> attribution;
    // The remote configuration of the local cloud file.
    std::unique_ptr<Platform::RemoteConfigService> remoteConfig;
    // Rewarded videos and consent: the drawn placeholder and the Accept / Reject dialog, installed for the run.
    std::unique_ptr<RewardedVideoPlaceholderPresenter> videoPresenter;
    std::unique_ptr<ConsentDialog> consentForm;
    std::unique_ptr<Platform::AdMediationService> adMediation;
    std::unique_ptr<Platform::ConsentService> consent;
    std::optional<Crestavel::Ads::GDPRConsent::ScopedServices> consentServices;
    std::optional<AdsManager::ScopedServices> adServices;
    AppsFlyerManager* appsFlyer = nullptr; // in the persistent scene
    std::unique_ptr<Platform::StoreService> store;
    // Scheduled notifications kept in the data folder; what fell due while closed is shown at the next start.
    std::unique_ptr<Platform::LocalNotificationsService> localNotifications;
    std::unique_ptr<OSNotificationManager> notifications;
    // The cloud backend on the local cloud file and its identity picker; the boot starts it.
    std::unique_ptr<Platform::LocalCloudClient> cloud;
    std::unique_ptr<Platform::LocalIdentitySignInService> identitySignIn;
    FirebaseAccountActions accounts; // the settings screen's link, unlink and delete
    AppCloudSync cloudSync{[this] { return ActiveGame(); }}; // the settings screen's view of the game's sync
    CloudSaveState cloudAtLoad; // the last cloud read, taken each time the game scene is built
    std::unique_ptr<WorldContent> world;
    std::unique_ptr<CargoContent> cargo;
    std::unique_ptr<TruckCatalog> trucks;
    std::unique_ptr<EnRouteBackgroundData> backdrops;
    std::vector<ProgressionLevelPointsPair> experienceTable;
    std::unique_ptr<Engine::SceneManager> scenes;
    bool backKeyPressed = false;  // during the frame the key went down
    Engine::DrawList frame;       // this frame's drawing, compared with the last one's
    bool redrawRequested = false; // the window needs painting whatever the scenes draw
};

} // namespace Kivvy
