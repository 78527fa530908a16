#pragma once

// The real game scene, headless: an in-memory preference store, a manual wall clock as the game's clock, the authored
// world and job content, a seeded generator, and fakes for the back key, quitting and the analytics, attribution and
// store services. Screens for a test are added by the arrange step, before the scene wakes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeAnalyticsService.h"
#include "platform/FakeAttributionService.h"
#include "platform/FakeLocalNotificationsService.h"
#include "platform/FakeStoreService.h"
#include "services/OSNotificationManager.h"
#include "shell/Game.h"
#include "shell/GameContext.h"
#include "shell/GameTime.h"
#include "shell/SaveChoice.h"
#include "support/HeadlessScene.h"
#include "support/RecordingOs.h"
#include "ui/Screen.h"
#include "ui/TopPanel.h"
#include "fleet/TruckCatalog.h"
#include "world/CargoContent.h"
#include "world/EnRouteBackgroundData.h"
#include "world/WorldContent.h"

namespace KivvyTest {

class FakeBackKey final : public Kivvy::IBackKey {
public:
    bool PressedThisFrame() const override { return pressed; }
    bool pressed = false;
};

// A screen for scene tests: its flags, popup status and label are chosen by the test, and every operation the
// controller calls on it is written into a shared log as "Name Operation".
class TestScreen : public Kivvy::Screen {
public:
    TestScreen(std::string name, std::vector<std::string>& log, Kivvy::TopPanelFlags flags, bool popup);

    bool ActAsPopup() const override { return popup; }
    Kivvy::TopPanelFlags TopPanel() const override { return flags; }
    void Init(Kivvy::Game& game) override;
    void Load() override;
    void Show() override;
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;
    void OnBackButtonClick() override;
    std::string ToString() const override { return label; }

    std::string label;
    std::function<void(TestScreen&)> onLoad;
    std::function<void(TestScreen&, Engine::DateTime)> onTick;

private:
    void Record(const std::string& operation) { log->push_back(Name() + " " + operation); }

    std::vector<std::string>* log;
    Kivvy::TopPanelFlags flags;
    bool popup;
};

// Distinct types, since the registry keeps one screen per exact type.
template <int Id> class NumberedScreen final : public TestScreen {
public:
    using TestScreen::TestScreen;
};

class GameSceneHarness {
public:
    struct Options {
        bool withMap = true;
        bool tutorialFinished = true;
        // In device pixels; the canvas scale follows it (2 for the default, 4 for 1280 x 720).
        Engine::Vector2Int screen{640, 360};
        // Runs on the built scene before it wakes: add screens, connect to the controller's events.
        std::function<void(GameSceneHarness&)> arrange = {};
        // The game's own screens; without them a test brings its own.
        bool gameScreens = false;
        const Kivvy::CloudSaveState* cloud = nullptr; // what the boot's cloud read found; none: nothing
        Kivvy::IAccountActions* accounts = nullptr;    // the account flows; none: nobody is signed in
        Kivvy::ICloudSyncActions* cloudSync = nullptr; // the cloud sync; none: nothing syncs
        std::function<void(Kivvy::Game&, Kivvy::CloudSyncPorts&)> cloudSyncPorts = {}; // none: the game's own
    };

    explicit GameSceneHarness(Options options);
    GameSceneHarness() : GameSceneHarness(Options{}) {}
    ~GameSceneHarness();

    Kivvy::Game& Game() const { return *game; }
    Engine::Scene& Scene() { return scene->Scene(); }
    HeadlessScene& Headless() { return *scene; }

    // Adds a screen: full screens go to the controller (below the top bar), popups to the popups node.
    template <class T> T& AddScreen(std::string name, Kivvy::TopPanelFlags flags, bool popup, bool active = false);

    // The first frame: the scene wakes and the controller's start-up runs.
    void Start();
    // One frame of the given length of game time; the wall clock moves by the same.
    void Advance(double seconds);
    // Presses the back key for one frame.
    void PressBack();
    // A click on the node's centre through the real input routing: down for a frame, then up for a frame. True
    // when the press landed on the node or inside it, false when something covered it.
    bool Press(const Engine::Node& node);

    Engine::ManualWallClock wall;
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
    std::unique_ptr<Kivvy::WorldContent> world;
    std::unique_ptr<Kivvy::CargoContent> cargo;
    std::unique_ptr<Kivvy::TruckCatalog> trucks;
    std::unique_ptr<Kivvy::EnRouteBackgroundData> backdrops;
    Engine::Random random{7};
    FakeBackKey backKey;
    Platform::FakeAnalyticsService analytics;
    Platform::FakeAttributionService attribution;
    Platform::FakeStoreService inAppStore; // the paid items' store; before the scene, so it outlives the game
    Platform::FakeLocalNotificationsService localNotifications;
    Kivvy::OSNotificationManager notifications{localNotifications, *store, wall};
    RecordingOs os;        // the pages the game opens and its clipboard
    std::string accountId; // the signed-in cloud account the controller sees; empty: none
    int quitRequests = 0;
    int restartRequests = 0;
    std::vector<std::string> log;
    Engine::InputSystem input;

private:
    void Frame(double seconds);

    Kivvy::Game* game = nullptr;
    std::unique_ptr<HeadlessScene> scene;
};

template <class T>
T& GameSceneHarness::AddScreen(std::string name, Kivvy::TopPanelFlags flags, bool popup, bool active) {
    Engine::Node& parent = popup ? *game->popups.Get() : static_cast<Engine::Node&>(*game);
    T& screen = parent.AddChild<T>(std::move(name), log, flags, popup);
    screen.SetActive(active);
    if (!popup) {
        // Full screens draw under the top bar and the popups.
        screen.MoveBelow(*game->topPanel.Get());
    }
    return screen;
}

} // namespace KivvyTest
