/*
 * Connects the engine's frame callbacks to the scenes and owns the services those scenes borrow.
 * Start creates the services, then the scene manager, registers a builder for the game scene and
 * one for the boot scene, and loads the boot scene; the builders hand out raw pointers to the
 * app's members. In a frame, HandleEvent gathers input and flags, Update drains the queue of
 * service completions and advances the scenes, NeedsRedraw records the drawing, and Draw replays
 * that record. Some services are also installed in static holders, so teardown removes the scenes
 * first, then empties the holders, and lets the members go last.
 */
#include "app/KivvyApp.h"

#include <SDL.h>

#include "app/BootScene.h"
#include "app/GameScene.h"
#include "app/TitleArt.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/os/Os.h"
#include "engine/render/Assets.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PreferenceStore.h"
#include "platform/DesktopAdMediationService.h"
#include "platform/DesktopConsentService.h"
#include "platform/DesktopLocalNotificationsService.h"
#include "platform/JsonLinesAnalyticsService.h"
#include "platform/JsonLinesAttributionService.h"
#include "platform/LocalCloud.h"
#include "platform/LocalCloudClient.h"
#include "platform/LocalCloudRemoteConfigService.h"
#include "platform/LocalTestStoreService.h"
#include "economy/LuckyWheelArt.h"
#include "economy/SpecialOfferData.h"
#include "economy/ShopContent.h"
#include "services/Analytics.h"
#include "services/AppsFlyerManager.h"
#include "services/OSNotificationManager.h"
#include "services/FirebaseAccountActions.h"
#include "services/FirebaseHandler.h"
#include "services/GoogleCredential.h"
#include "services/RemoteConfig.h"
#include "services/ServiceSettings.h"
#include "shell/ExperienceTable.h"
#include "shell/Game.h"
#include "shell/TouchInput.h"
#include "ui/AudioManager.h"
#include "ui/ConsentDialog.h"
#include "ui/DialogSystem.h"
#include "ui/IdentityPickerDialog.h"
#include "ui/RewardedVideoPlaceholder.h"
#include "fleet/TruckCatalog.h"
#include "world/CargoContent.h"
#include "world/EnRouteBackgroundData.h"
#include "world/WorldContent.h"

