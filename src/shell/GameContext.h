#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/GameTime.h"
#include "shell/ProgressionLevelPointsPair.h"

namespace Engine {
class Os;
class WallClock;
class PreferenceStore;
class Random;
} // namespace Engine

namespace Platform {
class AnalyticsService;
class AttributionService;
class StoreService;
} // namespace Platform

namespace Kivvy {

class CargoContent;
struct CloudSaveState;
struct CloudSyncPorts;
class EnRouteBackgroundData;
class Game;
class IAccountActions;
class ICloudSyncActions;
class IDialogPort;
class OSNotificationManager;
class TruckCatalog;
class WorldContent;

// The device's back key (Escape on desktop), polled once per frame.
class IBackKey {
public:
    virtual ~IBackKey() = default;
    virtual bool PressedThisFrame() const = 0;
};

// What the game controller is given by the app, or by a test: its collaborators, borrowed for the controller's
// life, and the authored tables it starts from.
struct GameContext {
    explicit GameContext(Engine::PreferenceStore& preferences) : preferences(preferences) {}

    // The clock every "now" of the game logic is read from.
    Engine::WallClock& Clock() const { return clock != nullptr ? *clock : GameTime::SystemClock(); }

    Engine::PreferenceStore& preferences;
    Engine::WallClock* clock = nullptr; // the application's wall clock; none: the device's
    IDialogPort* dialogs = nullptr;     // where the model's dialogs open; none: the scene's dialog system

    WorldContent* world = nullptr;        // the authored world; none: a run without a map and without cities
    const CargoContent* cargo = nullptr;  // the authored job content; none: no jobs are made
    const TruckCatalog* trucks = nullptr; // the authored trucks; none: a run without trucks
    EnRouteBackgroundData* enRouteBackgroundData = nullptr; // the road backdrops; none: the road shows none
    Engine::Random* random = nullptr;     // the jobs' draws; none: the engine's global generator
    const IBackKey* backKey = nullptr;
    Engine::Os* os = nullptr; // opens web pages; none: links are ignored
    std::function<void()> quitApplication;
    std::function<void()> restartScene; // loads the game scene anew; none: a restart does nothing more
    Platform::AnalyticsService* analytics = nullptr;     // where the game's events go; none: nowhere
    Platform::AttributionService* attribution = nullptr; // the install-attribution events; none: nowhere
    Platform::StoreService* store = nullptr;             // the in-app store; none: paid items are not sold
    // The account id of the signed-in cloud account, empty when none is; none: no cloud backend.
    std::function<std::string()> signedInAccountId;
    OSNotificationManager* notifications = nullptr; // the OS notifications; none: nothing is scheduled
    const CloudSaveState* cloud = nullptr; // what the boot's cloud read found; none: nothing was read
    // The account flows and the cloud sync the settings screen drives; they outlive the scene. None: nobody is
    // signed in and nothing syncs.
    IAccountActions* accounts = nullptr;
    ICloudSyncActions* cloudSync = nullptr;
    // Fills the cloud store's side of the save sync (account, upload, reads, backup, dialogs); none: nothing
    // is uploaded.
    std::function<void(Game&, CloudSyncPorts&)> cloudSyncPorts;
    std::vector<ProgressionLevelPointsPair> xpProgressionLevels; // the player experience table
};

} // namespace Kivvy