namespace Kivvy {

KivvyApp::KivvyApp() = default;

KivvyApp::~KivvyApp() {
    // The scenes go first: the controller borrows the store, the world and the analytics services.
    scenes.reset();
    // The scoped installations go in the reverse order of StartAdServices. They and the static
    // holders below refer to objects owned by members, which are destroyed after this body ends,
    // so clearing them here keeps static code from reaching a destroyed service.
    adServices.reset();
    consentServices.reset();
    Analytics::SetService(nullptr);
    RemoteConfig::SetService(nullptr);
    FirebaseHandler::SetServices({});
    Analytics::SetClock(nullptr);
}

// The order here matters: preferences come before the store, notifications and consent that take
// them by reference, the world before the trucks, and the scene manager before the nodes put in
// its persistent scene. The boot scene is loaded near the end, once what its builder uses exists.
void KivvyApp::Start(Engine::Application& application) {
    audio = Engine::AudioOutput::Open(application.Headless() ? Engine::AudioDevice::None : Engine::AudioDevice::Open,
                                      application.Frames());
    os = std::make_unique<Engine::SdlOs>([&application] { application.RequestQuit(); });
    assets = Engine::Assets::Load(Engine::Paths::AssetsFolder());
    // A failed open is not fatal: the run goes on with an in-memory store, so the code below can
    // dereference preferences without a check.
    if (auto opened = Engine::PreferenceStore::Open(Engine::PreferenceStore::DefaultFile())) {
        preferences = std::move(*opened);
    } else {
        Engine::Log::Error("[KivvyApp] Preferences cannot be opened, nothing will be kept: " + opened.Error().message);
        preferences = Engine::PreferenceStore::InMemory();
    }
    analytics =
        std::make_unique<Platform::JsonLinesAnalyticsService>(Platform::JsonLinesAnalyticsService::DefaultFile());
    // Takes the main thread queue, so Update's RunPending has to keep running for anything the
    // service posts there.
    attribution = std::make_unique<Platform::JsonLinesAttributionService>(
        Platform::JsonLinesAttributionService::DefaultFile(), &mainThread);
    // Also for what is reported before the game scene loads.
    Analytics::SetService(analytics.get(), attribution.get());
    remoteConfig = std::make_unique<Platform::LocalCloudRemoteConfigService>(
        Platform::LocalCloud::DefaultFile(), Platform::LocalCloudRemoteConfigService::DefaultCacheFile(), mainThread,
        application.Frames());
    RemoteConfig::SetService(remoteConfig.get());
    Analytics::SetClock(&application.Wall());
    // Failed content loads do not stop the start. The matching pointer stays null, or the
    // experience table stays empty, and the game scene's context receives it in that state.
    if (auto loaded = WorldContent::LoadFromAssets()) {
        world = std::move(*loaded);
    }
    if (auto loaded = CargoContent::LoadFromAssets()) {
        cargo = std::make_unique<CargoContent>(std::move(*loaded));
    }
    // The truck catalogue is loaded against the world content, so without a world it is not
    // attempted and trucks stays null.
    if (world != nullptr) {
        if (auto loaded = TruckCatalog::LoadFromAssets(*world)) {
            trucks = std::move(*loaded);
        }
    }
    if (auto loaded = EnRouteBackgroundData::LoadFromAssets(assets.get())) {
        backdrops = std::move(*loaded);
    } else {
        Engine::Log::Error("[KivvyApp] " + loaded.Error().message);
    }
    if (auto loaded = ExperienceTable::LoadFromAssets()) {
        experienceTable = std::move(*loaded);
    }

    // The desktop build sells through a local test store that charges nothing and says so.
    std::vector<Platform::StoreProduct> catalogue = ShopContent::Load(Engine::Paths::AssetsFolder() / "data").Catalogue();
    // Ticket packs and special offers are appended to the shop's products before the list is moved
    // into the store, which gets the complete catalogue in one go. A new kind of product has to be
    // added before that move.
    for (Platform::StoreProduct& pack : LoadTicketPackProducts((Engine::Paths::AssetsFolder() / "data").string())) {
        catalogue.push_back(std::move(pack));
    }
    for (Platform::StoreProduct& offer :
         SpecialOfferContent::Load(Engine::Paths::AssetsFolder() / "data").Catalogue()) {
        catalogue.push_back(std::move(offer));
    }
    // The callback runs when the store asks its question, not now, which is why it can use the
    // dialog system although its settings are loaded further down. Each button holds its own copy
    // of answer, so the reply can arrive after this call has returned: BUY gives true, cancel
    // gives false.
    store = std::make_unique<Platform::LocalTestStoreService>(
        *preferences, std::move(catalogue),
        [](const std::string& question, std::function<void(bool)> answer) {
            ButtonData buy{false, "BUY", ButtonColor::Green, [answer] { answer(true); }, {0, 0},
                           DialogButtonType::Confirm, DialogButtonPostAction::Close};
            // A copy of the shared button, so setting the action here leaves CANCEL_BUTTON
            // unchanged for other dialogs.
            ButtonData cancel = DialogSystem::CANCEL_BUTTON;
            cancel.action = [answer] { answer(false); };
            DialogSystem::TextDialog("LOCAL TEST STORE", question, {cancel, buy});
        });

    localNotifications = std::make_unique<Platform::DesktopLocalNotificationsService>(
        Engine::Paths::DataFolder() / Platform::DesktopLocalNotificationsService::FILE_NAME,
        application.Wall().UtcNow());
    notifications = std::make_unique<OSNotificationManager>(*localNotifications, *preferences, application.Wall());
    if (assets != nullptr) {
        // Points into the assets. They are declared before the notification manager in the class,
        // so they are destroyed after it.
        notifications->dialogNotificationHeader = &assets->GetSprite("ui/notifications/bell");
    }
    notifications->Initialize();

    StartCloud(application);
    scenes = std::make_unique<Engine::SceneManager>(application.Frames(), assets.get());
    DialogSystem::LoadSettings(Engine::Paths::AssetsFolder() / "data");
    // One sound player for the whole run, across scene loads.
    scenes->PersistentScene().Root().AddChild<AudioManager>(
        audio.get(), *preferences, SoundCatalogue::Load(Engine::Paths::AssetsFolder() / "sounds"));
    // Needs the scene manager, because the ad overlay and the attribution manager become nodes of
    // the persistent scene. It also has to precede the boot scene, whose services start what is
    // set up here.
    StartAdServices(application);
    // Runs at each load of the game scene, a restart included, so every load gets a fresh context.
    // The pointers in it are borrowed: the members they refer to must outlive the scenes, which is
    // why scenes is declared after them.
    scenes->Register(GameScene::NAME, [this, &application](Engine::Scene& scene) {
        GameContext context(*preferences);
        context.clock = &application.Wall();
        context.world = world.get();
        context.cargo = cargo.get();
        context.trucks = trucks.get();
        context.enRouteBackgroundData = backdrops.get();
        context.xpProgressionLevels = experienceTable;
        context.backKey = this;
        context.analytics = analytics.get();
        context.attribution = attribution.get();
        context.store = store.get();
        context.notifications = notifications.get();
        context.signedInAccountId = [] { return FirebaseHandler::UserId(); };
        context.accounts = &accounts;
        // A restart after the player kept the cloud copy loads what the latest read found.
        cloudAtLoad = AppCloudSync::StateOfLastRead();
        // The context points at the member rather than holding its own state, so the next build of
        // the scene overwrites what an earlier context pointed to.
        context.cloud = &cloudAtLoad;
        context.cloudSync = &cloudSync;
        context.cloudSyncPorts = &AppCloudSync::FillPorts;
        context.os = os.get();
        context.quitApplication = [&application] { application.RequestQuit(); };
        context.restartScene = [this] { (void)scenes->RestartScene(); };
        GameScene::Build(scene, std::move(context));
    });
    // The boot services are put together when the scene is built, so they pick up the members as
    // they are at that moment.
    scenes->Register(BootScene::NAME, [this](Engine::Scene& scene) { BootScene::Build(scene, BootServicesOfRun(), os.get()); });
    scenes->SetInput(&input.State());
    scenes->SetScreen({application.OutputWidth(), application.OutputHeight()});
    (void)scenes->LoadScene(BootScene::NAME);
    TouchInput::Enable(input.State());
}

void KivvyApp::StartAdServices(Engine::Application& application) {
    const ServiceSettings settings = ServiceSettings::Load(Engine::Paths::AssetsFolder() / "data");
    GoogleCredential::webClientId = settings.signInClientId;
    // Above every scene, so a video covers the dialogs too.
    auto& overlay = scenes->PersistentScene().Root().AddChild<Engine::Canvas>("AdOverlay");
    // The presenter keeps a pointer to the overlay canvas. The persistent scene owns that canvas,
    // so it lasts across scene loads and goes when the scene manager does.
    videoPresenter = std::make_unique<RewardedVideoPlaceholderPresenter>(&overlay);
    consentForm = std::make_unique<ConsentDialog>();
    adMediation = std::make_unique<Platform::DesktopAdMediationService>(mainThread, videoPresenter.get(),
                                                                        settings.rewardedFillRate);
    consent = std::make_unique<Platform::DesktopConsentService>(*preferences, mainThread, consentForm.get());
    // Installs the consent services for static callers until the optional is reset in the
    // destructor. The boot's consent calls are static and rely on this having happened.
    consentServices.emplace(
        Crestavel::Ads::GDPRConsent::Services{consent.get(), adMediation.get(), preferences.get(), &mainThread});
    adServices.emplace(AdsManager::Services{adMediation.get(), attribution.get(), &application.Frames(),
                                            settings.adMediationAppKey, settings.rewardedAdUnitId, nullptr});
    // The persistent scene owns the manager; the member is a borrowed pointer that
    // initializeAttribution uses later to start the SDK.
    appsFlyer = &scenes->PersistentScene().Root().AddChild<AppsFlyerManager>(
        attribution.get(), os.get(), application.Wall(),
        AppsFlyerManager::Settings{settings.attributionDevKey, settings.attributionAppId, settings.attributionDebug,
                                   true, settings.storeLinkHosts},
        nullptr);
}

namespace {

const char* BackendStateName(FirebaseInitializationState state) {
    switch (state) {
    case FirebaseInitializationState::Uninitialized:
        return "Uninitialized";
    case FirebaseInitializationState::Initializing:
        return "Initializing";
    case FirebaseInitializationState::Success:
        return "Success";
    case FirebaseInitializationState::Error:
        return "Error";
    }
    // Reached for a value outside the four enumerators. With no default case in the switch, a
    // compiler can warn when a new state is added without a name.
    return "Uninitialized";
}

} // namespace

// Fills the boot's services mostly with callbacks, so nothing is started here: each action happens
// when the boot calls it, and each state query reads the value at that time. The callbacks that
// capture this need the app to outlive the boot scene.
BootServices KivvyApp::BootServicesOfRun() {
    using Crestavel::Ads::GDPRConsent;
    BootServices services;
    services.preferences = preferences.get();
    // Loads with held activation, so the boot can have the next scene prepared and decide itself
    // when it takes over.
    services.loadSceneHeld = [this](std::string_view scene) {
        return scenes->LoadScene(scene, Engine::SceneActivation::Held);
    };
    services.startConsentFlow = [] { GDPRConsent::Initialize(); };
    // Returns a snapshot of four flags. The boot has to call it again to see progress.
    services.consentProgress = [] {
        return BootServices::ConsentProgress{GDPRConsent::FlowFinished, GDPRConsent::IsFormShowing,
                                             GDPRConsent::IsFormLoading, GDPRConsent::ConsentIsGivenOrNotRequired()};
    };
    services.fetchRemoteConfig = [](double timeoutSeconds) { return RemoteConfig::FetchAndActivate(timeoutSeconds); };
    services.initializeAds = [] { AdsManager::Init(); };
    services.initializeAttribution = [this] {
        // The pointer is null until StartAdServices has run; the call then does nothing.
        if (appsFlyer != nullptr) {
            appsFlyer->InitSDK();
        }
    };
    services.initializeBackend = [] { FirebaseHandler::Initialize(); };
    services.backendInitializing = [] {
        return FirebaseHandler::State() == FirebaseInitializationState::Initializing;
    };
    services.backendStateName = [] { return std::string(BackendStateName(FirebaseHandler::State())); };
    services.tryLogin = [] { return FirebaseHandler::TryLogin(); };
    services.tryLoadFromCloud = [] { return FirebaseHandler::TryLoadFromCloud({}); };
    services.notifications = notifications.get();
    return services;
}

void KivvyApp::StartCloud(Engine::Application& application) {
    cloud = std::make_unique<Platform::LocalCloudClient>(
        Platform::LocalCloud::DefaultFile(), Engine::Paths::DataFolder(), mainThread,
        application.Offline() ? Platform::LocalCloudClient::Connection::Offline
                              : Platform::LocalCloudClient::Connection::Online);
    // The local identity provider's account picker: its test identities, and Cancel.
    identitySignIn = std::make_unique<Platform::LocalIdentitySignInService>(
        *cloud, &IdentityPickerDialog::Show);
    // One client fills the first three backend roles, so they share the same connection and its
    // online or offline setting.
    FirebaseHandler::SetServices({cloud.get(), cloud.get(), cloud.get(), identitySignIn.get(), preferences.get()});
}

void KivvyApp::HandleEvent(Engine::Application& application, const SDL_Event& event) {
    // Key repeats are ignored, so holding the key counts as one press. SDLK_AC_BACK is the back
    // key as SDL reports it on Android.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
        backKeyPressed = true;
    }
    // The flag accumulates over the events and stays set until NeedsRedraw consumes it, so a later
    // event of another type cannot cancel the request.
    redrawRequested = redrawRequested || event.type == SDL_WINDOWEVENT;
    input.HandleSdlEvent(event, application.Window(), {application.OutputWidth(), application.OutputHeight()});
}

// The steps build on each other: the current size is set before input is matched to the nodes, and
// queued service completions run before the scenes update, so nodes see their results in the same
// frame.
void KivvyApp::Update(Engine::Application& application) {
    // Nodes destroyed during the last frame go now, after it was drawn (or found unchanged).
    scenes->EndFrame();
    scenes->SetScreen({application.OutputWidth(), application.OutputHeight()});
    // Lists the scenes from back to front: the persistent scene, with its overlay, is drawn over
    // the active one.
    Engine::Scene* drawnOrder[] = {scenes->ActiveScene(), &scenes->PersistentScene()};
    input.ProcessFrame(drawnOrder);
    mainThread.RunPending();
    scenes->Update();
    // Cleared after the scenes have updated, so one press is seen during one update: an event sets
    // it, PressedThisFrame returns true throughout scenes->Update, and the next frame starts with
    // false.
    backKeyPressed = false;
}

// Records the frame's drawing without touching the renderer and asks for a repaint if it differs
// from the last one or the window wants it. After a window event the answer is true even for an
// unchanged picture; the next call then depends on the comparison alone.
bool KivvyApp::NeedsRedraw(Engine::Application& application) {
    frame.SetOutputSize({application.OutputWidth(), application.OutputHeight()});
    frame.Begin();
    scenes->Draw(frame);
    const bool redraw = redrawRequested || frame.ChangedSinceLast();
    redrawRequested = false;
    return redraw;
}

void KivvyApp::Draw(Engine::Application&, Engine::Renderer& renderer) {
    // Replays what NeedsRedraw recorded, so that call has to come first in the frame.
    frame.Replay(renderer);
}

void KivvyApp::Stop(Engine::Application&) {
    TouchInput::Disable();
    // The scenes go before the audio output because the AudioManager node in the persistent scene
    // holds a pointer to it. The destructor's own reset of the scenes then finds nothing left to
    // do.
    scenes.reset();
    audio.reset();
    // A save that could not be written at quit (a busy file, a full disk) gets its last tries here.
    if (preferences != nullptr && preferences->HasPendingChanges()) {
        preferences->FlushBeforeExit();
    }
}

void KivvyApp::Pause(Engine::Application&, bool paused) {
    // While the boot scene is active no controller is found, and the pause is not passed on.
    if (Game* game = ActiveGame()) {
        game->OnApplicationPause(paused);
    }
}

Game* KivvyApp::ActiveGame() const {
    const Engine::Scene* scene = scenes != nullptr ? scenes->ActiveScene() : nullptr;
    // Inactive nodes are searched too, so the controller is found even when it is switched off.
    // Null comes back before Start, after Stop, and in a scene without a Game.
    return scene != nullptr ? scene->Root().FindInChildren<Game>(Engine::IncludeInactive::Yes) : nullptr;
}

void KivvyApp::BuildBootScene(Engine::Scene& scene) {
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    BuildTitleArt(canvas);
}

} // namespace Kivvy
